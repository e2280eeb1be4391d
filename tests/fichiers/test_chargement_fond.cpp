// Loading a file on the reader's own thread, from the real main window: the curve arrives whole,
// "Annuler" on the progress box stops a large file and leaves the curve in place, and a refusal
// is reported once. Label reader: the ThreadSanitizer build runs these.
#include <minizip/zip.h>

#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "acquisition/banc_fenetre.h"
#include "fichiers/lecture_fond.h"
#include "fichiers/ouverture.h"
#include "fichiers/ouverture_branchee.h"

// The progress box's bar is painted by Qt's raster engine, which hands large fills to its own
// thread pool; Qt's locks are invisible to ThreadSanitizer, so it reports Qt's own threads
// against each other. Only races with a frame inside Qt Core or Qt Gui are left out: the reader's thread
// and what it shares with the UI thread are this program's code, and stay checked.
extern "C" const char* __tsan_default_suppressions() { return "race:libQt6Core.so.6\nrace:libQt6Gui.so.6\n"; }

namespace {

// Counts the times a watched widget is shown.
struct Apparitions : QObject {
    int nombre = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++nombre;
        return false;
    }
};

struct ChargementFond : BancFenetre {
    QTemporaryDir dossier;

    void SetUp() override {
        BancFenetre::SetUp();
        installer_ouverture_branchee(ctx);
    }
    void TearDown() override {
        regler_delai_progression(std::chrono::milliseconds(500));
        BancFenetre::TearDown();
    }
    // A discharge of `points` lines, written in blocks.
    QString decharge(const QString& nom, int points) {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bloc = "t (s);u (V)\n";
        for (int i = 0; i < points; ++i) {
            bloc += QByteArray::number(i * 0.01, 'f', 2) + ';' + QByteArray::number(5.0 - i * 1e-6, 'f', 6) + '\n';
            if (bloc.size() > (1 << 20)) f.write(std::exchange(bloc, {}));
        }
        f.write(bloc);
        return f.fileName();
    }
};

TEST_F(ChargementFond, TheCurveArrivesWholeOnceRead) {
    ASSERT_TRUE(charger_fichier(ctx, decharge(QStringLiteral("m.csv"), 50'000), 2));
    ASSERT_EQ(ctx.etat.mesure_temps2.size(), 50'000u);
    EXPECT_DOUBLE_EQ(ctx.etat.mesure_temps2.back(), 499.99);
    EXPECT_DOUBLE_EQ(ctx.etat.mesure_tension2.back(), 5.0 - 49'999 * 1e-6);
    EXPECT_TRUE(dialogues.messages.empty());
}

// The box shows at once here (half a second for users); its "Annuler" stops the reading of a
// file far too long to be over by then, and nothing changes: no question, no message.
TEST_F(ChargementFond, AnnulerStopsTheReadingAndLeavesTheCurve) {
    enregistrer({1.0, 2.0, 3.0});
    const auto temps = ctx.etat.mesure_temps1, tensions = ctx.etat.mesure_tension1;
    QFile gros(dossier.filePath(QStringLiteral("gros.csv")));
    ASSERT_TRUE(gros.open(QIODevice::WriteOnly));
    const QByteArray bloc = QByteArray("1 2\n").repeated(1 << 18);
    for (int i = 0; i < 12; ++i) gros.write(bloc);  // 3 million lines
    gros.close();
    const QString chemin = gros.fileName();
    regler_delai_progression(std::chrono::milliseconds(0));
    // The box must not come back while the reader's thread winds down after Annuler.
    Apparitions apparitions;
    bool vue = false;
    QTimer::singleShot(0, root.get(), [&] {
        QProgressDialog* boite = nullptr;
        vue = QTest::qWaitFor([&] {
            boite = root->findChild<QProgressDialog*>(QStringLiteral("progression_lecture"));
            return boite && boite->isVisible();
        });
        if (!vue) return;
        EXPECT_EQ(boite->labelText(), QStringLiteral("Lecture du fichier « gros.csv »…"));
        QPushButton* annuler = boite->findChild<QPushButton*>();
        ASSERT_NE(annuler, nullptr);
        EXPECT_EQ(annuler->text(), QStringLiteral("Annuler"));
        boite->installEventFilter(&apparitions);
        QTest::mouseClick(annuler, Qt::LeftButton);
    });
    EXPECT_FALSE(charger_fichier(ctx, chemin, 1));
    EXPECT_TRUE(vue);
    EXPECT_EQ(ctx.etat.mesure_temps1, temps);
    EXPECT_EQ(ctx.etat.mesure_tension1, tensions);
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(apparitions.nombre, 0);
    EXPECT_EQ(root->findChild<QProgressDialog*>(QStringLiteral("progression_lecture")), nullptr);
    // The next load runs as usual.
    dialogues.reponse_question = true;
    EXPECT_TRUE(charger_fichier(ctx, decharge(QStringLiteral("petit.csv"), 10), 1));
    EXPECT_EQ(ctx.etat.mesure_temps1.size(), 10u);
}

TEST_F(ChargementFond, ARefusalIsReportedOnceAndChangesNothing) {
    QFile f(dossier.filePath(QStringLiteral("faux.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0;1\n1;abc\n");
    f.close();
    EXPECT_FALSE(charger_fichier(ctx, f.fileName(), 1));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].genre, "erreur");
    EXPECT_EQ(dialogues.messages[0].texte, QStringLiteral("Fichier « faux.csv », ligne 2 : « abc » n'est pas un nombre."));
    EXPECT_TRUE(ctx.etat.mesure_temps1.empty());
}


// Qt's XML reader checks an element's attributes pair by pair: on an element of 150,000 of them
// it would spend a minute without reading a byte more, deaf to "Annuler" and to quitting, which
// both wait for the reading's thread. The reading ends promptly: refused, or on the request.
TEST(LectureFond, AnElementOfManyAttributesNeverKeepsTheThreadBusy) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("attributs.ods"));
    QByteArray contenu =
        R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:spreadsheet>)"
        R"(<table:table table:name="M"><table:table-row><table:table-cell)";
    for (int i = 0; i < 150'000; ++i) contenu += " a" + QByteArray::number(i) + "=\"1\"";
    contenu += "/></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
    zipFile zip = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "content.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, contenu.constData(), unsigned(contenu.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    LectureFond lecture(chemin);
    if (!QTest::qWaitFor([&] { return lecture.finie(); }, 5000)) lecture.annuler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lecture.finie(); }, 5000));
    const ResultatLecture r = lecture.resultat();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.courbes.empty());
}

}  // namespace
