#pragma once
// The series of measurements: one line per model added by the user (tau, u(tau), E, the law, R
// and C when they were given, the time), its statistics (N, mean, standard deviation, type-A
// uncertainty of the mean), the classes of its histogram, the file that keeps it between runs and
// its two text exports. Pure, apart from ecrire_serie and ouvrir_fichier_serie, which touch files;
// any thread.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>
#include <vector>

#include "core/ecriture_fichier.h"

struct MesureSerie {
    double tau = NAN;    // s
    double u_tau = NAN;  // s; NaN when tau was only an upper bound
    double E = NAN;      // V
    bool charge = true;
    double R = NAN;      // Ω; NaN when not given
    double C = NAN;      // F; NaN when not given
    QDateTime date;      // when it was added (local time)
};

struct StatistiquesSerie {
    int n = 0;
    double moyenne = NAN;     // mean tau (s)
    double ecart_type = NAN;  // experimental standard deviation s, with N − 1 (s); NaN below N = 2
    double u_a = NAN;         // s / √N, the type-A uncertainty of the mean (s); NaN below N = 2
    // The uncertainty the comparison uses for the mean: u_a from N = 2 on, the fit's own u(tau)
    // for a single measurement.
    double u_moyenne = NAN;
};

StatistiquesSerie statistiques(const std::vector<MesureSerie>& serie);

// Classes of equal width over the values: about √N of them (at least one), from the least value
// to the greatest, the greatest counted in the last class. Equal values make one class 10 % of
// their value wide, centred on it.
struct Histogramme {
    double debut = 0;
    double largeur = 1;
    std::vector<int> effectifs;
    double centre(std::size_t i) const { return debut + (static_cast<double>(i) + 0.5) * largeur; }
};
Histogramme histogramme(const std::vector<double>& valeurs);

// The most measurements a series holds: a class's year of practicals many times over, and a window
// that still opens at once.
constexpr std::size_t mesures_serie_maxi = 10000;
// The largest series file read: ten thousand entries take about 2 MB.
constexpr qint64 taille_fichier_serie_maxi = 16 * 1024 * 1024;

// The physical range of each field of a measurement; an entry of the file outside them is refused.
// R and C are those the comparison accepts.
struct LimitesMesure {
    static constexpr double tau_mini = 1e-6, tau_maxi = 1e6;  // s
    static constexpr double E_maxi = 1e3;                     // |E| in V
    static constexpr double R_mini = 1, R_maxi = 1e8;         // Ω
    static constexpr double C_mini = 1e-12, C_maxi = 10;      // F
};

// Why `m` lies outside those ranges ("τ hors des limites (1 µs à 10⁶ s)"), or an empty text.
QString hors_limites(const MesureSerie& m);

// The file that keeps the series: JSON, one object per measurement, in the list "serie_de_mesures".
QByteArray contenu_fichier_serie(const std::vector<MesureSerie>& serie);
// That list alone (the class's bench files carry the same one).
QJsonArray mesures_json(const std::vector<MesureSerie>& serie);

// What a series file gave. Each entry is read on its own: one that is broken, incomplete or out of
// range is refused with its number and the reason, and the others are kept, also when the file was
// cut short or its text is damaged between entries.
struct LectureSerie {
    std::vector<MesureSerie> mesures;  // the entries kept, in the file's order, at most mesures_serie_maxi
    QStringList refus;                 // "mesure n° 17 : τ n'est pas un nombre", one per refused entry
    bool illisible = false;            // not a series file: no list of measurements could be found
    bool abime = false;                // the text is damaged or cut short (entries read one by one)
    std::size_t en_trop = 0;           // entries beyond mesures_serie_maxi, not taken
    bool complete() const { return !illisible && !abime && refus.isEmpty() && en_trop == 0; }
};
LectureSerie lire_contenu_serie(const QByteArray& contenu);

// Writes the whole file: it replaces the old one only once complete and read back (ecrire_fichier);
// creates the folder. Says why on failure, the old file then being as it was.
ResultatEcriture ecrire_serie(const QString& chemin, const std::vector<MesureSerie>& serie);

// The series kept at `chemin`, read at the start of a run. Nothing the user had is ever lost:
// - a file that cannot be read (permission, input/output error, a folder in its place) is left where
//   it is, and the series works read-only for the run (`lecture_seule`);
// - a file that cannot be read whole (damaged, cut short, an entry refused, too many entries) is
//   kept under a new dated name, which never replaces an earlier one, and what could be read of it
//   is written back at `chemin`;
// - `avis` says, in French, what was done and where the file was kept; empty when all was read.
struct OuvertureSerie {
    std::vector<MesureSerie> mesures;
    bool lecture_seule = false;
    QString avis;
};
OuvertureSerie ouvrir_fichier_serie(const QString& chemin, const QDateTime& maintenant);

// The clipboard text (tab-separated, decimal commas, like the curves' copy) and the CSV file
// (semicolons, decimal points, CR LF, ASCII), each a header line then one line per measurement.
QString texte_presse_papiers_serie(const std::vector<MesureSerie>& serie);
QByteArray contenu_csv_serie(const std::vector<MesureSerie>& serie);
