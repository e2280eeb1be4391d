// Entry point: reads the command line, prepares the process, runs the application.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "ui/fenetre_principale.h"
#include "ui/ressources.h"

#ifndef TAUVOLT_VERSION
#define TAUVOLT_VERSION "1.0"
#endif

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Help, version and refused options are answered before any window system is needed.
    const OptionsLigneCommande premiere_lecture = lire_arguments(arguments);
    if (premiere_lecture.erreur.isEmpty() && !premiere_lecture.aide && premiere_lecture.version) {
        fputs("Tauvolt " TAUVOLT_VERSION "\n", stdout);
        return 0;
    }
    if (premiere_lecture.aide || !premiere_lecture.erreur.isEmpty()) {
        if (!premiere_lecture.erreur.isEmpty())
            fprintf(stderr, "tauvolt : option inconnue : %s\n", qPrintable(premiere_lecture.erreur));
        fputs(qPrintable(texte_aide()), premiere_lecture.aide ? stdout : stderr);
        return premiere_lecture.aide ? 0 : 2;
    }

    preparer_processus();
    QApplication qapp(argc, argv);
    // The toolkit's own reading of the command line keeps every character of a file name: on
    // Windows argv holds only the ANSI code page's rendering of an accented path.
    const OptionsLigneCommande options = lire_arguments(QCoreApplication::arguments());
    // The names the desktop knows the program by: the window manager groups its windows under the
    // installed desktop entry and its icon (Wayland app id, X11 WM_CLASS "Tauvolt").
    QApplication::setApplicationName(QStringLiteral("Tauvolt"));
    QApplication::setOrganizationName(QStringLiteral("Tauvolt"));
    QApplication::setApplicationVersion(QStringLiteral(TAUVOLT_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.tauvolt.Tauvolt"));
    charger_traductions();
    try {
        Application app(options);
        // With TAUVOLT_TRACES set, one console line once the main window is up, so that scripts
        // (the package check) wait for it instead of guessing a start-up time.
        if (qEnvironmentVariableIsSet("TAUVOLT_TRACES"))
            QTimer::singleShot(0, &qapp, [&app] {
                if (app.contexte().root && app.contexte().root->isVisible())
                    fprintf(stderr, "tauvolt : fenêtre principale affichée\n");
            });
        return app.executer();
    } catch (const ErreurRessource& e) {
        // On the console first: the message box waits for a click that a script never gives.
        fprintf(stderr, "tauvolt : %s\n", e.what());
        QMessageBox::critical(nullptr, QStringLiteral("Tauvolt"),
                              QStringLiteral("Fichier introuvable ou illisible : %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}
