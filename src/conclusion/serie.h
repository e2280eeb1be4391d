#pragma once
// The series of measurements: one line per model added by the user (tau, u(tau), E, the law, R
// and C when they were given, the time), its statistics (N, mean, standard deviation, type-A
// uncertainty of the mean), the classes of its histogram, the file that keeps it between runs and
// its two text exports. Pure, apart from ecrire_serie which writes a file; any thread.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cmath>
#include <optional>
#include <vector>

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

// The file that keeps the series: JSON, one object per measurement. lire_contenu_serie gives
// nothing for a text that is not such a file.
QByteArray contenu_fichier_serie(const std::vector<MesureSerie>& serie);
std::optional<std::vector<MesureSerie>> lire_contenu_serie(const QByteArray& contenu);
// Writes the whole file at once (QSaveFile: the old file stays whole until the new one is
// complete); creates the folder. False on any failure.
bool ecrire_serie(const QString& chemin, const std::vector<MesureSerie>& serie);

// The clipboard text (tab-separated, decimal commas, like the curves' copy) and the CSV file
// (semicolons, decimal points, CR LF, ASCII), each a header line then one line per measurement.
QString texte_presse_papiers_serie(const std::vector<MesureSerie>& serie);
QByteArray contenu_csv_serie(const std::vector<MesureSerie>& serie);
