#pragma once
// The detached chart: a maximised window "Condensateur" with a large copy of the main chart at
// 144 dots per inch (the visible curves, the model and its constructions, the E and tau value
// boxes, the hover read-out), drawn when it opens. Several may be open; each is released with
// everything in it when the user closes it. Its tool bar saves the chart as PNG, SVG or PDF,
// copies it to the clipboard, prints it, shows two measuring cursors, returns to the first view
// after a zoom or a pan (chart/curseurs.h, chart/navigation.h), and models the active curve
// between the cursors or over its whole length again (through the model's interface, core/modele.h):
// the window then draws its model and the range afresh; nothing else changes it once drawn.
// While a model is shown, two more tools read τ as in class (chart/outils_detache.cpp): the
// tangent at any point of the curve ("Tangente", chart/tangente.h) and the logarithm view ("ln",
// chart/vue_logarithme.h), which takes the chart's place while it is on and is printed after it.
// UI thread only.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "core/contexte.h"
#include "core/ecriture_fichier.h"

class Curseurs;
class EtiquettesDetache;
class InfoGraphique;
class Navigation;
class OutilTangente;
class VueLogarithme;
class QAction;
class QCPAbstractItem;
class QCPAbstractPlottable;
class QCPGraph;
class QCPItemLine;
class QCustomPlot;
class QPainter;
class QPrintDialog;
class QPrinter;

class FenetreDetachee : public QMainWindow {
    Q_OBJECT
public:
    explicit FenetreDetachee(Contexte& ctx);
    ~FenetreDetachee() override;

    // Asks for a file name and saves the chart there; a failed save shows an error box.
    void enregistrer_image();
    // Saves the chart into `fichier`, in the format of its extension (svg, pdf, or any picture
    // format Qt writes; png when the extension is unknown). False when nothing could be written.
    ResultatEcriture enregistrer_image_sous(const QString& fichier);
    // The file an image save writes: `fichier`, with ".png" added when its suffix names no format.
    static QString nom_image(const QString& fichier);
    // Puts the chart on the clipboard as a picture.
    void copier_image();

    // Opens the standard print dialog, window-modal, and prints once it is accepted. It returns
    // at once: no nested event loop runs under the caller, and closing the window meanwhile
    // closes the dialog with it.
    void imprimer();
    // Prints the chart on one landscape page of `imprimante`, at its resolution, as shown (the
    // hover read-out apart). False when the printer cannot be opened.
    bool imprimer_sur(QPrinter& imprimante);

    // The record's model of the active curve fitted between the cursors A and B, or over the
    // whole curve, then this window's model drawn again. The fit's failure warning may open, so
    // the actions post them to the event loop.
    void modeliser_entre_curseurs();
    void modeliser_toute_la_courbe();
    // Replaces the model and the range drawn in this window with the record's, as
    // detacher_graphique placed them, keeping the view (zoom, pan) and the cursors.
    void redessiner_modelisation();

    // The printer of the last print dialog, kept while the dialog is open.
    QPrinter* imprimante() const { return imprimante_.get(); }

    // The tangent tool and the logarithm view on or off (the "Tangente" and "ln" actions).
    void afficher_tangente(bool oui);
    void afficher_logarithme(bool oui);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    friend FenetreDetachee* detacher_graphique(Contexte& ctx);

    // Makes the texts' placement, the cursors and the zoom and pan once the chart is drawn.
    void installer_outils(int courbe_active);
    // Draws the record's model into the plot and keeps what it drew, so that it can be replaced
    // alone and its lines kept clear of by the texts.
    void tracer_modele();
    std::vector<QCPItemLine*> lignes_modele() const;  // the model's lines among what it drew
    // The tangent tool over the active curve, and the tools' actions offered when a model shows.
    void installer_tangente(int courbe_active);
    void offrir_outils_modele();
    // ← and →: the tangent's point when it was the last chosen, else the selected cursor.
    void deplacer_fleche(int pas);
    // Prints the logarithm view on a page of its own, after the chart's.
    bool imprimer_logarithme(QPrinter& imprimante, QPainter& peintre);
    // The lines the tools add under the printed chart: the tangent's reading, the logarithm's result.
    QStringList lignes_outils() const;

    // The plot and the tools, each named after its member (tests find them by that name, the
    // plot by "ax_grand").
    QCustomPlot* graphique = nullptr;  // fig_grand's plotting area ax_grand
    Curseurs* curseurs = nullptr;      // children of graphique
    Navigation* navigation = nullptr;
    EtiquettesDetache* etiquettes = nullptr;
    InfoGraphique* info = nullptr;  // the hover read-out ("info_graphique")
    QAction* action_enregistrer = nullptr;
    QAction* action_copier = nullptr;
    QAction* action_imprimer = nullptr;
    QAction* action_curseurs = nullptr;  // checkable
    QAction* action_vue_ensemble = nullptr;
    QAction* action_modeliser_plage = nullptr;  // "Modéliser entre A et B", enabled with the cursors shown
    QAction* action_modeliser_tout = nullptr;   // "Modéliser toute la courbe"
    QAction* action_zoom_avant = nullptr;
    QAction* action_zoom_arriere = nullptr;
    QAction* action_tangente = nullptr;    // checkable, "Tangente"
    QAction* action_logarithme = nullptr;  // checkable, "ln"
    OutilTangente* tangente = nullptr;     // child of graphique
    VueLogarithme* vue_logarithme = nullptr;  // made when first shown; child of this window
    bool tangente_choisie_ = false;  // the arrows move the tangent's point, not a cursor

    std::array<QCPGraph*, 2> courbes_{};  // the graphs of curves 1 and 2, when drawn
    // What the model's drawing added to the plot.
    std::vector<QPointer<QCPAbstractPlottable>> modele_courbes_;
    std::vector<QPointer<QCPAbstractItem>> modele_elements_;

    Contexte& ctx_;
    std::unique_ptr<QPrinter> imprimante_;
    QPointer<QPrintDialog> dialogue_impression_;  // the print dialog while it is open
};

// Opens a new detached window drawn from the record and the main chart's current axes, shows it
// maximised and returns it (it deletes itself when closed).
FenetreDetachee* detacher_graphique(Contexte& ctx);
