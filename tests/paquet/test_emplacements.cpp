// Where the images are found: the working directory first, then beside the executable, then the
// installed data folder relative to it; a file found nowhere, or found but unreadable, stops
// start-up with an error that names it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "ui/ressources.h"

namespace {

// A scratch tree laid out like an installed one: <racine>/bin is the program's folder,
// <racine>/share/tauvolt/images the installed images; <racine>/travail is the working directory.
struct DossiersImages : testing::Test {
    QTemporaryDir racine;
    QString ancien = QDir::currentPath();
    QString programme, installees, a_cote, travail;

    void SetUp() override {
        ASSERT_TRUE(racine.isValid());
        programme = racine.filePath(QStringLiteral("bin"));
        installees = racine.filePath(QStringLiteral("share/tauvolt/images"));
        a_cote = racine.filePath(QStringLiteral("bin/images"));
        travail = racine.filePath(QStringLiteral("travail"));
        for (const QString& d : {programme, installees, travail}) ASSERT_TRUE(QDir().mkpath(d));
        QDir::setCurrent(travail);
    }
    void TearDown() override { QDir::setCurrent(ancien); }

    static void ecrire(const QString& chemin, const QByteArray& octets) {
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    // Every image of the program, copied into `dossier`.
    static void copier_images(const QString& dossier) {
        QDir().mkpath(dossier);
        const QDir source(QStringLiteral(TAUVOLT_SOURCE_DIR "/images"));
        for (const QString& f : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(f), dossier + u'/' + f));
    }
};

TEST_F(DossiersImages, TheFirstFolderHoldingTheFileWins) {
    const QStringList dossiers = dossiers_images(programme);
    ASSERT_EQ(dossiers, (QStringList{QStringLiteral("images"), a_cote, installees}));

    struct Cas {
        bool travail, a_cote, installe;
        QString attendu;
    };
    const Cas cas[] = {
        {true, true, true, QStringLiteral("images/x.png")},
        {false, true, true, a_cote + QStringLiteral("/x.png")},
        {false, false, true, installees + QStringLiteral("/x.png")},
        {true, false, true, QStringLiteral("images/x.png")},
        // Nowhere: the working directory's path, which the error then names.
        {false, false, false, QStringLiteral("images/x.png")},
    };
    for (const Cas& c : cas) {
        for (const QString& d : {QStringLiteral("images"), a_cote, installees}) QFile::remove(d + "/x.png");
        if (c.travail) ecrire(QStringLiteral("images/x.png"), "1");
        if (c.a_cote) ecrire(a_cote + QStringLiteral("/x.png"), "2");
        if (c.installe) ecrire(installees + QStringLiteral("/x.png"), "3");
        EXPECT_EQ(chemin_image(QStringLiteral("x.png"), dossiers), c.attendu) << c.travail << c.a_cote << c.installe;
    }
}

TEST_F(DossiersImages, ARelocatedProgramFindsItsInstalledImages) {
    // A relocated tree: the relative data folder follows the program wherever it lies.
    copier_images(installees);
    const QStringList dossiers = dossiers_images(programme);
    for (const char* f : {"logo_cadre.png", "deco.png", "logo.ico", "logo.png"})
        EXPECT_TRUE(QFileInfo(chemin_image(QString::fromLatin1(f), dossiers)).isFile()) << f;
}

std::string message_pour(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErreurRessource& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(DossiersImages, AnImageMissingOrUnreadableIsNamed) {
    // Found nowhere (the test program's own folders hold no images): the error names the file in
    // the working directory and the other folders searched.
    const std::string absente = message_pour([] { Ressources::charger(1.0); });
    EXPECT_NE(absente.find("images/logo_cadre.png"), std::string::npos) << absente;
    EXPECT_NE(absente.find("cherchée aussi dans"), std::string::npos) << absente;
    EXPECT_NE(absente.find("share/tauvolt/images"), std::string::npos) << absente;

    // A damaged copy in the working directory is reported, not passed over for another one.
    copier_images(QStringLiteral("images"));
    ecrire(QStringLiteral("images/oeil.png"), "pas une image");
    const std::string illisible = message_pour([] { Ressources::charger(1.0); });
    EXPECT_NE(illisible.find("images/oeil.png"), std::string::npos) << illisible;
    EXPECT_EQ(illisible.find("cherchée aussi"), std::string::npos) << illisible;
}

}  // namespace
