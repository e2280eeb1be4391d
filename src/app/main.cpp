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
    const OptionsLigneCommande options = lire_arguments(arguments);
    if (options.aide || !options.erreur.isEmpty()) {
        if (!options.erreur.isEmpty()) fprintf(stderr, "tauvolt : option inconnue : %s\n", qPrintable(options.erreur));
        fputs(qPrintable(texte_aide()), options.aide ? stdout : stderr);
        return options.aide ? 0 : 2;
    }

    preparer_processus();
    QApplication qapp(argc, argv);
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
