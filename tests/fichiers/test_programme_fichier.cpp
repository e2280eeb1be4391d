// The whole program in-process, started as `tauvolt --port <pseudo-terminal> FILE.csv`: once the
// instrument has said "Ok", the curve read from the file is the one the clipboard export writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "commun/enfant.h"
#include "commun/faux_dialogues.h"
#include "export/export.h"
#include "ui/fenetre_principale.h"

namespace {

// The instrument is played by the test itself, through one end of a pair of linked
// pseudo-terminals, while the program opens the other end as its port.
TEST(ProgrammeFichier, TheCommandLineFileGoesToTheClipboard) {
    QTemporaryDir dossier;
    const QString cote_programme = dossier.filePath("programme"), cote_instrument = dossier.filePath("instrument");
    QProcess socat;
    // socat passes bytes between the two terminals; raw mode without echo keeps them unaltered.
    socat.start("socat",
                {"-d", "-d", "pty,raw,echo=0,link=" + cote_programme, "pty,raw,echo=0,link=" + cote_instrument});
    ASSERT_TRUE(socat.waitForStarted(5000));
    // A started process has not necessarily created its links yet, so both are awaited before use.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(cote_programme) && QFileInfo::exists(cote_instrument); },
                                10000));
    // O_NOCTTY keeps this terminal from becoming the test process's controlling terminal.
    const int instrument = ::open(cote_instrument.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(instrument, 0);

    const QString csv = dossier.filePath("mesures.csv");
    {
        // The inner scope closes the file, flushing it to disk before the program reads it.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n3.0000000000000004;1e-05\r\n");
    }
    // Declared outside the next block so that it outlives the application, which is given its
    // address.
    FauxDialogues dialogues;
    {
        const OptionsLigneCommande o = lire_arguments({"tauvolt", "--port", cote_programme, csv});
        ASSERT_TRUE(o.erreur.isEmpty());
        Application app(o, &dialogues, QSize(1920, 1080));
        Contexte& ctx = app.contexte();
        ctx.root->show();
        // Nothing has been written by the instrument yet, so the file's curve must load without
        // waiting for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ctx.etat.mesure_temps1.empty(); }, 10000));
        EXPECT_TRUE(enfant<BoutonPression>(*ctx.root, "btn_exporter_actif")->isVisible());

        const QByteArray pret = "Arduino voltmetre\r\nOk\r\n";
        ASSERT_EQ(::write(instrument, pret.constData(), size_t(pret.size())), pret.size());
        // The acquisition button becoming visible shows that the "Ok" line was received and
        // handled.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return enfant<QPushButton>(*ctx.root, "btn_acquisition_actif")->isVisible(); }, 10000));

        QMenu* menu = menu_context_exporter(
            ctx, enfant<BoutonPression>(*ctx.root, "btn_exporter_actif")->mapToGlobal(QPoint(5, 5)));
        menu->actions().at(0)->trigger();  // "Vers le presse-papiers", run from the event loop
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogues.texte_presse_papiers.isEmpty(); }, 10000));
        // The 17-digit time must survive intact, with a comma as its decimal mark.
        EXPECT_EQ(dialogues.texte_presse_papiers, "temps\tTension\n0,0\t0,12\n1,5\t4,98\n3,0000000000000004\t1e-05\n");
        EXPECT_TRUE(dialogues.messages.empty());
        app.quitter();
    }
    ::close(instrument);
    // Stopped only after the application is destroyed, so its port exists until the end.
    socat.terminate();
    socat.waitForFinished(5000);
}

}  // namespace
