// The series of measurements without its window: statistics for N = 0, 1, 2 and many, the
// histogram's classes, the file that keeps it and its two text exports.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "conclusion/serie.h"

namespace {

// Builds series whose entries differ only in tau; each test then changes the fields it is about.
// The statistics and histogram are checked against hand-worked numbers, the file by writing a
// series and parsing its bytes back, and the two exports against their complete text. That last
// check is why the date is fixed here.
std::vector<MesureSerie> serie_de(std::initializer_list<double> taus) {
    std::vector<MesureSerie> s;
    for (double t : taus) {
        MesureSerie m;
        m.tau = t;
        // The one-measurement case expects this very 0.03 back, and both exports print it.
        m.u_tau = 0.03;
        m.E = 4.9;
        m.date = QDateTime(QDate(2026, 3, 12), QTime(10, 15, 0));
        s.push_back(m);
    }
    return s;
}

}  // namespace

TEST(Statistiques, GiveTheMeanTheDeviationAndTheTypeAUncertaintyByN) {
    struct Cas {
        std::vector<MesureSerie> serie;
        int n;
        // From two values on, u_moyenne equals u_a; with one, u_a is NaN and u_moyenne falls back
        // on the fit's uncertainty.
        double moyenne, s, u_a, u_moyenne;
    };
    const Cas cas[] = {
        {{}, 0, NAN, NAN, NAN, NAN},
        // One measurement: no deviation; the comparison keeps the fit's own u(tau).
        {serie_de({4.7}), 1, 4.7, NAN, NAN, 0.03},
        // s = √((0.1² + 0.1²) / 1) = 0.141421, u = s / √2 = 0.1.
        {serie_de({4.6, 4.8}), 2, 4.7, 0.141421, 0.1, 0.1},
        // s = √(0.1 / 4) = 0.158114, u = s / √5 = 0.0707107.
        {serie_de({4.5, 4.9, 4.7, 4.6, 4.8}), 5, 4.7, 0.158114, 0.0707107, 0.0707107},
    };
    for (const Cas& c : cas) {
        const StatistiquesSerie s = statistiques(c.serie);
        EXPECT_EQ(s.n, c.n);
        // Each pair holds the computed value, then the expected one. NaN has to be tested apart,
        // because a comparison with it fails even when both sides are NaN.
        for (auto [lu, attendu] : {std::pair{s.moyenne, c.moyenne}, std::pair{s.ecart_type, c.s},
                                   std::pair{s.u_a, c.u_a}, std::pair{s.u_moyenne, c.u_moyenne}}) {
            if (std::isnan(attendu))
                EXPECT_TRUE(std::isnan(lu)) << c.n;
            else
                EXPECT_NEAR(lu, attendu, 1e-6) << c.n;
        }
    }
}

TEST(Histogramme, SpreadsTheValuesOverAboutRootNClasses) {
    // Nine values: three classes of width (5.0 − 4.1) / 3 = 0.3, [4.1, 4.4) [4.4, 4.7) [4.7, 5.0], the
    // greatest in the last one.
    const Histogramme h = histogramme({4.1, 4.2, 4.3, 4.5, 4.6, 4.65, 4.8, 4.9, 5.0});
    // √9 = 3 classes.
    ASSERT_EQ(h.effectifs.size(), 3u);
    EXPECT_NEAR(h.debut, 4.1, 1e-12);
    EXPECT_NEAR(h.largeur, 0.3, 1e-12);
    // The greatest value, 5.0, lies (5.0 − 4.1) / 0.3 = 3 widths from the start, one past the last
    // index, and must still be counted in class 2.
    EXPECT_EQ(h.effectifs, (std::vector<int>{3, 3, 3}));

    // Equal values have a range of zero, which cannot be divided into classes: they share a single
    // one centred on them.
    const Histogramme un = histogramme({4.7, 4.7});
    ASSERT_EQ(un.effectifs, std::vector<int>{2});
    EXPECT_NEAR(un.centre(0), 4.7, 1e-12);
    EXPECT_TRUE(histogramme({}).effectifs.empty());
}

