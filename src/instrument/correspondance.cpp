/*
 * Turns what the system says of the serial ports into an ordered list of names to open.
 * Enumeration writes each USB identity as text in `id_materiel`; the genuine-board test searches
 * that text directly, while the compatible-chip test parses it back into two numbers and looks
 * them up in a table. noms_candidats() merges the results of both tests with the forced and
 * preferred names. Nothing is remembered from one call to the next.
 */
#include "instrument/correspondance.h"

#ifdef _WIN32
#include "instrument/port_windows.h"
#else
#include <QSerialPortInfo>
#endif

namespace {

// Padding to four digits matters: identite_usb() cuts the text at fixed offsets, so 0x43 must be
// written "0043".
QString hex4(quint16 v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

QString texte_id_materiel(std::optional<quint16> vendeur, std::optional<quint16> produit, const QString& numero_serie) {
    if (!vendeur && !produit) return {};
    // A missing half leaves its place empty: vendor 0x2341 alone gives "USB VID:PID=2341:", in
    // which identite_usb() finds no identity.
    QString texte = QStringLiteral("USB VID:PID=%1:%2")
                        .arg(vendeur ? hex4(*vendeur) : QString(), produit ? hex4(*produit) : QString());
    if (!numero_serie.isEmpty()) texte += QStringLiteral(" SER=") + numero_serie;
    return texte;
}

std::optional<IdentiteUsb> identite_usb(const QString& id_materiel) {
    const qsizetype i = id_materiel.indexOf(QLatin1String("VID:PID="), 0, Qt::CaseInsensitive);
    if (i < 0) return std::nullopt;
    // Skips the 8 characters of "VID:PID=".
    const QStringView reste = QStringView(id_materiel).mid(i + 8);
    // Nine characters are needed: four digits, the colon, four digits. The size is tested first,
    // because reste[4] would be out of range in a shorter text. Whatever follows the ninth
    // character, such as " SER=", is ignored.
    if (reste.size() < 9 || reste[4] != u':') return std::nullopt;
    bool ok_v = false, ok_p = false;
    const uint v = reste.left(4).toUInt(&ok_v, 16), p = reste.mid(5, 4).toUInt(&ok_p, 16);
    if (!ok_v || !ok_p) return std::nullopt;
    return IdentiteUsb{quint16(v), quint16(p)};
}

bool est_arduino(const PortDecrit& port) {
    return port.id_materiel.contains(QLatin1String("2341"), Qt::CaseSensitive) ||
           port.id_materiel.contains(QLatin1String("0043"), Qt::CaseSensitive) ||
           port.description.contains(QLatin1String("Arduino"), Qt::CaseSensitive);
}

QString puce_compatible(IdentiteUsb id) {
    // The chips found on the Uno and Nano clones of school kits, and Arduino.org's own boards.
    struct Connue {
        quint16 vendeur, produit;
        const char* nom;
    };
    static const Connue connues[] = {
        {0x1A86, 0x7523, "CH340"},       {0x1A86, 0x5523, "CH341"},       {0x1A86, 0x55D4, "CH9102"},
        {0x0403, 0x6001, "FTDI FT232R"}, {0x0403, 0x6015, "FTDI FT231X"}, {0x10C4, 0xEA60, "CP210x"},
    };
    if (id.vendeur == 0x2A03) return QStringLiteral("Arduino.org");
    for (const Connue& c : connues)
        if (c.vendeur == id.vendeur && c.produit == id.produit) return QString::fromLatin1(c.nom);
    return {};
}

namespace {
// A port can pass this test and est_arduino() both, for instance a CH340 whose description
// contains "Arduino"; noms_candidats() therefore checks for a name before adding it.
bool est_compatible(const PortDecrit& port) {
    const auto id = identite_usb(port.id_materiel);
    return id && !puce_compatible(*id).isEmpty();
}
}  // namespace

bool est_candidat(const PortDecrit& port) { return est_arduino(port) || est_compatible(port); }

QStringList noms_candidats(const std::vector<PortDecrit>& ports, const QString& port_force,
                           const QString& port_prefere) {
    if (!port_force.isEmpty()) return {port_force};
    QStringList noms;
    // A preferred name that is not in the enumeration is dropped, so a remembered port that is
    // unplugged costs no opening attempt.
    if (!port_prefere.isEmpty())
        for (const auto& p : ports)
            if (p.nom == port_prefere) {
                noms << p.nom;
                break;
            }
    // A genuine board is tried before a clone: opening a board's port resets it, and a chip that
    // carries no board at all (a GPS, a modem) is more likely among the compatible identities.
    for (const auto& p : ports)
        if (est_arduino(p) && !noms.contains(p.nom)) noms << p.nom;
    // With COM3 a CH340 and COM4 a 2341 board, the order is COM4, COM3; if COM3 is preferred, it
    // is COM3, COM4.
    for (const auto& p : ports)
        if (est_compatible(p) && !noms.contains(p.nom)) noms << p.nom;
    return noms;
}

std::vector<PortDecrit> enumerer_ports_serie() {
#ifdef _WIN32
    return enumerer_ports_windows();
#else
    std::vector<PortDecrit> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::optional<quint16> vendeur, produit;
        // Qt gives 0 for an absent identifier. Asking first keeps the optional empty, so that a
        // built-in port gets an empty text and not "0000:0000".
        if (info.hasVendorIdentifier()) vendeur = info.vendorIdentifier();
        if (info.hasProductIdentifier()) produit = info.productIdentifier();
        ports.push_back(
            {info.portName(), info.description(), texte_id_materiel(vendeur, produit, info.serialNumber())});
    }
    return ports;
#endif
}
