// The user's settings read without trusting the file (a value longer than its bound is absent) and
// written with a check: a file that cannot be written is told once per run, in a box when there is
// a window, in the log otherwise, and nothing else changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "commun/faux_dialogues.h"
#include "core/reglages.h"

namespace {

// Writes `contenu` as the settings file `chemin`, as a user or another program would.
void ecrire(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(contenu), contenu.size());
}

// The warnings Qt's log receives while it lives.
struct JournalAvertissements {
    static inline QStringList* lus = nullptr;
    QStringList messages;
    QtMessageHandler avant;
    JournalAvertissements() {
        lus = &messages;
        avant = qInstallMessageHandler([](QtMsgType genre, const QMessageLogContext&, const QString& m) {
            if (genre == QtWarningMsg) lus->append(m);
        });
    }
    ~JournalAvertissements() {
        qInstallMessageHandler(avant);
        lus = nullptr;
    }
};

}  // namespace

TEST(LireReglageTexte, AValueLongerThanItsBoundIsReadAsAbsent) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("Tauvolt.conf"));
    const QByteArray enorme(10'000'000, '4');
    ecrire(chemin, "[comparaison]\nR=47k\nC=" + QByteArray(64, '1') + "\ntolerance_R=" + QByteArray(65, '1') +
                       "\ntolerance_C=" + enorme + "\nliste=4,7 k\n[fichiers]\ndernier_dossier=/" +
                       QByteArray(4095, 'd') + "\ntrop_long=/" + QByteArray(4096, 'd') + "\n");
    const QSettings r(chemin, QSettings::IniFormat);
    struct Cas {
        const char* cle;
        qsizetype borne;
        QString attendu;
    };
    const QString defaut = QStringLiteral("défaut");
    const Cas cas[] = {
        {"comparaison/R", longueur_reglage_court, QStringLiteral("47k")},
        {"comparaison/C", longueur_reglage_court, QString(64, QChar('1'))},  // at the bound
        {"comparaison/tolerance_R", longueur_reglage_court, defaut},         // one over
        {"comparaison/tolerance_C", longueur_reglage_court, defaut},         // ten million
        {"comparaison/liste", longueur_reglage_court, defaut},               // read as a list by QSettings
        {"comparaison/absente", longueur_reglage_court, defaut},
        {"fichiers/dernier_dossier", longueur_reglage_chemin, QStringLiteral("/") + QString(4095, QChar('d'))},
        {"fichiers/trop_long", longueur_reglage_chemin, defaut},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(lire_reglage_texte(r, QLatin1StringView(c.cle), c.borne, defaut), c.attendu) << c.cle;
}

TEST(LireReglageBooleen, ReadsTheFlagsQSettingsWritesAndNothingLonger) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("Tauvolt.conf"));
    ecrire(chemin, "[General]\noui=true\nnon=false\nzero=0\nenorme=true" + QByteArray(10'000'000, 'e') + "\n");
    QSettings r(chemin, QSettings::IniFormat);
    EXPECT_TRUE(lire_reglage_booleen(r, QStringLiteral("oui"), false));
    EXPECT_FALSE(lire_reglage_booleen(r, QStringLiteral("non"), true));
    EXPECT_FALSE(lire_reglage_booleen(r, QStringLiteral("zero"), true));
    EXPECT_TRUE(lire_reglage_booleen(r, QStringLiteral("absente"), true));
    // Before being bounded, a huge text read true ("true" followed by anything).
    EXPECT_FALSE(lire_reglage_booleen(r, QStringLiteral("enorme"), false));
    // A flag set in this run keeps its type until the file is read again.
    r.setValue(QStringLiteral("posee"), true);
    EXPECT_TRUE(lire_reglage_booleen(r, QStringLiteral("posee"), false));
}

// Settings files that no write reaches, even for root (CI runs as root, where the permissions of a
// folder stop nothing): one under a regular file (ENOTDIR), one where a folder stands (EISDIR).
struct BancEnregistrerReglages : testing::Test {
    QTemporaryDir dossier;
    FauxDialogues dialogues;
    QWidget fenetre;
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        oublier_avertissement_reglages();
        ecrire(dossier.filePath(QStringLiteral("fichier")), "un fichier, pas un dossier\n");
        ASSERT_TRUE(QDir().mkpath(dossier.filePath(QStringLiteral("dossier.conf"))));
    }
    QString sous_un_fichier() const { return dossier.filePath(QStringLiteral("fichier/Tauvolt/Tauvolt.conf")); }
    QString a_la_place_d_un_dossier() const { return dossier.filePath(QStringLiteral("dossier.conf")); }
};

TEST_F(BancEnregistrerReglages, AWritableFileTakesTheValueAndNothingIsSaid) {
    const QString chemin = dossier.filePath(QStringLiteral("Tauvolt.conf"));
    {
        QSettings r(chemin, QSettings::IniFormat);
        r.setValue(QStringLiteral("comparaison/R"), QStringLiteral("47k"));
        EXPECT_TRUE(enregistrer_reglages(r, &dialogues, &fenetre));
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(QSettings(chemin, QSettings::IniFormat).value(QStringLiteral("comparaison/R")).toString(),
              QStringLiteral("47k"));
}

TEST_F(BancEnregistrerReglages, AFileThatCannotBeWrittenIsToldOnceInABoxOverTheWindow) {
    for (const QString& chemin : {sous_un_fichier(), a_la_place_d_un_dossier()}) {
        QSettings r(chemin, QSettings::IniFormat);
        r.setValue(QStringLiteral("comparaison/R"), QStringLiteral("47k"));
        EXPECT_FALSE(enregistrer_reglages(r, &dialogues, &fenetre)) << chemin.toStdString();
        EXPECT_EQ(r.status(), QSettings::AccessError) << chemin.toStdString();
    }
    // Posted, the box opens from the event loop, once for the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogues.messages.empty(); }, 5000));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, QStringLiteral("avertissement"));
    EXPECT_EQ(dialogues.messages[0].titre, QStringLiteral("Réglages non enregistrés"));
    EXPECT_EQ(dialogues.messages[0].texte, message_reglages_non_enregistres(sous_un_fichier()));
    EXPECT_TRUE(dialogues.messages[0].texte.contains(QStringLiteral("restent en vigueur jusqu'à la fermeture")));
}

TEST_F(BancEnregistrerReglages, WithoutAWindowTheFailureGoesToTheLogOnce) {
    JournalAvertissements journal;
    for (int i = 0; i < 2; ++i) {
        QSettings r(sous_un_fichier(), QSettings::IniFormat);
        r.setValue(QStringLiteral("fichiers/dernier_dossier"), dossier.path());
        EXPECT_FALSE(enregistrer_reglages(r, nullptr, nullptr));
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialogues.messages.empty());
    ASSERT_EQ(journal.messages.size(), 1) << journal.messages.join('\n').toStdString();
    EXPECT_EQ(journal.messages[0], message_reglages_non_enregistres(sous_un_fichier()));
    // The log does not use up the user's box: the first window's failure still shows one.
    QSettings r(sous_un_fichier(), QSettings::IniFormat);
    r.setValue(QStringLiteral("comparaison/R"), QStringLiteral("47k"));
    EXPECT_FALSE(enregistrer_reglages(r, &dialogues, &fenetre));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogues.messages.size() == 1; }, 5000));
}
