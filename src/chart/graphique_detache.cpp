#include "chart/graphique_detache.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#ifdef TAUVOLT_SVG
#include <QSvgGenerator>
#endif
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/differer.h"
#include "core/dossiers.h"
#include "core/ecriture_fichier.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "chart/axes.h"
#include "chart/curseurs.h"
#include "chart/etiquettes_detache.h"
#include "chart/impression.h"
#include "chart/info_graphique.h"
#include "chart/navigation.h"
#include "chart/style_axes.h"
#include "ui/fenetre_principale.h"
#include "ui/ressources.h"

namespace {

constexpr double ppp = 144;  // pixels per inch of the detached chart

double px(double points) { return points * ppp / 72.0; }
int px_entier(double points) { return std::max(1, static_cast<int>(std::lround(px(points)))); }

QFont police(double points, bool gras) { return police_graphique(ppp, points, gras); }

QCPGraph* dessiner_courbe(QCustomPlot* plot, const std::vector<double>& temps, const std::vector<double>& tensions,
                          const QColor& couleur, bool croix) {
    QCPGraph* g = plot->addGraph();
    g->setPen(QPen(couleur, px(1.5)));
    g->setSelectable(QCP::stNone);
    const auto n = static_cast<qsizetype>(std::min(temps.size(), tensions.size()));
    QVector<double> cles(temps.begin(), temps.begin() + n), valeurs(tensions.begin(), tensions.begin() + n);
    g->setData(cles, valeurs, std::is_sorted(cles.cbegin(), cles.cend()));
    if (croix) {
        g->setLineStyle(QCPGraph::lsNone);
        // Marker area of 100 square points: a plus 10 points across, drawn 1.5 points thick.
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssPlus, QPen(couleur, px(1.5)), Qt::NoBrush, px(10)));
    } else {
        g->setLineStyle(QCPGraph::lsLine);
    }
    return g;
}

const QString titre_enregistrer = QStringLiteral("Enregistrer l'image");

// The record's model, when shown, placed from the main chart's axes as its last redraw left them
// (the detached chart's own voltage axis may differ), with the last fit.
void tracer_modelisation(Contexte& ctx, QCustomPlot* plot) {
    const EtatApplication& e = ctx.etat;
    if (!e.affichage_modelisation || e.x_modelisation.empty()) return;
    const double ymax_axe = ctx.legraphique ? ctx.legraphique->yAxis->range().upper : plot->yAxis->range().upper;
    const double xmax_axe = ctx.legraphique ? ctx.legraphique->xAxis->range().upper : plot->xAxis->range().upper;
    if (ctx.modele) ctx.modele->trace_modelisation(plot, Vue::Detachee, ymax_axe, xmax_axe);
}

#ifdef TAUVOLT_SVG
ResultatEcriture enregistrer_svg(QCustomPlot* plot, const QString& fichier) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&tampon);
        svg.setSize(plot->size());
        svg.setViewBox(QRect(QPoint(0, 0), plot->size()));
        svg.setTitle(QStringLiteral("Condensateur"));
        QCPPainter peintre;
        if (!peintre.begin(&svg)) return ResultatEcriture{ResultatEcriture::Cause::autre, QString()};
        plot->toPainter(&peintre, plot->width(), plot->height());
        peintre.end();
    }
    return ecrire_fichier(fichier, tampon.data());
}
#endif

// Qt's PDF writer does not report a failed write: a whole document ends with its end-of-file mark.
bool pdf_complet(const QByteArray& ecrit) { return ecrit.startsWith("%PDF") && ecrit.right(16).contains("%%EOF"); }

}  // namespace

