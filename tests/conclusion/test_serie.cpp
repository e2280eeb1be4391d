// The series of measurements without its window: statistics for N = 0, 1, 2 and many, the
// histogram's classes, the file that keeps it and its two text exports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "commun/disque_plein.h"
#include "conclusion/serie.h"

namespace {

// The marker makes a missing file differ from an empty one in the byte comparisons below.
QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// All the measurements share one date, and R, C and the law keep their defaults, so a test sets
// only the fields it is about.
std::vector<MesureSerie> serie_de(const std::vector<double>& taus) {
    std::vector<MesureSerie> s;
    for (double t : taus) {
        MesureSerie m;
        m.tau = t;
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
        double moyenne, s, u_a, u_moyenne;
    };
    // NAN in a column means that the result must be NaN. From N = 2 on, the last column equals the
    // type A uncertainty; with N = 1 it is the single measurement's own 0.03.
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
        for (auto [lu, attendu] : {std::pair{s.moyenne, c.moyenne}, std::pair{s.ecart_type, c.s},
                                   std::pair{s.u_a, c.u_a}, std::pair{s.u_moyenne, c.u_moyenne}}) {
            // NaN is unequal to everything, itself included, so EXPECT_NEAR would fail even where
            // NaN is the right answer.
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
    // 5.0 lies on the upper edge, where (5.0 − 4.1) / 0.3 = 3 is one past the last index. It must
    // be counted in class 2, or the total would fall to eight.
    EXPECT_EQ(h.effectifs, (std::vector<int>{3, 3, 3}));

    // Equal values have a range of zero, which cannot be divided into classes. They get a single
    // class centred on the value.
    const Histogramme un = histogramme({4.7, 4.7});
    ASSERT_EQ(un.effectifs, std::vector<int>{2});
    EXPECT_NEAR(un.centre(0), 4.7, 1e-12);
    // No values give no class, so callers have to check for an empty list before they use one.
    EXPECT_TRUE(histogramme({}).effectifs.empty());
}

TEST(FichierSerie, KeepsEveryFieldOfEveryMeasurement) {
    QTemporaryDir dossier;
    auto serie = serie_de({4.6, 4.8});
    serie[1].u_tau = NAN;  // a step: tau is only a bound
    serie[1].charge = false;
    serie[1].R = 47e3;
    serie[1].C = 100e-6;
    // Neither subfolder exists yet: ecrire_serie() has to make them.
    const QString chemin = dossier.filePath(QStringLiteral("sous/dossier/serie.json"));
    ASSERT_TRUE(ecrire_serie(chemin, serie));
    const LectureSerie lue = lire_contenu_serie(lire(chemin));
    ASSERT_TRUE(lue.complete());
    ASSERT_EQ(lue.mesures.size(), 2u);
    // Compared exactly, not within a tolerance: the text must hold enough digits to give the same
    // double back.
    EXPECT_EQ(lue.mesures[0].tau, 4.6);
    // An R that was never set stays NaN through the file, so it is not mistaken for a value of
    // zero.
    EXPECT_TRUE(std::isnan(lue.mesures[0].R));
    EXPECT_TRUE(std::isnan(lue.mesures[1].u_tau));
    EXPECT_FALSE(lue.mesures[1].charge);
    EXPECT_EQ(lue.mesures[1].R, 47e3);
    EXPECT_EQ(lue.mesures[1].C, 100e-6);
    EXPECT_EQ(lue.mesures[1].date, serie[1].date);

    // A folder that cannot be made is a failure, not a crash.
    QFile bloque(dossier.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    bloque.close();
    EXPECT_FALSE(ecrire_serie(dossier.filePath(QStringLiteral("fichier/serie.json")), serie));
}

// Each entry stands on its own: a damaged one, or the end of a file cut short, costs that entry.
TEST(FichierSerie, RefusesEachBadEntryAndKeepsTheOthers) {
    // avec() below relies on this exact layout: one space after each colon, and a comma after
    // every value except the date.
    const QByteArray bon = R"({"tau": 4.7, "u_tau": 0.03, "E": 4.9, "loi": "charge", "R": null, "C": null, "date": "2026-03-12T10:15:00"})";
    const auto liste = [](const QList<QByteArray>& entrees) {
        return QByteArray(R"({"serie_de_mesures": [)") + entrees.join(",\n") + "]}";
    };
    // Gives a copy of the good entry with one value replaced by raw text, so that it can also hold
    // what a JSON writer would not produce, such as NaN. It does not suit "date", which has no
    // comma after it.
    const auto avec = [&bon](const char* cle, const char* valeur) {
        QByteArray e = bon;
        // The opening quote is part of the search, so "tau" does not match inside "u_tau".
        const qsizetype i = e.indexOf(QByteArray("\"") + cle + "\": ");
        // The 4 stands for the two quotes, the colon and the space: for tau the value starts 3 + 4
        // = 7 characters after the opening quote.
        const qsizetype debut = i + static_cast<qsizetype>(std::strlen(cle)) + 4;
        return e.replace(debut, e.indexOf(',', debut) - debut, valeur);
    };
    QList<QByteArray> cinquante_et_une(51, bon);
    // Index 16 is reported as measurement 17, because the messages count from 1.
    cinquante_et_une[16] = avec("tau", "\"4,7\"");
    const QByteArray entier = liste({bon, bon, bon});
    struct Cas {
        const char* nom;
        QByteArray contenu;
        std::size_t gardees;
        // The messages are compared in full and in the order of the entries.
        QStringList refus;
        // illisible means that no list could be read at all. abime means that the text itself is
        // damaged, even though good entries were kept. An entry that is well formed but out of
        // range sets neither.
        bool illisible, abime;
    } cas[] = {
        {"empty", "", 0, {}, true, false},
        {"not JSON", "{ pas une série", 0, {}, true, false},
        {"JSON without the list", "[]", 0, {}, true, false},
        {"an empty series", liste({}), 0, {}, false, false},
        {"one string among 51", liste(cinquante_et_une), 50, {"mesure n° 17 : τ manque ou n'est pas un nombre"}, false, false},
        {"cut short in the third entry", entier.left(entier.lastIndexOf("\"E\"")), 2,
         {"mesure n° 3 : incomplète (le fichier s'arrête au milieu)"}, false, true},
        {"NaN, which JSON has not", liste({bon, avec("tau", "NaN"), bon}), 2, {"mesure n° 2 : texte abîmé"}, false, true},
        {"a number out of range each", liste({avec("tau", "1e308"), avec("tau", "5e-324"), avec("tau", "-1"), avec("tau", "0"),
                                               avec("u_tau", "-0.1"), avec("E", "1e9"), avec("R", "0.5"), avec("C", "100"), bon}),
         1,
         {"mesure n° 1 : τ hors des limites (1 µs à 10⁶ s)", "mesure n° 2 : τ hors des limites (1 µs à 10⁶ s)",
          "mesure n° 3 : τ hors des limites (1 µs à 10⁶ s)", "mesure n° 4 : τ hors des limites (1 µs à 10⁶ s)",
          "mesure n° 5 : u(τ) hors des limites (0 à 10⁶ s)", "mesure n° 6 : E hors des limites (−1000 V à 1000 V)",
          "mesure n° 7 : R hors des limites (1 Ω à 100 MΩ)", "mesure n° 8 : C hors des limites (1 pF à 10 F)"},
         false, false},
        {"a law that is neither", liste({avec("loi", "\"vide\""), bon}), 1,
         {"mesure n° 1 : la loi n'est ni « charge » ni « decharge »"}, false, false},
        {"a number as a string", liste({avec("R", "\"47k\""), bon}), 1, {"mesure n° 1 : R n'est pas un nombre"}, false, false},
    };
    for (const Cas& c : cas) {
        const LectureSerie l = lire_contenu_serie(c.contenu);
        EXPECT_EQ(l.mesures.size(), c.gardees) << c.nom;
        EXPECT_EQ(l.refus, c.refus) << c.nom;
        EXPECT_EQ(l.illisible, c.illisible) << c.nom;
        EXPECT_EQ(l.abime, c.abime) << c.nom;
        // Every good entry has τ = 4.7, so this shows that none of the bad values was kept.
        for (const MesureSerie& m : l.mesures) EXPECT_EQ(m.tau, 4.7) << c.nom;
    }
}

TEST(FichierSerie, HoldsTenThousandMeasurementsAtMost) {
    // Three more than the limit: the first ones are kept up to the limit and the surplus is
    // counted in en_trop.
    const auto serie = serie_de(std::vector<double>(mesures_serie_maxi + 3, 4.7));
    const LectureSerie l = lire_contenu_serie(contenu_fichier_serie(serie));
    EXPECT_EQ(l.mesures.size(), mesures_serie_maxi);
    EXPECT_EQ(l.en_trop, 3u);
    // Nothing is damaged here, yet the reading is not complete, since three measurements were
    // dropped.
    EXPECT_FALSE(l.complete());
}

// The series file met at start-up: never deleted nor overwritten, whatever state it is in.
struct OuvrirFichierSerie : ::testing::Test {
    QTemporaryDir dossier;
    // Built from dossier, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    QString chemin = dossier.filePath(QStringLiteral("serie_mesures.json"));
    // A fixed time handed to ouvrir_fichier_serie(), so that the name of a file set aside is known
    // in advance.
    const QDateTime maintenant{QDate(2027, 1, 4), QTime(15, 30, 12)};
    // The name expected for a file set aside at maintenant. fin is the suffix used when that name
    // is already taken, such as "-2".
    QString mis_de_cote(const char* fin = "") const {
        return dossier.filePath(QStringLiteral("serie_mesures.illisible-2027-01-04-153012%1.json").arg(QLatin1String(fin)));
    }
    // Writes raw bytes without going through ecrire_serie(), so that a test can lay down a damaged
    // file. The file is closed when f goes out of scope.
    void ecrire(const QString& nom, const QByteArray& octets) const {
        QFile f(nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
};

TEST_F(OuvrirFichierSerie, AWholeFileIsReadAndLeftAsItIs) {
    const QByteArray octets = contenu_fichier_serie(serie_de({4.6, 4.7}));
    ecrire(chemin, octets);
    const OuvertureSerie o = ouvrir_fichier_serie(chemin, maintenant);
    EXPECT_EQ(o.mesures.size(), 2u);
    EXPECT_FALSE(o.lecture_seule);
    EXPECT_TRUE(o.avis.isEmpty());
    EXPECT_EQ(lire(chemin), octets);
    // Hidden files are listed too: a sound file leaves neither a copy set aside nor a temporary
    // file behind.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("serie_mesures.json")});
    // A file that does not exist is no fault, and nothing is said about it.
    EXPECT_TRUE(ouvrir_fichier_serie(dossier.filePath(QStringLiteral("absent.json")), maintenant).avis.isEmpty());
}

TEST_F(OuvrirFichierSerie, ABrokenFileIsKeptUnderADatedNameThatReplacesNothing) {
    // An earlier file set aside the same second is not replaced.
    ecrire(mis_de_cote(), "trois bonnes mesures");
    ecrire(chemin, "{ pas une série");
    const OuvertureSerie o = ouvrir_fichier_serie(chemin, maintenant);
    EXPECT_TRUE(o.mesures.empty());
    EXPECT_FALSE(o.lecture_seule);
    EXPECT_EQ(lire(mis_de_cote()), QByteArray("trois bonnes mesures"));
    EXPECT_EQ(lire(mis_de_cote("-2")), QByteArray("{ pas une série"));
    // Nothing could be read from it, so the file was moved and not copied, and its old name is
    // free again.
    EXPECT_FALSE(QFile::exists(chemin));
    // The notice gives the full path, so that the user can find the file set aside.
    EXPECT_TRUE(o.avis.contains(QDir::toNativeSeparators(mis_de_cote("-2")))) << o.avis.toStdString();
}

TEST_F(OuvrirFichierSerie, OneBadEntryAmongFiftyOneLosesThatEntryOnly) {
    auto serie = serie_de(std::vector<double>(51, 4.7));
    // NaN has no form in JSON. The null in its place is refused on reading, because τ is required,
    // unlike R or C.
    serie[16].tau = NAN;  // written as null
    const QByteArray octets = contenu_fichier_serie(serie);
    ecrire(chemin, octets);
    const OuvertureSerie o = ouvrir_fichier_serie(chemin, maintenant);
    EXPECT_EQ(o.mesures.size(), 50u);
    EXPECT_FALSE(o.lecture_seule);
    // The notice names the entry lost, index 16 counted from 1, and also gives the total.
    EXPECT_TRUE(o.avis.contains(QStringLiteral("mesure n° 17"))) << o.avis.toStdString();
    EXPECT_TRUE(o.avis.contains(QStringLiteral("1 mesure sur 51 du fichier n'a pas pu être lue"))) << o.avis.toStdString();
    // The whole file, byte for byte, under its new name; the fifty good ones where they were.
    EXPECT_EQ(lire(mis_de_cote()), octets);
    // Unlike a file that cannot be read at all, this one is found again under its usual name,
    // rewritten with the entries that were kept.
    EXPECT_EQ(lire_contenu_serie(lire(chemin)).mesures.size(), 50u);
}

TEST_F(OuvrirFichierSerie, AFileThatCannotBeReadIsLeftAndTheSeriesIsReadOnly) {
    // A folder in the file's place, and a file whose reading fails (this process's own memory
    // file gives an input/output error at its start, also to root).
    ASSERT_TRUE(QDir().mkpath(chemin));
    // The two fail differently: a folder is not a file that can be read, while the second opens
    // and then fails on reading.
    for (const QString& illisible : {chemin, QStringLiteral("/proc/self/mem")}) {
        const OuvertureSerie o = ouvrir_fichier_serie(illisible, maintenant);
        // Read-only because the contents are unknown: writing an empty series there could destroy
        // good measurements.
        EXPECT_TRUE(o.lecture_seule) << illisible.toStdString();
        EXPECT_TRUE(o.mesures.empty());
        EXPECT_TRUE(o.avis.startsWith(QStringLiteral("Le fichier de la série ne peut pas être lu"))) << o.avis.toStdString();
    }
    EXPECT_TRUE(QFileInfo(chemin).isDir());
    // AllEntries, since what stands in the file's place here is a folder, which QDir::Files would
    // not list.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("serie_mesures.json")});
}

// A disk that fills up in the middle of the file: the old series stays whole.
TEST_F(OuvrirFichierSerie, AFullDiskKeepsThePreviousSeriesByteForByte) {
    const QByteArray avant = contenu_fichier_serie(serie_de({4.6, 4.7, 4.8}));
    ecrire(chemin, avant);
    // The lambda limits the life of disque to the one write, so the checks below run on a disk
    // that behaves normally.
    const ResultatEcriture r = [&] {
        const DisqueQuiRefuse disque(100, ENOSPC);  // the first hundred bytes fit, nothing more
        return ecrire_serie(chemin, serie_de({4.6, 4.7, 4.8, 4.9}));
    }();
    EXPECT_FALSE(r);
    // The cause is kept apart from the mere failure, so that a caller can say that the disk is
    // full.
    EXPECT_EQ(r.cause, ResultatEcriture::Cause::disque_plein);
    // The old bytes are intact although a hundred new ones were accepted, so those cannot have
    // gone into the file itself.
    EXPECT_EQ(lire(chemin), avant);
    // The partial file must not stay behind, not even as a hidden one.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("serie_mesures.json")});
}

TEST(TexteSerie, TheClipboardUsesCommasAndTheCsvSemicolonsAndPoints) {
    // The first line leaves R and C unset and must show empty cells. The second sets both and
    // covers a whole number, written 4700.0, and a small one, written 2.2e-06.
    auto serie = serie_de({4.6, 0.0123});
    serie[1].R = 4.7e3;
    serie[1].C = 2.2e-6;
    serie[1].charge = false;
    // For pasting into a spreadsheet: tabs between the cells, decimal commas and plain line feeds.
    EXPECT_EQ(texte_presse_papiers_serie(serie),
              QStringLiteral("mesure\ttau (s)\tu(tau) (s)\tE (V)\tloi\tR (ohm)\tC (F)\theure\n"
                             "1\t4,6\t0,03\t4,9\tcharge\t\t\t2026-03-12 10:15:00\n"
                             "2\t0,0123\t0,03\t4,9\tdecharge\t4700,0\t2,2e-06\t2026-03-12 10:15:00\n"));
    // The same lines with semicolons, decimal points and CRLF endings. The exponent form stays the
    // same and only the decimal sign differs.
    EXPECT_EQ(contenu_csv_serie(serie),
              QByteArray("mesure;tau (s);u(tau) (s);E (V);loi;R (ohm);C (F);heure\r\n"
                         "1;4.6;0.03;4.9;charge;;;2026-03-12 10:15:00\r\n"
                         "2;0.0123;0.03;4.9;decharge;4700.0;2.2e-06;2026-03-12 10:15:00\r\n"));
}
