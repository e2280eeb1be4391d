// The detached chart's tools that read τ from the shown model: the tangent at any point and the
// logarithm view (chart/graphique_detache.h). UI thread only.

#include <qcustomplot.h>

#include <QCloseEvent>
#include <QPrinter>
#include <cmath>

#include "chart/curseurs.h"
#include "chart/etiquettes_detache.h"
#include "chart/graphique_detache.h"
#include "chart/impression.h"
#include "chart/tangente.h"
#include "chart/vue_logarithme.h"

namespace {
constexpr double ppp = 144;  // the detached chart's pixels per inch
}  // namespace

void FenetreDetachee::installer_tangente(int courbe_active) {
    QCPGraph* courbe = courbes_[static_cast<std::size_t>(courbe_active == 2 ? 1 : 0)];
    const double pas = graphique->xAxis->range().size() / 200;
    tangente = new OutilTangente(
        graphique, courbe,
        [this](double t, double u) { return ctx_.modele ? ctx_.modele->tangente(t, u) : LectureTangente{}; }, ppp, pas);
    etiquettes->suivre_tangente(tangente);
    // The texts make room at each move; a drag or a key on the point makes the arrows its own.
    connect(tangente, &OutilTangente::deplace, etiquettes, &EtiquettesDetache::disposer_curseurs);
    connect(tangente, &OutilTangente::saisi, this, [this] { tangente_choisie_ = true; });
    offrir_outils_modele();
}

void FenetreDetachee::offrir_outils_modele() {
    const bool modele = ctx_.etat.affichage_modelisation && !ctx_.etat.x_modelisation.empty();
    action_tangente->setEnabled(modele);
    action_logarithme->setEnabled(modele);
    if (!modele) {
        action_tangente->setChecked(false);
        action_logarithme->setChecked(false);
        return;
    }
    // A model fitted anew (a range, the whole curve): the tools follow it.
    if (tangente && tangente->visible()) tangente->placer_au_temps(tangente->lecture().t);
    if (vue_logarithme && action_logarithme->isChecked()) vue_logarithme->dessiner(ctx_.modele);
}

void FenetreDetachee::afficher_tangente(bool oui) {
    if (!tangente) return;
    // One τ after the origin, where the textbook draws it, when that shows; else mid-view.
    const QCPRange x = graphique->xAxis->range();
    const double t0 = std::isfinite(ctx_.etat.t0) ? ctx_.etat.t0 : 0;
    double t = t0 + ctx_.etat.tau;
    if (!(t >= x.lower && t <= x.upper)) t = x.center();
    tangente->afficher(oui, t);
    tangente_choisie_ = oui;
    graphique->replot(QCustomPlot::rpQueuedReplot);
}

void FenetreDetachee::deplacer_fleche(int pas) {
    if (vue_logarithme && action_logarithme->isChecked()) return;
    const bool curseurs_la = curseurs && curseurs->visibles();
    if (tangente && tangente->visible() && (tangente_choisie_ || !curseurs_la))
        tangente->deplacer_d_un_point(pas);
    else if (curseurs_la)
        curseurs->deplacer_d_un_point(pas);
}

void FenetreDetachee::afficher_logarithme(bool oui) {
    const bool avant = vue_logarithme && centralWidget() == vue_logarithme;
    if (oui == avant) return;
    if (oui) {
        if (!vue_logarithme) vue_logarithme = new VueLogarithme(this, ppp);
        vue_logarithme->dessiner(ctx_.modele);
        // The chart stays this window's, hidden, with its view and its tools, until the view goes.
        QWidget* chart = takeCentralWidget();
        chart->setParent(this);
        chart->hide();
        setCentralWidget(vue_logarithme);
        vue_logarithme->show();
    } else {
        QWidget* vue = takeCentralWidget();
        vue->setParent(this);
        vue->hide();
        setCentralWidget(graphique);
        graphique->show();
    }
    if (ctx_.modele) ctx_.modele->montrer_logarithme(oui);
}

void FenetreDetachee::closeEvent(QCloseEvent* e) {
    // The dialog and the workbook no longer count this window's logarithm view.
    if (action_logarithme->isChecked()) action_logarithme->setChecked(false);
    QMainWindow::closeEvent(e);
}

QStringList FenetreDetachee::lignes_outils() const {
    QStringList lignes;
    if (tangente && tangente->visible() && tangente->lecture().valide)
        lignes << tangente->texte_lecture().split(QLatin1Char('\n')).join(QStringLiteral(" ; "));
    if (vue_logarithme && action_logarithme->isChecked()) lignes << vue_logarithme->lignes();
    return lignes;
}

bool FenetreDetachee::imprimer_logarithme(QPrinter& imprimante, QPainter& peintre) {
    if (!vue_logarithme || !action_logarithme->isChecked()) return true;
    peintre.resetTransform();
    if (!imprimante.newPage()) return false;
    const QRectF page = mettre_en_page_impression(
        peintre, QRectF(QPointF(0, 0), imprimante.pageRect(QPrinter::DevicePixel).size()),
        entete_impression(ctx_.etat.titre_graphique, QDateTime::currentDateTime()), vue_logarithme->lignes());
    const int largeur = vue_logarithme->width(), hauteur = vue_logarithme->height();
    const double echelle = std::min(page.width() / largeur, page.height() / hauteur);
    peintre.translate(page.x() + (page.width() - largeur * echelle) / 2,
                      page.y() + (page.height() - hauteur * echelle) / 2);
    peintre.scale(echelle, echelle);
    vue_logarithme->toPainter(static_cast<QCPPainter*>(&peintre), largeur, hauteur);
    return true;
}
