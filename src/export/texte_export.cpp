/*
 * Turns the series into text in two steps. A row builder shared by both formats writes the header,
 * then the rows with the given separator and line end, with points as decimal marks. The clipboard
 * versions then pass the whole text through en_virgules, while the CSV versions keep the points
 * and copy the bytes. Empty series give the header alone.
 */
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
    // A guess of 24 bytes per point that only spares reallocations; longer rows still fit, as the
    // string grows.
    s.reserve(s.size() + n * 24);
    for (std::size_t i = 0; i < n; ++i) {
        s += texte_nombre(temps[i]);
        s += separateur;
        s += texte_nombre(tensions[i]);
        s += fin_ligne;
    }
    return s;
}

std::string lignes_deux_courbes(const DeuxCourbes& c, const char* entete, char separateur, const char* fin_ligne) {
    const std::size_t n1 = nombre_points(c.temps1, c.tensions1);
    const std::size_t n2 = nombre_points(c.temps2, c.tensions2);
    const std::size_t n = std::max(n1, n2);
    std::string s = entete;
    s.reserve(s.size() + n * 48);
    for (std::size_t i = 0; i < n; ++i) {
        if (i < n1) {
            s += texte_nombre(c.temps1[i]);
            s += separateur;
            s += texte_nombre(c.tensions1[i]);
        } else {
            // A missing point still writes its inner separator, so each row has three. With 3
            // points against 1, the second CSV row reads "t;u;;"; the other way round it reads
            // ";;t;u".
            s += separateur;
        }
        s += separateur;
        if (i < n2) {
            s += texte_nombre(c.temps2[i]);
            s += separateur;
            s += texte_nombre(c.tensions2[i]);
        } else {
            s += separateur;
        }
        s += fin_ligne;
    }
    return s;
}

// Works on its own copy and replaces every point, headers included, so a header must not contain
// one: "1.5" becomes "1,5", while "1e-05" is unchanged.
QString en_virgules(std::string s) {
    std::replace(s.begin(), s.end(), '.', ',');
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QString texte_presse_papiers(const std::vector<double>& temps, const std::vector<double>& tensions) {
    return en_virgules(lignes(temps, tensions, "temps\tTension\n", '\t', "\n"));
}

QByteArray contenu_csv(const std::vector<double>& temps, const std::vector<double>& tensions) {
    // The header carries two records, names then units, so data starts on the third line.
    const std::string s = lignes(temps, tensions, "temps;Tension\r\ns;V\r\n", ';', "\r\n");
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QString texte_presse_papiers_deux_courbes(const DeuxCourbes& courbes) {
    return en_virgules(lignes_deux_courbes(courbes, "t1\tu1\tt2\tu2\n", '\t', "\n"));
}

QByteArray contenu_csv_deux_courbes(const DeuxCourbes& courbes) {
    const std::string s = lignes_deux_courbes(courbes, "t1;u1;t2;u2\r\ns;V;s;V\r\n", ';', "\r\n");
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
