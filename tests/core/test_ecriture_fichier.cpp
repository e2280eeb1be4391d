// Writing a user's file whole or not at all: a disk that fills up in the middle, a quota reached on
// the one write of a small file, a read-only medium, a folder gone, a device; the file already
// there stays byte for byte, nothing is left beside it, and the message names the cause and the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

#include "commun/disque_plein.h"
#include "core/ecriture_fichier.h"

namespace {

using Cause = ResultatEcriture::Cause;

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

struct EcrireFichier : ::testing::Test {
    QTemporaryDir dossier;
    QString cible = dossier.filePath(QStringLiteral("mesures.csv"));
    const QByteArray avant = QByteArray(1810, 'a');

    void SetUp() override {
        QFile f(cible);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(avant);
    }
    QStringList fichiers() const { return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
};

TEST_F(EcrireFichier, AFailedWriteKeepsTheFileThereAndSaysWhy) {
    const struct {
        const char* nom;
        long long place;
        int erreur;
        Cause cause;
    } cas[] = {
        // Qt's QSaveFile lost the file here: its one buffered write failed at commit.
        {"quota reached on the first write of a small file", 0, EDQUOT, Cause::disque_plein},
        {"disk full in the middle", 700, ENOSPC, Cause::disque_plein},
        {"medium turned read-only", 0, EROFS, Cause::lecture_seule},
        {"share that refuses", 10, EACCES, Cause::permission},
        {"input/output error", 0, EIO, Cause::autre},
    };
    for (const auto& c : cas) {
        const DisqueQuiRefuse disque(c.place, c.erreur);
        const ResultatEcriture r = ecrire_fichier(cible, QByteArray(4000, 'b'));
        EXPECT_FALSE(r) << c.nom;
        EXPECT_EQ(r.cause, c.cause) << c.nom;
        EXPECT_EQ(lire(cible), avant) << c.nom;
        EXPECT_EQ(fichiers(), QStringList{QStringLiteral("mesures.csv")}) << c.nom;
    }
    ASSERT_TRUE(ecrire_fichier(cible, "nouveau"));
    EXPECT_EQ(lire(cible), QByteArray("nouveau"));
    EXPECT_EQ(fichiers(), QStringList{QStringLiteral("mesures.csv")});
}

TEST_F(EcrireFichier, WhatStandsAtThePathIsNamedBeforeAnythingIsWritten) {
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("dossier")));
    const struct {
        QString chemin;
        Cause cause;
    } cas[] = {
        {QStringLiteral("/proc/tauvolt-absent/mesures.csv"), Cause::dossier_absent},
        {dossier.filePath(QStringLiteral("mesures.csv/sous.csv")), Cause::dossier_absent},
        {dossier.filePath(QStringLiteral("dossier")), Cause::est_un_dossier},
        {QStringLiteral("/dev/full"), Cause::disque_plein},  // a device, written in place
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ecrire_fichier(c.chemin, "x").cause, c.cause) << c.chemin.toStdString();
        const auto un_octet = [](const QString& nom) {
            QFile f(nom);
            return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        };
        EXPECT_EQ(ecrire_par_nom(c.chemin, un_octet).cause, c.cause)
            << c.chemin.toStdString();
    }
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    EXPECT_EQ(lire(cible), avant);
}

