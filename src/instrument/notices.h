#pragma once
// The instrument link's windows: the reconnection notice `pb_connexion` and the initialisation
// notice `dial_init`, each with room for a diagnosis (what is wrong and what to do) and its
// "Programmer la carte" button. They show what the link reports and run the link's routines;
// they decide nothing. Fonts and images come from the main window's resources. UI thread only.

#include <QFrame>
#include <functional>
#include <vector>

#include "instrument/diagnostic.h"

class QLabel;
class QPushButton;
class QWidget;
struct Ressources;

// What the notices' buttons run, each from the event loop once the click has been handled (the
// routine may destroy the notice). An empty action leaves its button out.
struct ActionsNotice {
    std::function<void()> quitter;        // "Quitter": ends the program
    std::function<void()> demonstration;  // "Démonstration": the virtual instrument in the board's place
    std::function<void()> sans_carte;     // "Travailler sans la carte": the window works on files meanwhile
    std::function<void()> choisir_port;   // "Choisir le port…": the port chooser
    std::function<void()> programmer;     // "Programmer la carte": for the port the diagnosis names
};

// A notice window: frameless, a 3-pixel ridge border, transient for the main window and above it,
// holding the main window's input while it is up (its close request still asks the quit question).
class Notice : public QFrame {
    Q_OBJECT
public:
    // The explanation under the notice's own text, and "Programmer la carte" beside it when the
    // diagnosis names a board to program; an empty diagnosis takes both away. The notice grows to
    // hold them and stays centred.
    void montrer_diagnostic(const Diagnostic& d);

protected:
    Notice(QWidget& root, const Ressources& res, QSize taille);
    // Once the content is laid out: the diagnosis' row (its explanation and button) and the other
    // widgets shown only with a diagnosis start hidden; the notice is centred and shown.
    void finir(QWidget* rangee, QLabel* explication, QPushButton* programmer, std::vector<QWidget*> autres);

private:
    QSize taille_;
    QLabel* explication_ = nullptr;
    QPushButton* programmer_ = nullptr;
    std::vector<QWidget*> avec_diagnostic_;
};

class NoticeConnexion : public Notice {
    Q_OBJECT
public:
    NoticeConnexion(QWidget& root, const Ressources& res, ActionsNotice actions);
};

class NoticeInitialisation : public Notice {
    Q_OBJECT
public:
    NoticeInitialisation(QWidget& root, const Ressources& res, ActionsNotice actions);
};

// Build, centre and show the notices; the caller owns them (children of `root`).
NoticeConnexion* construire_pb_connexion(QWidget& root, const Ressources& res, ActionsNotice actions);
NoticeInitialisation* construire_dial_init(QWidget& root, const Ressources& res, ActionsNotice actions = {});
