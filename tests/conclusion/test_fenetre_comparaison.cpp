// The comparison window against what a user's settings and keyboard may give it, on a real main
// window (offscreen): settings of ten million characters read as absent, values outside a real
// component's range refused in red with the range, blanks of every kind, the text it shows free of
// "nan" and of hundreds of digits, and a settings file that cannot be written told once.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <iostream>

#include "commun/enfant.h"
#include "conclusion/conclusion.h"
#include "conclusion/fenetre_comparaison.h"
#include "core/reglages.h"
#include "model/banc_modelisation.h"

// A failed comparison of texts shows them as text.
void PrintTo(const QString& texte, std::ostream* os) { *os << '"' << texte.toStdString() << '"'; }

struct BancFenetreComparaison : BancModelisation {
    QTemporaryDir donnees;

    QString fichier_serie() const { return donnees.filePath(QStringLiteral("Tauvolt/serie_mesures.json")); }
    void completer(SousSystemes& s) override {
        ASSERT_TRUE(donnees.isValid());
        s.conclusion = installer_conclusion(ctx, fichier_serie());
    }

    FenetreComparaison* fenetre() const { return root->findChild<FenetreComparaison*>(); }
    QLineEdit* champ(const char* nom) const { return enfant<QLineEdit>(*fenetre(), nom); }
    QString resultat() const { return enfant<QLabel>(*fenetre(), "label_resultat_comparaison")->text(); }
    QLabel* verdict() const { return enfant<QLabel>(*fenetre(), "label_verdict"); }
    bool en_rouge() const {
        return enfant<QLabel>(*fenetre(), "label_resultat_comparaison")
            ->styleSheet()
            .contains(QStringLiteral("#C00000"));
    }

    // Curve 1 modelled with this tau, then the window opened from the Modelling dialog.
    void ouvrir(double tau) {
        courbe(1, charge(4.9, tau));
        dial()->modelisation();
        ASSERT_TRUE(ctx.etat.affichage_modelisation);
        QTest::mouseClick(enfant<QPushButton>(*dial(), "btn_comparer_rc"), Qt::LeftButton);
        ASSERT_NE(fenetre(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre()));
    }
    // Replaces the field's text as typing does (textEdited).
    static void taper(QLineEdit* champ, const QString& texte) {
        champ->selectAll();
        champ->insert(texte);
    }
};

TEST_F(BancFenetreComparaison, SettingsOfTenMillionCharactersAreReadAsAbsent) {
    const QString enorme(10'000'000, QChar('4'));
    {
        QSettings r;
        for (const char* cle : {cle_saisie_R, cle_saisie_C, cle_tolerance_R, cle_tolerance_C})
            r.setValue(QLatin1StringView(cle), enorme);
    }
    // Read back at start-up by the next run, then shown when the window opens.
    QElapsedTimer chrono;
    chrono.start();
    Conclusion suivante(ctx, fichier_serie());
    suivante.comparer_rc();
    std::cout << "[start-up reading and opening with ten-million-character settings: " << chrono.elapsed() << " ms]"
              << std::endl;
    ASSERT_NE(fenetre(), nullptr);
    EXPECT_EQ(ctx.etat.saisie_rc.R, QString());
    EXPECT_EQ(ctx.etat.saisie_rc.tolerance_C, QStringLiteral("20"));
    // The fields as in a first run: R and C to type, the default tolerances.
    EXPECT_EQ(champ("saisie_R")->text(), QString());
    EXPECT_EQ(champ("saisie_C")->text(), QString());
    EXPECT_EQ(champ("saisie_tolerance_R")->text(), QStringLiteral("5"));
    EXPECT_EQ(champ("saisie_tolerance_C")->text(), QStringLiteral("20"));
    EXPECT_TRUE(resultat().startsWith(QStringLiteral("Saisir R et C"))) << resultat().left(200).toStdString();
    // A field holds no more than the settings keep.
    taper(champ("saisie_R"), enorme.left(1000));
    EXPECT_EQ(champ("saisie_R")->text().size(), longueur_reglage_court);
    EXPECT_EQ(saisie_rc_enregistree().R.size(), longueur_reglage_court);
}

