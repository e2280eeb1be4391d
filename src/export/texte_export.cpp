#include "export/texte_export.h"

#include <algorithm>
#include <string>

#include "core/texte_nombre.h"

namespace {

// The series are kept at equal length by the recording; the shorter one bounds the export so
// that a mismatch can never read past the end.
std::size_t nombre_points(const std::vector<double>& temps, const std::vector<double>& tensions) {
    return std::min(temps.size(), tensions.size());
}

std::string lignes(const std::vector<double>& temps, const std::vector<double>& tensions, const char* entete,
                   char separateur, const char* fin_ligne) {
    std::string s = entete;
    const std::size_t n = nombre_points(temps, tensions);
    s.reserve(s.size() + n * 24);
    for (std::size_t i = 0; i < n; ++i) {
        s += texte_nombre(temps[i]);
        s += separateur;
        s += texte_nombre(tensions[i]);
        s += fin_ligne;
    }
    return s;
}

}  // namespace

QString texte_presse_papiers(const std::vector<double>& temps, const std::vector<double>& tensions) {
    std::string s = lignes(temps, tensions, "temps\tTension\n", '\t', "\n");
    std::replace(s.begin(), s.end(), '.', ',');
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray contenu_csv(const std::vector<double>& temps, const std::vector<double>& tensions) {
    const std::string s = lignes(temps, tensions, "temps;Tension\r\ns;V\r\n", ';', "\r\n");
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
