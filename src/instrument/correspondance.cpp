/*
 * Turns what the system reports about its serial ports into the short list of device names worth
 * opening. enumerer_ports_serie writes a port's USB identity as text, est_candidat searches that
 * text and the description, and noms_candidats keeps the names that match. The functions share no
 * state.
 */
#include "instrument/correspondance.h"

#ifdef _WIN32
#include "instrument/port_windows.h"
#else
#include <QSerialPortInfo>
#endif

namespace {

// The padding matters to est_candidat: product 0x43 becomes "0043", the text it searches for,
// where a bare "43" would not match.
QString hex4(quint16 v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

QString texte_id_materiel(std::optional<quint16> vendeur, std::optional<quint16> produit, const QString& numero_serie) {
    if (!vendeur && !produit) return {};
    // When only one identifier is known the other's place stays blank: vendor 0x2341 alone gives
    // "USB VID:PID=2341:".
    QString texte = QStringLiteral("USB VID:PID=%1:%2")
                        .arg(vendeur ? hex4(*vendeur) : QString(), produit ? hex4(*produit) : QString());
    if (!numero_serie.isEmpty()) texte += QStringLiteral(" SER=") + numero_serie;
    return texte;
}

bool est_candidat(const PortDecrit& port) {
    return port.id_materiel.contains(QLatin1String("2341"), Qt::CaseSensitive) ||
           port.id_materiel.contains(QLatin1String("0043"), Qt::CaseSensitive) ||
           port.description.contains(QLatin1String("Arduino"), Qt::CaseSensitive);
}

QStringList noms_candidats(const std::vector<PortDecrit>& ports, const QString& port_force) {
    if (!port_force.isEmpty()) return {port_force};
    QStringList noms;
    for (const auto& p : ports)
        if (est_candidat(p)) noms << p.nom;
    return noms;
}

std::vector<PortDecrit> enumerer_ports_serie() {
#ifdef _WIN32
    return enumerer_ports_windows();
#else
    std::vector<PortDecrit> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::optional<quint16> vendeur, produit;
        if (info.hasVendorIdentifier()) vendeur = info.vendorIdentifier();
        if (info.hasProductIdentifier()) produit = info.productIdentifier();
        ports.push_back(
            {info.portName(), info.description(), texte_id_materiel(vendeur, produit, info.serialNumber())});
    }
    return ports;
#endif
}