TEST_F(BancFenetreComparaison, ValuesOutsideAComponentsRangeAreRefusedInRedWithTheRange) {
    ouvrir(4.7);
    struct Cas {
        const char *R, *tR, *C, *tC;
        const char* debut;  // the results' first line
        bool refus;
    };
    const Cas cas[] = {
        {"47\u00a0k\u00a0Ω", "5\u00a0%", "100\u2009µF", "20", "R = 47.0 kΩ ± 5 %   C = 100 µF ± 20 %", false},
        {"1e308", "5", "100", "20", "R : « 1e308 » est hors de la plage acceptée, de 1 Ω à 100 MΩ.", true},
        {"2e-320", "5", "100", "20", "R : « 2e-320 » est hors de la plage acceptée, de 1 Ω à 100 MΩ.", true},
        {"47k", "1e-320", "100", "20",
         "R : la tolérance « 1e-320 » est hors de la plage acceptée : 0, ou de 0,01 % à 100 %.", true},
        {"47k", "5", "11 F", "20", "C : « 11 F » est hors de la plage acceptée, de 1 pF à 10 F.", true},
        {"nan", "5", "100", "20", "R : « nan » n'est pas une valeur (exemples : 47k, 4,7 kΩ, 4k7, 1 MΩ).", true},
        {"100M", "0,01", "1 pF", "100", "R = 100 MΩ ± 0.01 %   C = 1.00 pF ± 100 %", false},
    };
    const QRegularExpression chiffres(QStringLiteral("\\d{16,}"));
    const QRegularExpression cite(QStringLiteral("« [^»]* »"));  // what was typed, quoted as it is
    for (const Cas& c : cas) {
        taper(champ("saisie_R"), QString::fromUtf8(c.R));
        taper(champ("saisie_tolerance_R"), QString::fromUtf8(c.tR));
        taper(champ("saisie_C"), QString::fromUtf8(c.C));
        taper(champ("saisie_tolerance_C"), QString::fromUtf8(c.tC));
        const QString t = resultat();
        EXPECT_EQ(t.section(QChar('\n'), 0, 0), QString::fromUtf8(c.debut)) << c.R << " " << c.tR;
        EXPECT_EQ(en_rouge(), c.refus) << c.R;
        EXPECT_EQ(verdict()->isVisible(), !c.refus) << c.R;
        for (const QString& texte : {QString(t).remove(cite), verdict()->text()}) {
            EXPECT_FALSE(texte.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << texte.toStdString();
            EXPECT_FALSE(texte.contains(QStringLiteral("—"))) << texte.toStdString();
            EXPECT_FALSE(chiffres.match(texte).hasMatch()) << texte.toStdString();
        }
    }
    // 100 MΩ and 1 pF: τth = 100 µs, u = τth · √((0.0001² + 1²) / 3) = 57.7 µs, far from the 4.7 s measured.
    EXPECT_TRUE(resultat().contains(QStringLiteral("τ théorique = R·C = 0.000100 s   u(τ théorique) = 0.000058 s")))
        << resultat().toStdString();
    EXPECT_EQ(verdict()->text(), QStringLiteral("τ et R·C sont non compatibles"));
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(BancFenetreComparaison, ASettingsFileThatCannotBeWrittenIsToldOnceAndTheValuesStayForTheRun) {
    // The settings under a regular file: no write reaches them, even as root.
    QFile bouchon(reglages.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, reglages.filePath(QStringLiteral("fichier/sous")));
    oublier_avertissement_reglages();
    ouvrir(4.7);

    taper(champ("saisie_R"), QStringLiteral("47k"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogues.messages.empty(); }, 5000));
    EXPECT_EQ(dialogues.messages[0].titre, QStringLiteral("Réglages non enregistrés"));
    EXPECT_TRUE(dialogues.messages[0].texte.contains(reglages.filePath(QStringLiteral("fichier/sous"))))
        << dialogues.messages[0].texte.toStdString();
    taper(champ("saisie_C"), QStringLiteral("100"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialogues.messages.size(), 1u);
    // The run goes on with what was typed.
    EXPECT_EQ(ctx.etat.saisie_rc.R, QStringLiteral("47k"));
    EXPECT_TRUE(resultat().contains(QStringLiteral("τ théorique = R·C = 4.70 s"))) << resultat().toStdString();
    EXPECT_EQ(verdict()->text(), QStringLiteral("τ et R·C sont compatibles"));
    fenetre()->hide();
    fenetre()->ouvrir();
    EXPECT_EQ(champ("saisie_C")->text(), QStringLiteral("100"));
}