TEST(FichierSerie, KeepsEveryFieldAndRefusesWhatIsNotASeries) {
    QTemporaryDir dossier;
    auto serie = serie_de({4.6, 4.8});
    serie[1].u_tau = NAN;  // a step: tau is only a bound
    serie[1].charge = false;
    serie[1].R = 47e3;
    serie[1].C = 100e-6;
    // Neither folder exists yet, so writing has to create both.
    const QString chemin = dossier.filePath(QStringLiteral("sous/dossier/serie.json"));
    ASSERT_TRUE(ecrire_serie(chemin, serie));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lue = lire_contenu_serie(f.readAll());
    ASSERT_TRUE(lue);
    ASSERT_EQ(lue->size(), 2u);
    // Exact equality: the file must keep enough digits to give back the same double.
    EXPECT_EQ((*lue)[0].tau, 4.6);
    // R was never set. JSON has no NaN, yet an absent value must come back as NaN, not as 0.
    EXPECT_TRUE(std::isnan((*lue)[0].R));
    EXPECT_TRUE(std::isnan((*lue)[1].u_tau));
    EXPECT_FALSE((*lue)[1].charge);
    EXPECT_EQ((*lue)[1].R, 47e3);
    EXPECT_EQ((*lue)[1].C, 100e-6);
    EXPECT_EQ((*lue)[1].date, serie[1].date);

    // Text that parses as JSON is still refused if the list is missing or an entry's tau is not a
    // number or is negative.
    for (const char* faux : {"", "{", "[]", R"({"serie_de_mesures": [{"tau": "x"}]})",
                             R"({"serie_de_mesures": [{"tau": -1}]})"})
        EXPECT_FALSE(lire_contenu_serie(QByteArray(faux))) << faux;
    // An empty list is a valid series, distinct from a refusal.
    EXPECT_TRUE(lire_contenu_serie(R"({"serie_de_mesures": []})")->empty());

    // A folder that cannot be made is a failure, not a crash.
    QFile bloque(dossier.filePath(QStringLiteral("fichier")));
    // An ordinary file now occupies the name that the next path uses as a folder, so the folder
    // cannot be created.
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    bloque.close();
    EXPECT_FALSE(ecrire_serie(dossier.filePath(QStringLiteral("fichier/serie.json")), serie));
}

TEST(TexteSerie, TheClipboardUsesCommasAndTheCsvSemicolonsAndPoints) {
    auto serie = serie_de({4.6, 0.0123});
    serie[1].R = 4.7e3;
    serie[1].C = 2.2e-6;
    serie[1].charge = false;
    // Unset R and C leave empty cells, which keeps the columns aligned. A whole number keeps one
    // decimal: 4.7e3 is written 4700,0.
    EXPECT_EQ(texte_presse_papiers_serie(serie),
              QStringLiteral("mesure\ttau (s)\tu(tau) (s)\tE (V)\tloi\tR (ohm)\tC (F)\theure\n"
                             "1\t4,6\t0,03\t4,9\tcharge\t\t\t2026-03-12 10:15:00\n"
                             "2\t0,0123\t0,03\t4,9\tdecharge\t4700,0\t2,2e-06\t2026-03-12 10:15:00\n"));
    // Same cells as the clipboard, but lines end in CR LF and the result is bytes, not a QString.
    EXPECT_EQ(contenu_csv_serie(serie),
              QByteArray("mesure;tau (s);u(tau) (s);E (V);loi;R (ohm);C (F);heure\r\n"
                         "1;4.6;0.03;4.9;charge;;;2026-03-12 10:15:00\r\n"
                         "2;0.0123;0.03;4.9;decharge;4700.0;2.2e-06;2026-03-12 10:15:00\r\n"));
}