FenetreDetachee::FenetreDetachee(Contexte& ctx) : QMainWindow(nullptr), ctx_(ctx) {
    setObjectName(QStringLiteral("fig_grand"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Condensateur"));
    // The main window's icon, shared: a QIcon loaded afresh for each window would leave the
    // pixmaps that the window system asks of it in Qt's pixmap cache under keys that no later
    // window reuses, some 270 KB a window.
    if (ctx.root && !ctx.root->windowIcon().isNull()) {
        setWindowIcon(ctx.root->windowIcon());
    } else {
        try {
            setWindowIcon(Ressources::icone(QStringLiteral("logo.ico")));
        } catch (const ErreurRessource&) {
            // The window is usable without its icon.
        }
    }
    // Cover the screen's available area before maximising, so the window fills the screen even
    // where no window manager carries out the maximise request.
    QScreen* ecran = ctx.root ? ctx.root->screen() : QGuiApplication::primaryScreen();
    if (ecran)
        setGeometry(ecran->availableGeometry());
    else
        resize(1280, 800);

    graphique = new QCustomPlot(this);
    graphique->setObjectName(QStringLiteral("ax_grand"));
    // QCustomPlot keeps its top layer, "overlay", on a paint buffer of its own (a plot-sized image,
    // cleared at every replot) for the selection rectangle, which this chart never draws.
    graphique->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    graphique->setLocale(QLocale::c());
    graphique->setBackground(Qt::white);
    setCentralWidget(graphique);

    auto* barre = addToolBar(QStringLiteral("Image"));
    barre->setObjectName(QStringLiteral("barre_image"));
    barre->setMovable(false);
    // The save dialog opens from the event loop, once the tool button's own handler has returned.
    action_enregistrer =
        barre->addAction(titre_enregistrer, this, [this] { differer(this, [this] { enregistrer_image(); }); });
    action_enregistrer->setObjectName(QStringLiteral("action_enregistrer"));
    action_copier = barre->addAction(QStringLiteral("Copier l'image"), this, [this] { copier_image(); });
    action_copier->setObjectName(QStringLiteral("action_copier"));
    action_enregistrer->setShortcut(QKeySequence::Save);
    action_enregistrer->setToolTip(QStringLiteral("Enregistrer l'image (Ctrl+S)"));
    action_copier->setShortcut(QKeySequence::Copy);
    action_copier->setToolTip(QStringLiteral("Copier l'image (Ctrl+C)"));

    // The print dialog opens from the event loop, once the action's own handler has returned.
    action_imprimer = barre->addAction(QStringLiteral("Imprimer"), this, [this] {
        QMetaObject::invokeMethod(this, &FenetreDetachee::imprimer, Qt::QueuedConnection);
    });
    action_imprimer->setObjectName(QStringLiteral("action_imprimer"));
    action_imprimer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    action_imprimer->setToolTip(QStringLiteral("Imprimer (Ctrl+P)"));
    barre->addSeparator();

    action_curseurs = barre->addAction(QStringLiteral("Curseurs"));
    action_curseurs->setObjectName(QStringLiteral("action_curseurs"));
    action_curseurs->setCheckable(true);
    action_curseurs->setShortcut(QKeySequence(Qt::Key_C));
    action_curseurs->setToolTip(
        QStringLiteral("Curseurs (C)\nDeux curseurs A et B, à glisser avec la souris\n"
                       "A ou B : choisir un curseur ; ← → : le déplacer d'un point"));
    connect(action_curseurs, &QAction::toggled, this, [this](bool oui) {
        if (curseurs) curseurs->afficher(oui);
        action_modeliser_plage->setEnabled(oui && curseurs);
        if (oui) tangente_choisie_ = false;
    });
    action_tangente = barre->addAction(QStringLiteral("Tangente"));
    action_tangente->setObjectName(QStringLiteral("action_tangente"));
    action_tangente->setCheckable(true);
    action_tangente->setEnabled(false);
    action_tangente->setShortcut(QKeySequence(Qt::Key_T));
    action_tangente->setToolTip(
        QStringLiteral("Tangente (T)\nLa tangente au modèle en un point de la courbe, à glisser avec la souris\n"
                       "← → : déplacer le point ; elle rencontre l'asymptote τ plus tard"));
    connect(action_tangente, &QAction::toggled, this, &FenetreDetachee::afficher_tangente);

    action_vue_ensemble = barre->addAction(QStringLiteral("Vue d'ensemble"), this, [this] {
        if (navigation) navigation->vue_d_ensemble();
    });
    action_vue_ensemble->setObjectName(QStringLiteral("action_vue_ensemble"));
    action_vue_ensemble->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    action_vue_ensemble->setToolTip(
        QStringLiteral("Vue d'ensemble (Ctrl+0)\nZoom : molette, Ctrl+plus, Ctrl+moins\n"
                       "Déplacer la vue : glisser avec le bouton gauche"));
    barre->addSeparator();

    // The fit may fail and warn: it runs from the event loop, once the action's handler has returned.
    action_modeliser_plage = barre->addAction(QStringLiteral("Modéliser entre A et B"), this,
                                              [this] { differer(this, [this] { modeliser_entre_curseurs(); }); });
    action_modeliser_plage->setObjectName(QStringLiteral("action_modeliser_plage"));
    action_modeliser_plage->setShortcut(QKeySequence(Qt::Key_M));
    action_modeliser_plage->setToolTip(
        QStringLiteral("Modéliser entre A et B (M)\nAjuste le modèle aux seuls points situés entre les deux curseurs"));
    action_modeliser_plage->setEnabled(false);
    action_modeliser_tout = barre->addAction(QStringLiteral("Modéliser toute la courbe"), this,
                                             [this] { differer(this, [this] { modeliser_toute_la_courbe(); }); });
    action_modeliser_tout->setObjectName(QStringLiteral("action_modeliser_tout"));
    action_modeliser_tout->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_M));
    action_modeliser_tout->setToolTip(
        QStringLiteral("Modéliser toute la courbe (Maj+M)\nAjuste de nouveau le modèle à tous les points"));
    action_logarithme = barre->addAction(QStringLiteral("ln"));
    action_logarithme->setObjectName(QStringLiteral("action_logarithme"));
    action_logarithme->setCheckable(true);
    action_logarithme->setEnabled(false);
    action_logarithme->setShortcut(QKeySequence(Qt::Key_L));
    action_logarithme->setToolTip(
        QStringLiteral("Méthode du logarithme (L)\nln(E − u) ou ln(u) en fonction du temps, sa droite et τ"));
    connect(action_logarithme, &QAction::toggled, this, &FenetreDetachee::afficher_logarithme);

    // Zoom and cursor keys have no button: they act anywhere in the window.
    auto clavier = [this](const char* nom, QList<QKeySequence> touches, auto faire) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(nom));
        a->setShortcuts(touches);
        connect(a, &QAction::triggered, this, faire);
        addAction(a);
        return a;
    };
    // Plus needs Shift on many keyboards: Ctrl+= and the keypad's plus do the same.
    action_zoom_avant = clavier("action_zoom_avant",
                                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                 QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)),
                                 QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
                                [this] {
                                    if (navigation) navigation->zoom_avant();
                                });
    action_zoom_arriere =
        clavier("action_zoom_arriere",
                {QKeySequence(Qt::CTRL | Qt::Key_Minus),
                 QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)),
                 QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
                [this] {
                    if (navigation) navigation->zoom_arriere();
                });
    auto sur_curseurs = [this](auto faire) {
        return [this, faire] {
            if (curseurs && curseurs->visibles()) faire(*curseurs);
        };
    };
    clavier("action_curseur_gauche", {QKeySequence(Qt::Key_Left)}, [this] { deplacer_fleche(-1); });
    clavier("action_curseur_droite", {QKeySequence(Qt::Key_Right)}, [this] { deplacer_fleche(1); });
    // Escape closes the window, as it would a picture viewer's.
    clavier("action_fermer", {QKeySequence(Qt::Key_Escape)}, [this] { close(); });
    clavier("action_curseur_a", {QKeySequence(Qt::Key_A)}, sur_curseurs([this](Curseurs& c) {
                tangente_choisie_ = false;
                c.selectionner(0);
            }));
    clavier("action_curseur_b", {QKeySequence(Qt::Key_B)}, sur_curseurs([this](Curseurs& c) {
                tangente_choisie_ = false;
                c.selectionner(1);
            }));
}

