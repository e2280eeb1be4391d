#pragma once
// The main chart `legraphique`: a QCustomPlot in the white area of the main window (canvas_medias),
// rebuilt from the state record by every redraw (affiche_graphique), which it only reads, with the
// refit of both axes between recordings (kept in the record by the acquisition, which asks for the
// redraws), the model drawn through the model's interface (ctx.modele), the hover read-out and the
// click connection `cid` that opens the detached chart. UI thread only.

#include <QMetaObject>
#include <QObject>
#include <array>
#include <vector>

#include "core/contexte.h"

class InfoGraphique;
class QCPGraph;
class QCPTextElement;

// The chart's own objects, made once by installer_graphique and reused by every redraw. A child
// of the plot, so it goes with it; ctx.graphique points to it.
class GraphiquePrincipal : public QObject {
    Q_OBJECT
public:
    explicit GraphiquePrincipal(QCustomPlot* plot);

    QCustomPlot* plot() const { return plot_; }
    InfoGraphique* info() const { return info_; }  // the hover read-out, a child of the plot
    QCPGraph* courbe(int numero) const { return traces_[numero == 1 ? 0 : 1].graphe; }
    void poser_courbes(QCPGraph* courbe1, QCPGraph* courbe2);
    QCPTextElement* titre() const { return titre_; }  // the title row above the plotting area
    void poser_titre(QCPTextElement* titre) { titre_ = titre; }

    // Hands curve `numero` (1 or 2) to its graph: the whole series, or, when `apres_echantillon`,
    // only the points the series gained at its end since the last redraw.
    void dessiner_courbe(int numero, bool affichee, const std::vector<double>& temps,
                         const std::vector<double>& tensions, bool croix, bool apres_echantillon);

    QMetaObject::Connection cid;

signals:
    // The chart was clicked between recordings: the detached chart is asked for (start-up connects it).
    void detacher_graphique();

private:
    // A graph, and whether the points the last redraw gave it came in time order (QCustomPlot
    // sorted them otherwise, so its points no longer stand where they stand in the series).
    struct Trace {
        QCPGraph* graphe = nullptr;
        bool en_ordre = true;
    };

    QCustomPlot* plot_;
    InfoGraphique* info_;
    QCPTextElement* titre_ = nullptr;
    std::array<Trace, 2> traces_;
};

// Creates the chart (dim_grap_X × dim_grap_Y inches at 100 pixels per inch) as a child of
// ctx.root->zone_graphique() at (2, 8), stores it in ctx.legraphique and its objects in
// ctx.graphique, draws it once, connects `cid` and fixes the tight layout.
void installer_graphique(Contexte& ctx, double dim_grap_X, double dim_grap_Y);

// The redraw: the chart rebuilt from the record, every curve handed whole to its graph. Anything
// that changes the record other than a stored sample (options, eyes, erasing, a file, the model)
// ends with it.
void affiche_graphique(Contexte& ctx);

// The redraw that follows a stored sample, after which the active curve has only gained a point
// at its end since the last redraw (the recording's first stored sample, which replaces the curve,
// asks for affiche_graphique): each graph is handed only the points its curve gained.
void affiche_graphique_apres_echantillon(Contexte& ctx);

// The chart click connection `cid`: a mouse press on legraphique emits detacher_graphique.
// At most one connection exists; connecting twice keeps one.
void connecter_clic_graphique(Contexte& ctx);
void deconnecter_clic_graphique(Contexte& ctx);
bool clic_graphique_connecte(const Contexte& ctx);
