#include "fichiers/mesures_communes.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace fichiers {

NombreLu lire_nombre(QStringView champ) {
    champ = champ.trimmed();
    if (champ.size() >= 2 && champ.front() == u'"' && champ.back() == u'"')
        champ = champ.sliced(1, champ.size() - 2).trimmed();
    if (champ.isEmpty() || champ.size() > 64) return {};
    // std::from_chars takes ASCII with a point and no '+': anything outside that is text. A field
    // is at most 64 characters: the bytes go to the stack, never to the heap.
    char tampon[64] = {};
    std::string_view octets;
    std::size_t n = 0;
    for (qsizetype i = 0; i < champ.size(); ++i) {
        const char16_t c = champ[i].unicode();
        // One sign only: "+-2" is no number, as on the serial line.
        if (c == u'+' && i == 0 && (champ.size() < 2 || (champ[1] != u'-' && champ[1] != u'+'))) continue;
        if (c > 0x7F) return {};
        tampon[n++] = c == u',' ? '.' : static_cast<char>(c);
    }
    octets = std::string_view(tampon, n);
    double valeur = 0;
    const char* debut = octets.data();
    const char* fin = debut + octets.size();
    const auto [ptr, ec] = std::from_chars(debut, fin, valeur, std::chars_format::general);
    // A value beyond the double range reads as out of range: it is no finite measurement either.
    // A value too close to zero for a double (1e-400) is out of range too, but it is a finite
    // number rounding to zero: the exponent's sign tells them apart.
    if (ec == std::errc::result_out_of_range && ptr == fin) {
        const auto e = octets.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < octets.size() && octets[e + 1] == '-')
            return {Champ::Nombre, octets[0] == '-' ? -0.0 : 0.0};
        return {Champ::NonFini, valeur};
    }
    if (ec != std::errc() || ptr != fin) return {};
    if (!std::isfinite(valeur)) return {Champ::NonFini, valeur};
    return {Champ::Nombre, valeur};
}

QString message(const QString& nom, const QString& detail) {
    return QStringLiteral("Fichier « %1 » : %2").arg(nom, detail);
}

QString message_ligne(const QString& nom, const QString& lieu, long long ligne, const QString& detail) {
    const QString ou =
        lieu.isEmpty() ? QStringLiteral("ligne %1").arg(ligne) : QStringLiteral("%1, ligne %2").arg(lieu).arg(ligne);
    return QStringLiteral("Fichier « %1 », %2 : %3").arg(nom, ou, detail);
}

}  // namespace fichiers
