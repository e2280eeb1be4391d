#pragma once
// The two curve slots' own state: which eye each eye button shows, and the undo history of their
// points. Made once by
// installer_acquisition as a child of the main window and kept in Contexte::courbes; it turns a
// click on an eye button into masquer_oeil or afficher_oeil. UI thread only.

#include <QObject>
#include <array>

#include "acquisition/historique.h"
#include "core/contexte.h"

class EmplacementsCourbes : public QObject {
public:
    explicit EmplacementsCourbes(Contexte& ctx);

    // The eye of curve 1 and 2 is crossed: the curve is hidden and the button offers to show it.
    std::array<bool, 2> oeil_barre{false, false};
    // What the curves held before their latest changes (Ctrl+Z, Ctrl+Shift+Z).
    HistoriqueCourbes historique;

private:
    Contexte& ctx_;
};