FenetreDetachee::~FenetreDetachee() {
#if defined(__GLIBC__)
    // The chart's full-screen paint buffers (a few of 8 MB each) go with the window. glibc keeps
    // such freed blocks in its heap once it has raised its mmap threshold, so the process would
    // stay some 30 MB larger after the first chart is closed: give the free pages back once the
    // children are gone.
    QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
#endif
}

void FenetreDetachee::installer_outils(int courbe_active) {
    etiquettes = new EtiquettesDetache(graphique, ppp);
    curseurs = new Curseurs(graphique, courbes_, courbe_active, ppp);
    etiquettes->suivre_curseurs(curseurs);
    connect(curseurs, &Curseurs::deplaces, etiquettes, &EtiquettesDetache::disposer_curseurs);
    etiquettes->suivre_modele(lignes_modele());
    navigation = new Navigation(graphique, curseurs, info);
    // After the navigation: its mouse filter then comes second to the tangent's.
    installer_tangente(courbe_active);
}

void FenetreDetachee::tracer_modele() {
    for (const auto& c : modele_courbes_)
        if (c) graphique->removePlottable(c);
    for (const auto& e : modele_elements_)
        if (e) graphique->removeItem(e);
    modele_courbes_.clear();
    modele_elements_.clear();
    // The plot appends what is added to it: the model is what follows the counts taken before.
    const int courbes_avant = graphique->plottableCount(), elements_avant = graphique->itemCount();
    tracer_modelisation(ctx_, graphique);
    for (int i = courbes_avant; i < graphique->plottableCount(); ++i) modele_courbes_.emplace_back(graphique->plottable(i));
    for (int i = elements_avant; i < graphique->itemCount(); ++i) modele_elements_.emplace_back(graphique->item(i));
    if (etiquettes) etiquettes->suivre_modele(lignes_modele());
}

