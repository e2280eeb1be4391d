#pragma once
// The two curve slots' own state: which eye each eye button shows, and the undo history of their
// points. Made once by installer_acquisition as a child of the main window and kept in
// Contexte::courbes; it turns a click on an eye button into masquer_oeil or afficher_oeil, and
// carries the acquisition's requests to the model (whose fields it never writes) and the instrument, which start-up connects.
// UI thread only.

#include <QObject>
#include <QPointer>
#include <array>

#include "acquisition/historique.h"
#include "core/contexte.h"

class FenetreTableau;

class EmplacementsCourbes : public QObject {
    Q_OBJECT
public:
    explicit EmplacementsCourbes(Contexte& ctx);

    // The eye of curve 1 and 2 is crossed: the curve is hidden and the button offers to show it.
    std::array<bool, 2> oeil_barre{false, false};
    // What the curves held before their latest changes (Ctrl+Z, Ctrl+Shift+Z).
    HistoriqueCourbes historique;
    // The "Tableau" window, once opened (acquisition/tableau_mesures.h); a child of the main window.
    QPointer<FenetreTableau> tableau;

signals:
    void cacher_dial_modelisation();  // the active curve lost its points, or a recording starts
    void modelisation();              // the active curve changed while its model is shown: fit it
    void enregistrement_arme();       // a recording starts: the switch is to be thrown
    void eteindre_modelisation();     // the active curve lost its points, or a recording starts: no model shown
    void oublier_plage();             // the active curve changed or another one became active: no fitted range

private:
    Contexte& ctx_;
};
