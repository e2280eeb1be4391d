#pragma once
// Which serial ports may be the instrument: the description of an enumerated port, the
// hardware identifier text built from its USB identity, and the candidate rule. Plain
// functions except enumerer_ports_serie, which asks the serial-port layer (any thread).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One serial port as the serial-port layer enumerates it.
struct PortDecrit {
    QString nom;          // device name, by which the port is opened ("ttyACM0", "COM3")
    QString description;  // e.g. "Arduino Uno"
    QString id_materiel;  // e.g. "USB VID:PID=2341:0043 SER=85736323838351F0E1C1"
};

// "USB VID:PID=VVVV:PPPP" with both identifiers as four upper-case hexadecimal digits, followed
// by " SER=<serial>" when the device has a serial number. Empty when the device has no USB
// identity (a built-in serial port).
QString texte_id_materiel(std::optional<quint16> vendeur, std::optional<quint16> produit, const QString& numero_serie);

// A port may be the instrument when its hardware identifier contains "2341" (the Arduino vendor)
// or "0043" (the Uno R3 product), or its description contains "Arduino". Plain case-sensitive
// substring tests over the whole texts: the digits may stand anywhere, a serial number included.
bool est_candidat(const PortDecrit& port);

// The device names to try, in enumeration order. A forced port (the --port option) is the only
// candidate whatever the enumeration holds, so that a device without a USB identity (a
// pseudo-terminal, an adapter with another chip) can be used.
QStringList noms_candidats(const std::vector<PortDecrit>& ports, const QString& port_force = {});

// The serial ports present now, in the serial-port layer's order.
std::vector<PortDecrit> enumerer_ports_serie();
