#pragma once
// Which serial ports may be the instrument: the description of an enumerated port, the
// hardware identifier text built from its USB identity, the candidate rules and the order in
// which the candidates are tried. Plain functions except enumerer_ports_serie, which asks the
// serial-port layer (any thread).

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

// A USB vendor and product identifier pair.
struct IdentiteUsb {
    quint16 vendeur = 0;
    quint16 produit = 0;
    bool operator==(const IdentiteUsb&) const = default;
};

// "USB VID:PID=VVVV:PPPP" with both identifiers as four upper-case hexadecimal digits, followed
// by " SER=<serial>" when the device has a serial number. Empty when the device has no USB
// identity (a built-in serial port).
QString texte_id_materiel(std::optional<quint16> vendeur, std::optional<quint16> produit, const QString& numero_serie);

// The identity written in a hardware identifier text ("VID:PID=1A86:7523", either case), or
// nothing when the text holds none.
std::optional<IdentiteUsb> identite_usb(const QString& id_materiel);

// The genuine board's rules: the hardware identifier contains "2341" (the Arduino vendor) or
// "0043" (the Uno R3 product), or the description contains "Arduino". Plain case-sensitive
// substring tests over the whole texts: the digits may stand anywhere, a serial number included.
bool est_arduino(const PortDecrit& port);

// The board or USB-to-serial chip of Uno- and Nano-class boards that a USB identity belongs to
// ("CH340", "FTDI FT232R"…), or an empty text when it is none of them. Arduino.org boards
// (vendor 2A03) count whatever their product.
QString puce_compatible(IdentiteUsb id);

// A port may be the instrument when it passes the genuine board's rules or its USB identity is
// that of a compatible board or chip (puce_compatible).
bool est_candidat(const PortDecrit& port);

// The device names to try, in this order: a forced port (the --port option) alone, whatever the
// enumeration holds, so that a device without a USB identity (a pseudo-terminal) can be used;
// otherwise the preferred port first when it is present, whatever its identity (the port the user
// chose, or the one that was just lost), then the genuine boards, then the compatible ones, each
// group in enumeration order.
QStringList noms_candidats(const std::vector<PortDecrit>& ports, const QString& port_force = {},
                           const QString& port_prefere = {});

// The serial ports present now, in the serial-port layer's order.
std::vector<PortDecrit> enumerer_ports_serie();