TEST_F(EcrireFichier, TheReplacedFileKeepsItsRightsAndALinkStaysALink) {
    ASSERT_TRUE(QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString lien = dossier.filePath(QStringLiteral("lien.csv"));
    ASSERT_TRUE(QFile::link(cible, lien));
    ASSERT_TRUE(ecrire_fichier(lien, "par le lien"));
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    EXPECT_EQ(lire(cible), QByteArray("par le lien"));
    EXPECT_EQ(QFile::permissions(cible) & 0x7077,  // owner, group, others (not the "user" flags)
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

TEST_F(EcrireFichier, AWriterByNameReplacesTheFileOnlyWhenItsWorkIsWhole) {
    const auto ecrivain = [](const QByteArray& octets, bool reussi) {
        return [octets, reussi](const QString& nom) {
            QFile f(nom);
            return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && reussi;
        };
    };
    const auto fini = [](const QByteArray& ecrit) { return ecrit.endsWith("%%EOF"); };
    // The writer says it failed; it says it succeeded but its file lacks its end; it left nothing.
    EXPECT_FALSE(ecrire_par_nom(cible, ecrivain("%PDF", false), fini));
    EXPECT_FALSE(ecrire_par_nom(cible, ecrivain("%PDF coupé", true), fini));
    EXPECT_FALSE(ecrire_par_nom(cible, ecrivain("", true)));
    EXPECT_EQ(lire(cible), avant);
    EXPECT_EQ(fichiers(), QStringList{QStringLiteral("mesures.csv")});

    // The temporary file beside the target keeps its suffix, for writers that choose the format by it.
    QString nom_donne;
    ASSERT_TRUE(ecrire_par_nom(cible, [&nom_donne, &ecrivain](const QString& nom) {
        nom_donne = nom;
        return ecrivain("%PDF entier %%EOF", true)(nom);
    }, fini));
    EXPECT_EQ(QFileInfo(nom_donne).absolutePath(), QFileInfo(cible).absolutePath());
    EXPECT_TRUE(nom_donne.endsWith(QStringLiteral(".csv")));
    EXPECT_EQ(lire(cible), QByteArray("%PDF entier %%EOF"));
    EXPECT_EQ(fichiers(), QStringList{QStringLiteral("mesures.csv")});
}

// A library that only says it failed (the workbook writer on a full disk): a probe write beside the
// file tells a full disk from the rest.
TEST_F(EcrireFichier, AWriterThatOnlySaysItFailedIsToldApartByAProbe) {
    const auto echoue = [](const QString&) { return false; };
    EXPECT_EQ(ecrire_par_nom(cible, echoue).cause, Cause::autre);
    const DisqueQuiRefuse disque(4096, ENOSPC);
    EXPECT_EQ(ecrire_par_nom(cible, echoue).cause, Cause::disque_plein);
    EXPECT_EQ(lire(cible), avant);
    EXPECT_EQ(fichiers(), QStringList{QStringLiteral("mesures.csv")});
}

TEST(MessageEchecEnregistrement, NamesTheCauseWhatToDoAndTheFile) {
    QTemporaryDir dossier;
    const QString present = dossier.filePath(QStringLiteral("présent.csv"));
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString absent = dossier.filePath(QStringLiteral("absent.csv"));
    EXPECT_EQ(message_echec_enregistrement(present, {Cause::disque_plein, QString()}),
              QStringLiteral("Enregistrement impossible !\n\n"
                             "  - Le disque est plein, ou le quota de votre dossier est atteint.\n"
                             "  - Libérez de la place, ou enregistrez ailleurs (une clé USB, un autre dossier).\n\n"
                             "Fichier : ") +
                  QDir::toNativeSeparators(present) + QStringLiteral("\nLe fichier qui s'y trouvait n'a pas été modifié."));
    // Nothing more precise known: the two usual reasons, and the system's words.
    EXPECT_EQ(message_echec_enregistrement(absent, {Cause::autre, QStringLiteral("Input/output error")}),
              QStringLiteral("Enregistrement impossible !\n\n  - Le fichier est peut-être déjà ouvert ?\n"
                             "  - Avez-vous les droits d'accès ?\n\nFichier : ") +
                  QDir::toNativeSeparators(absent) + QStringLiteral("\n(Input/output error)"));
    for (Cause c : {Cause::lecture_seule, Cause::permission, Cause::dossier_absent, Cause::est_un_dossier, Cause::occupe}) {
        const QString m = message_echec_enregistrement(absent, {c, QString()});
        EXPECT_TRUE(m.startsWith(QStringLiteral("Enregistrement impossible !\n\n  - "))) << m.toStdString();
        EXPECT_EQ(m.count(QStringLiteral("\n  - ")), 2) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("Fichier : ") + QDir::toNativeSeparators(absent))) << m.toStdString();
    }
}

}  // namespace
