#pragma once
// The instrument link's windows: the reconnection notice `pb_connexion`, the initialisation
// notice `dial_init`, and the dashboard buttons that the end of the initialisation enables.
// Fonts and images come from the main window's resources. UI thread only.

#include <functional>

class FenetrePrincipale;
class QObject;

// Builds, centres and shows the reconnection notice, transient for `root` and on top. While it is up
// the main window takes no input, but its close request still asks the quit question; a close
// request on the notice itself does the same.
// Its "Quitter" button runs `quitter`; its "Démonstration" button runs `demonstration`, which puts
// the virtual instrument in the missing board's place; its "Travailler sans la carte" button runs
// `sans_carte`, which removes the notice and lets the main window work on files while the search
// goes on. Each runs from the event loop, once the click has been handled. The caller owns the
// window (a child of `root`).
QObject* construire_pb_connexion(FenetrePrincipale& root, std::function<void()> quitter,
                                 std::function<void()> demonstration = {}, std::function<void()> sans_carte = {});

// Builds, centres and shows the initialisation notice, transient for `root` and on top, holding the
// main window's input in the same way.
QObject* construire_dial_init(FenetrePrincipale& root);
