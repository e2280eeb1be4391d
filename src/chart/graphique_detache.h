#pragma once
// The detached chart: a maximised window "Condensateur" with a large copy of the main chart at
// 144 dots per inch (the visible curves, the model and its constructions, the E and tau value
// boxes, the hover read-out), drawn once when it opens and never updated. Several may be open;
// each is released with everything in it when the user closes it. Its tool bar saves the chart
// as PNG, SVG or PDF and copies it to the clipboard. UI thread only.

#include <QMainWindow>

#include "app/contexte.h"

class QAction;
class QCustomPlot;

class FenetreDetachee : public QMainWindow {
    Q_OBJECT
public:
    explicit FenetreDetachee(Contexte& ctx);

    // Asks for a file name and saves the chart there; a failed save shows an error box.
    void enregistrer_image();
    // Saves the chart into `fichier`, in the format of its extension (svg, pdf, or any picture
    // format Qt writes; png when the extension is unknown). False when nothing could be written.
    bool enregistrer_image_sous(const QString& fichier);
    // Puts the chart on the clipboard as a picture.
    void copier_image();

    QCustomPlot* graphique = nullptr;  // fig_grand's plotting area ax_grand
    QAction* action_enregistrer = nullptr;
    QAction* action_copier = nullptr;

private:
    Contexte& ctx_;
};

// Opens a new detached window drawn from the record and the main chart's current axes, shows it
// maximised and returns it (it deletes itself when closed).
FenetreDetachee* detacher_graphique(Contexte& ctx);

// Fills in ctx.r.detacher_graphique.
void installer_graphique_detache(Contexte& ctx);
