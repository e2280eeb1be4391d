#pragma once
// TransportOctets: the few things the programming of a board needs from a serial port, as raw
// bytes. Implementations: a Qt Serial Port one (transport_qt.h, Linux and macOS), a Win32 one
// (transport_windows.cpp, the Windows build, which has no Qt Serial Port), and a scripted
// bootloader in the tests.
//
// Threads: a transport is used by one thread at a time, the one that runs programmer_carte. A
// Qt Serial Port transport belongs to the thread that made it: make it on the thread that uses it.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <thread>

class TransportOctets {
public:
    virtual ~TransportOctets() = default;

    // Opens the port (closing it first if it is open) at `bauds`, 8 data bits, no parity, one stop
    // bit, no flow control. On an Uno, opening raises DTR, which resets the microcontroller.
    virtual bool ouvrir(qint32 bauds) = 0;
    virtual void fermer() = 0;
    // Sends the bytes; false when the port failed (device gone).
    virtual bool ecrire(const QByteArray& octets) = 0;
    // Waits at most `attente` for bytes and appends those received (possibly none) to `recus`,
    // returning as soon as some are there. False when the port failed.
    virtual bool lire(QByteArray& recus, std::chrono::milliseconds attente) = 0;
    virtual bool regler_vitesse(qint32 bauds) = 0;
    // Sets the DTR and RTS lines together (an Uno's reset is wired to DTR, a Nano clone's to
    // either). False where the lines do not exist (a pseudo-terminal): programming carries on.
    virtual bool regler_dtr_rts(bool actifs) = 0;
    // Text of the last failure, for the messages.
    virtual QString erreur() const = 0;

    // The time of the wire: real time, except in the tests' scripted bootloader, which keeps its own
    // clock so that waiting for a board that never answers takes no real time.
    virtual std::chrono::steady_clock::time_point maintenant() const { return std::chrono::steady_clock::now(); }
    virtual void patienter(std::chrono::milliseconds duree) { std::this_thread::sleep_for(duree); }
};