std::vector<QCPItemLine*> FenetreDetachee::lignes_modele() const {
    std::vector<QCPItemLine*> lignes;
    for (const auto& e : modele_elements_)
        if (auto* l = qobject_cast<QCPItemLine*>(e.data())) lignes.push_back(l);
    return lignes;
}

void FenetreDetachee::modeliser_entre_curseurs() {
    if (!curseurs || !curseurs->visibles()) return;
    // The warning of a failed fit runs an event loop in which this window may be closed.
    QPointer<FenetreDetachee> garde(this);
    if (ctx_.modele) ctx_.modele->modeliser_plage(curseurs->position(0).t, curseurs->position(1).t);
    if (garde) redessiner_modelisation();
}

void FenetreDetachee::modeliser_toute_la_courbe() {
    QPointer<FenetreDetachee> garde(this);
    if (ctx_.modele) ctx_.modele->modeliser_toute_la_courbe();
    if (garde) redessiner_modelisation();
}

void FenetreDetachee::redessiner_modelisation() {
    tracer_modele();
    offrir_outils_modele();
    graphique->replot(QCustomPlot::rpImmediateRefresh);
}

void FenetreDetachee::imprimer() {
    if (dialogue_impression_) return;  // one dialog at a time
    imprimante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    imprimante_->setPageOrientation(QPageLayout::Landscape);
    imprimante_->setDocName(QStringLiteral("Condensateur"));
#ifndef Q_OS_WIN
    // Qt's own dialog offers printing to a PDF file under this name, as every save dialog proposes
    // one; a printer, when there is one, stays the one chosen. (A name set on Windows would tick the
    // native dialog's "print to file".)
    imprimante_->setOutputFileName(chemin_propose(QStringLiteral(".pdf")));
    imprimante_->setOutputFormat(QPrinter::NativeFormat);
#endif
    auto* dialogue = new QPrintDialog(imprimante_.get(), this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue_impression_ = dialogue;
    // Queued: the printing, and any error box, run once the dialog's own handler has returned.
    connect(
        dialogue, &QDialog::accepted, this,
        [this] {
            if (!imprimante_) return;
            // Printed to a file: the document is made beside it and replaces it only when whole.
            if (const QString cible = imprimante_->outputFileName();
                imprimante_->outputFormat() == QPrinter::PdfFormat && !cible.isEmpty()) {
                retenir_dossier(cible);
                const ResultatEcriture r = ecrire_par_nom(
                    cible,
                    [this](const QString& nom) {
                        imprimante_->setOutputFileName(nom);
                        return imprimer_sur(*imprimante_);
                    },
                    pdf_complet);
                imprimante_->setOutputFileName(cible);
                if (!r) ctx_.dialogues->erreur(this, QString(), message_echec_enregistrement(cible, r));
            } else if (!imprimer_sur(*imprimante_)) {
                ctx_.dialogues->erreur(this, QString(), QStringLiteral("Impression impossible !"));
            }
        },
        Qt::QueuedConnection);
    dialogue->open();
}

bool FenetreDetachee::imprimer_sur(QPrinter& imprimante) {
    imprimante.setPageOrientation(QPageLayout::Landscape);
    info->cacher();
    QCPPainter peintre;
    if (!peintre.begin(&imprimante)) return false;
    // The header line (title, date and time) at the top, the model's results at the bottom; the
    // chart takes the room between them.
    const QRectF page = mettre_en_page_impression(
        peintre, QRectF(QPointF(0, 0), imprimante.pageRect(QPrinter::DevicePixel).size()),
        entete_impression(ctx_.etat.titre_graphique, QDateTime::currentDateTime()),
        resultats_impression(ctx_) + lignes_outils());
    const int largeur = graphique->width(), hauteur = graphique->height();
    // The whole chart in that room, its proportions kept, centred; drawn as vectors, so at the
    // printer's own resolution.
    const double echelle = std::min(page.width() / largeur, page.height() / hauteur);
    peintre.setMode(QCPPainter::pmVectorized);
    peintre.setMode(QCPPainter::pmNoCaching);
    peintre.setMode(QCPPainter::pmNonCosmetic);
    peintre.translate(page.x() + (page.width() - largeur * echelle) / 2,
                      page.y() + (page.height() - hauteur * echelle) / 2);
    peintre.scale(echelle, echelle);
    graphique->toPainter(&peintre, largeur, hauteur);
    if (!imprimer_logarithme(imprimante, peintre)) return false;
    return peintre.end();
}

void FenetreDetachee::enregistrer_image() {
    const QString fichier = ctx_.dialogues->fichier_enregistrement(
        this, titre_enregistrer, chemin_propose(QStringLiteral(".png")),
        {QStringLiteral("Image PNG (*.png)"),
#ifdef TAUVOLT_SVG  // a build without Qt SVG (the Windows one) offers PNG and PDF
         QStringLiteral("Image SVG (*.svg)"),
#endif
         QStringLiteral("Document PDF (*.pdf)")},
        QStringLiteral(".png"));
    if (fichier.isEmpty()) return;
    retenir_dossier(fichier);
    if (const ResultatEcriture r = enregistrer_image_sous(fichier); !r)
        ctx_.dialogues->erreur(this, QString(), message_echec_enregistrement(nom_image(fichier), r));
}

QString FenetreDetachee::nom_image(const QString& fichier) {
    const QString format = QFileInfo(fichier).suffix().toLower();
#ifdef TAUVOLT_SVG
    if (format == QLatin1String("svg")) return fichier;
#endif
    if (format == QLatin1String("pdf") || (!format.isEmpty() && QImageWriter::supportedImageFormats().contains(format.toLatin1())))
        return fichier;
    return fichier + QStringLiteral(".png");
}

ResultatEcriture FenetreDetachee::enregistrer_image_sous(const QString& fichier) {
    const QString nom = nom_image(fichier);
    const QString format = QFileInfo(nom).suffix().toLower();
#ifdef TAUVOLT_SVG
    if (format == QLatin1String("svg")) return enregistrer_svg(graphique, nom);
#endif
    // The plot writes pictures and PDF by file name: into a temporary file, which replaces the
    // user's only once it is whole.
    if (format == QLatin1String("pdf"))
        return ecrire_par_nom(nom, [this](const QString& n) { return graphique->savePdf(n); }, pdf_complet);
    return ecrire_par_nom(nom, [this, &format](const QString& n) {
        return graphique->saveRastered(n, 0, 0, 1.0, format.toLatin1().constData());
    });
}

void FenetreDetachee::copier_image() { ctx_.dialogues->presse_papiers_image(graphique->toPixmap().toImage()); }

FenetreDetachee* detacher_graphique(Contexte& ctx) {
    const EtatApplication& e = ctx.etat;
    auto* fenetre = new FenetreDetachee(ctx);
    QCustomPlot* plot = fenetre->graphique;

    const auto maxi_utilisateur = tension_maxi_utilisateur(e.tension_maxi_saisie);

    const bool croix = e.graphique_croix != 0;
    std::vector<std::span<const double>> tensions_tracees, temps_traces;
    if (e.affichage_tension1) {
        fenetre->courbes_[0] = dessiner_courbe(plot, e.mesure_temps1, e.mesure_tension1, QColor(0xFF, 0x00, 0x00), croix);
        tensions_tracees.emplace_back(e.mesure_tension1);
        temps_traces.emplace_back(e.mesure_temps1);
    }
    if (e.affichage_tension2) {
        fenetre->courbes_[1] = dessiner_courbe(plot, e.mesure_temps2, e.mesure_tension2, QColor(0x04, 0x97, 0xF2), croix);
        tensions_tracees.emplace_back(e.mesure_tension2);
        temps_traces.emplace_back(e.mesure_temps2);
    }
    // The time axis runs from 0 to the time at the press (the set duration, when one is set), or
    // further, so that every drawn curve and the model show whole: a set duration shorter than a
    // recording or a loaded file would otherwise cut them, with the texts placed from their ends.
    std::optional<double> fin_principale;
    if (e.affichage_modelisation && !e.x_modelisation.empty()) {
        temps_traces.emplace_back(e.x_modelisation);
        if (ctx.legraphique) fin_principale = ctx.legraphique->xAxis->range().upper;
    }
    plot->xAxis->setRange(0, fin_temps_detache(e.duree_totale, temps_traces, fin_principale));

    plot->xAxis->setLabel(QStringLiteral("Temps (") + e.unite_saisie + QStringLiteral(")"));
    plot->yAxis->setLabel(QStringLiteral("Tension (V)"));
    if (!e.titre_graphique.isEmpty()) {
        auto* titre = new QCPTextElement(plot, e.titre_graphique, police(24, true));
        titre->setObjectName(QStringLiteral("titre"));
        titre->setTextColor(QColor(0x05, 0x97, 0xF2));
        titre->setMargins(QMargins(0, px_entier(6), 0, px_entier(10)));
        plot->plotLayout()->insertRow(0);
        plot->plotLayout()->addElement(0, 0, titre);
        plot->plotLayout()->setRowSpacing(0);
    }
    styler_axes(plot, StyleAxes{ppp, 16, 10});

    // The voltage axis starts at 0 and ends at the user maximum, or else where automatic scaling
    // puts the top of the drawn curves; neither axis changes after this.
    PlageAxe tension;
    if (maxi_utilisateur) {
        tension = {0, *maxi_utilisateur};
    } else {
        const PlageAxe automatique = plage_automatique(tensions_tracees);
        std::optional<double> minimum;
        for (auto s : tensions_tracees)
            for (double u : s)
                if (std::isfinite(u)) minimum = minimum ? std::min(*minimum, u) : u;
        tension = plage_tension_affichee(automatique.max, minimum);
    }
    plot->yAxis->setRange(tension.min, tension.max);

    fenetre->showMaximized();

    fenetre->tracer_modele();

    fenetre->info = new InfoGraphique(plot);
    fenetre->installer_outils(e.focus_courbe1 ? 1 : 2);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    return fenetre;
}
