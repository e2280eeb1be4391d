#pragma once
// What the running system says of the serial ports and USB boards, for the diagnosis
// (diagnostic.h): who holds a port open, whether the user may open it, the known boards that have
// no serial port, whether brltty runs. Linux reads /proc and /sys; Windows asks SetupAPI
// (port_windows.cpp). Nothing here opens a port: opening a board's port restarts the board.
// Any thread; every call reads the system afresh (a few milliseconds).

#include <QString>
#include <QStringList>
#include <vector>

#include "instrument/correspondance.h"
#include "instrument/diagnostic.h"

// The verdict on one enumerated port, from the system as it is now: the port chooser's and
// `tauvolt-carte ports`' column "what Tauvolt thinks of it".
VerdictPort verdict_port(const PortDecrit& port);
// The same for every port of a list, in its order, reading the processes once for them all (a
// desktop holds thousands of open files).
std::vector<VerdictPort> verdicts_ports(const std::vector<PortDecrit>& ports);

// The device path of a port name: "ttyACM0" gives "/dev/ttyACM0"; a path is kept as it is. Windows
// names ("COM3") are kept.
QString chemin_peripherique(const QString& nom);

// Refused (the user has no read and write right on the device) or busy (another program holds it,
// named from /proc), else nothing. Linux only; elsewhere nothing is known without opening the port.
FaitsPort observer_port(const QString& nom);

// The command names of the processes that hold `chemin` open, read from <racine_proc>/<pid>/fd,
// this process left out, each name once. Empty where the system does not tell (other users'
// processes, another system).
QStringList detenteurs_peripherique(const QString& chemin, const QString& racine_proc = QStringLiteral("/proc"));
// The same for several devices at once, in the order of `chemins`.
std::vector<QStringList> detenteurs_peripheriques(const QStringList& chemins,
                                                  const QString& racine_proc = QStringLiteral("/proc"));

// A process named brltty runs (read from <racine_proc>/<pid>/comm).
bool brltty_actif(const QString& racine_proc = QStringLiteral("/proc"));

// The USB devices of a compatible chip (puce_compatible) with no serial port: on Linux those under
// `racine_usb` (/sys/bus/usb/devices) with no tty beneath; on Windows those SetupAPI shows with a
// problem code.
std::vector<PeripheriqueSansPort> peripheriques_sans_port(
    const QString& racine_usb = QStringLiteral("/sys/bus/usb/devices"));

// Fills what a discovery pass that opened nothing does not see by itself: the boards without a
// port, and brltty.
void observer_systeme(ConstatConnexion& constat);
