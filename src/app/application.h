#pragma once
// The program's start-up and shutdown: builds the state record, the main window, the chart, the
// dialogs and the instrument link in their fixed order, runs the event loop, and ends the program
// on every quit path (the quit question, the "Quitter" button of a notice) without leaving a
// thread running or a port open. A lost instrument does not end the program: the link searches again. Lives on the UI thread.

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/contexte.h"
#include "instrument/liaison_instrument.h"

class FermetureSousModale;
struct Ressources;

// Command-line options: the instrument's (--port NAME, --simulate) and the program's own. Without
// any, the program behaves as a plain start from the desktop.
struct OptionsLigneCommande : OptionsInstrument {
    bool aide = false;     // --help, -h
    bool version = false;  // --version, -v
    QStringList fichiers;  // measurement files to open into the curves
    QString erreur;        // an argument that could not be understood, or the two exclusive options
};

// Reads the command line (arguments[0] is the program). Unknown options and --port without its
// value are refused; "--" ends the options, so that a file whose name starts with "-" opens.

OptionsLigneCommande lire_arguments(const QStringList& arguments);
QString texte_aide();

// Before the QApplication exists: declares the process DPI-aware on Windows (SetProcessDpiAwareness
// of shcore, loaded at run time), and keeps Qt from scaling widget geometry, since the layout is in
// plain pixels and only font sizes follow the pixel density.
void preparer_processus();

// After the QApplication exists: the toolkit's own dialogs speak French.
void charger_traductions();

class Application {
public:
    // Runs the start-up sequence up to the event loop. `dialogues` replaces the real message boxes
    // (tests); `ecran` replaces the screen size read from the toolkit (tests).
    // Throws ErreurRessource when an image or icon cannot be read.
    Application(const OptionsLigneCommande& options, Dialogues* dialogues = nullptr,
                std::optional<QSize> ecran = std::nullopt);
    ~Application();

    // Shows the main window, runs the event loop, then closes the port if still open.
    int executer();

    // The quit question, then the shutdown; with unsaved curves it also offers to save them as a
    // workbook first, and quits once that is written.
    void fermer_fenetre();
    // The shutdown without the question: stop request, waits, port closed, main window destroyed.
    void quitter();

    bool termine() const { return termine_; }
    Contexte& contexte() { return ctx_; }
    LiaisonInstrument& liaison() { return *liaison_; }

    // Start-up values, kept for the run.
    double scale = 1;
    int largeur_ecran = 0, hauteur_ecran = 0;
    int w = 1024, h = 0, h_frame_centre = 0, margey = 0, pad_y = 0;
    double dim_grap_X = 9.3, dim_grap_Y = 0;
    double x = 0, y = 0;
    QString geometrie;  // "%dx%d+%d+%d" of the main window

private:
    Contexte ctx_;
    std::unique_ptr<Dialogues> dialogues_par_defaut_;
    std::unique_ptr<Ressources> ressources_;
    std::unique_ptr<LiaisonInstrument> liaison_;
    std::unique_ptr<FermetureSousModale> fermeture_sous_modale_;  // close requests under a modal box
    bool termine_ = false;
    bool question_ouverte_ = false;  // the quit question, or the save it offers, is up
};
