// Where the file dialogs start and the name a save dialog proposes.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "core/dossiers.h"
#include "core/reglages.h"

TEST(DossierDeDepart, TheLastFolderThenDocumentsThenHomeWhicheverExists) {
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString maison = racine.filePath("maison"), documents = racine.filePath("maison/Documents"),
                  dernier = racine.filePath("classe/tp-rc");
    // Only the home folder is made for the whole test. The rows create and remove the other two,
    // and the last fallback needs home to be there.
    QDir().mkpath(maison);
    const QString absent = racine.filePath("efface");
    struct Cas {
        bool dernier_existe, documents_existe;
        QString attendu;
    };
    for (const Cas& c : {Cas{true, true, dernier}, Cas{false, true, documents}, Cas{true, false, dernier},
                         Cas{false, false, maison}}) {
        // Folders made by an earlier row would still stand, so both are removed first: the second
        // row expects Documents only because the last folder made by the first row is gone.
        QDir(dernier).removeRecursively();
        QDir(documents).removeRecursively();
        if (c.dernier_existe) QDir().mkpath(dernier);
        if (c.documents_existe) QDir().mkpath(documents);
        EXPECT_EQ(dossier_de_depart(dernier, documents, maison), c.attendu)
            << c.dernier_existe << c.documents_existe;
    }
    // Nothing remembered, or a remembered name that is a file: Documents, else home.
    EXPECT_EQ(dossier_de_depart(QString(), QString(), maison), maison);
    // Opening for writing creates a regular file, so the path exists without being a folder. The
    // last row left no Documents either, which leaves home as the answer.
    QFile fichier(absent);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    EXPECT_EQ(dossier_de_depart(absent, documents, maison), maison);
}

TEST(NomPropose, DatedToTheMinuteWithItsExtension) {
    // The 59 seconds are dropped, not rounded: 15:30:59 gives 1530, not 1531.
    const QDateTime quand(QDate(2026, 12, 14), QTime(15, 30, 59));
    EXPECT_EQ(nom_propose(quand, ".csv"), "tauvolt-2026-12-14-1530.csv");
    EXPECT_EQ(nom_propose(QDateTime(QDate(2027, 1, 2), QTime(8, 5)), ".xlsx"), "tauvolt-2027-01-02-0805.xlsx");
}

TEST(RetenirDossier, AFolderTheSettingsFileCannotKeepStillStartsTheDialogsOfTheRun) {
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString classe = racine.filePath("classe"), suivante = racine.filePath("suivante");
    ASSERT_TRUE(QDir().mkpath(classe) && QDir().mkpath(suivante));
    // A regular file cannot hold a folder, so a settings path that passes through it cannot be
    // created.
    QFile fichier(racine.filePath("fichier"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    // The settings under a regular file: no write reaches them, even as root.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, racine.filePath("fichier/reglages"));
    oublier_avertissement_reglages();
    // The argument is a file's path and the folder kept is its parent; mesure.csv itself need not
    // exist.
    retenir_dossier(classe + "/mesure.csv");
    EXPECT_EQ(dossier_fichiers(), classe);
    // Cutting off the last segment leaves the folder, whatever file name is proposed.
    EXPECT_EQ(chemin_propose(".csv").section('/', 0, -2), classe);

    // Writable again: the file is the memory, and reads back what was written.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, racine.filePath("reglages"));
    // A different folder from the first one, so an answer left over from the failed write would
    // not pass.
    retenir_dossier(suivante + "/mesure.csv");
    EXPECT_EQ(dossier_fichiers(), suivante);
    // Read through QSettings directly rather than dossier_fichiers, which can also answer from the
    // run's own memory.
    EXPECT_EQ(
        QSettings(QStringLiteral("Tauvolt"), QStringLiteral("Tauvolt")).value("fichiers/dernier_dossier").toString(),
        suivante);
}
