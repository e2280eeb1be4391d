// Entry point: reads the command line, prepares the process, runs the application.
#include "app/application.h"
#include "ui/ressources.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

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
    charger_traductions();
    try {
        Application app(options);
        return app.executer();
    } catch (const ErreurRessource& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tauvolt"),
                              QStringLiteral("Fichier introuvable ou illisible : %1").arg(QString::fromUtf8(e.what())));
        fprintf(stderr, "tauvolt : %s\n", e.what());
        return 1;
    }
}
