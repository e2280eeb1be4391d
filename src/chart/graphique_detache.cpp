#include "chart/graphique_detache.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "chart/axes.h"
#include "chart/info_graphique.h"
#include "ui/fenetre_principale.h"
#include "ui/ressources.h"

namespace {

constexpr double ppp = 144;  // pixels per inch of the detached chart

double px(double points) { return points * ppp / 72.0; }
int px_entier(double points) { return std::max(1, static_cast<int>(std::lround(px(points)))); }

QFont police(double points, bool gras) {
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(px_entier(points));
    f.setBold(gras);
    return f;
}

void styler_axe(QCPAxis* axe, bool etiquettes) {
    axe->setVisible(true);
    axe->setTickLabels(etiquettes);
    axe->setTickLabelFont(police(10, false));
    axe->setLabelFont(police(16, true));
    axe->setLabelPadding(px_entier(10));
    axe->setSubTicks(false);
    axe->setTickLength(0, etiquettes ? px_entier(3.5) : 0);
    axe->setBasePen(QPen(Qt::black, px(0.8)));
    axe->setTickPen(QPen(Qt::black, px(0.8)));
    axe->grid()->setPen(QPen(QColor(0xB0, 0xB0, 0xB0), px(0.8)));
    axe->grid()->setSubGridVisible(false);
}

void dessiner_courbe(QCustomPlot* plot, const std::vector<double>& temps, const std::vector<double>& tensions,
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
}

const QString titre_enregistrer = QStringLiteral("Enregistrer l'image");

QString dossier_images() {
    const QString images = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!images.isEmpty() && QDir(images).exists()) return images;
    return QDir::homePath();
}

bool enregistrer_svg(QCustomPlot* plot, const QString& fichier) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&tampon);
        svg.setSize(plot->size());
        svg.setViewBox(QRect(QPoint(0, 0), plot->size()));
        svg.setTitle(QStringLiteral("Condensateur"));
        QCPPainter peintre;
        if (!peintre.begin(&svg)) return false;
        plot->toPainter(&peintre, plot->width(), plot->height());
        peintre.end();
    }
    // Written whole or not at all: a failed write leaves no half file behind.
    QSaveFile sortie(fichier);
    if (!sortie.open(QIODevice::WriteOnly)) return false;
    if (sortie.write(tampon.data()) != tampon.data().size()) {
        sortie.cancelWriting();
        return false;
    }
    return sortie.commit();
}

}  // namespace

FenetreDetachee::FenetreDetachee(Contexte& ctx) : QMainWindow(nullptr), ctx_(ctx) {
    setObjectName(QStringLiteral("fig_grand"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Condensateur"));
    try {
        setWindowIcon(Ressources::icone(QStringLiteral("logo.ico")));
    } catch (const ErreurRessource&) {
        // The window is usable without its icon.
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
    graphique->setLocale(QLocale::c());
    graphique->setBackground(Qt::white);
    setCentralWidget(graphique);

    auto* barre = addToolBar(QStringLiteral("Image"));
    barre->setObjectName(QStringLiteral("barre_image"));
    barre->setMovable(false);
    action_enregistrer = barre->addAction(titre_enregistrer, this, [this] { enregistrer_image(); });
    action_enregistrer->setObjectName(QStringLiteral("action_enregistrer"));
    action_copier = barre->addAction(QStringLiteral("Copier l'image"), this, [this] { copier_image(); });
    action_copier->setObjectName(QStringLiteral("action_copier"));
}

void FenetreDetachee::enregistrer_image() {
    const QString fichier = ctx_.dialogues->fichier_enregistrement(
        this, titre_enregistrer, dossier_images(),
        {QStringLiteral("Image PNG (*.png)"), QStringLiteral("Image SVG (*.svg)"),
         QStringLiteral("Document PDF (*.pdf)")},
        QStringLiteral(".png"));
    if (fichier.isEmpty()) return;
    if (!enregistrer_image_sous(fichier))
        ctx_.dialogues->erreur(this, QString(),
                               QStringLiteral("Enregistrement impossible !\n\n  - Le fichier est peut-être déjà ouvert "
                                              "?\n  - Avez-vous les droits d'accès ?"));
}

bool FenetreDetachee::enregistrer_image_sous(const QString& fichier) {
    QString nom = fichier;
    QString format = QFileInfo(nom).suffix().toLower();
    if (format == QLatin1String("svg")) return enregistrer_svg(graphique, nom);
    if (format == QLatin1String("pdf")) {
        return graphique->savePdf(nom) && QFileInfo(nom).size() > 0;
    }
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format.toLatin1())) {
        nom += QStringLiteral(".png");
        format = QStringLiteral("png");
    }
    return graphique->saveRastered(nom, 0, 0, 1.0, format.toLatin1().constData());
}

void FenetreDetachee::copier_image() { ctx_.dialogues->presse_papiers_image(graphique->toPixmap().toImage()); }

FenetreDetachee* detacher_graphique(Contexte& ctx) {
    const EtatApplication& e = ctx.etat;
    auto* fenetre = new FenetreDetachee(ctx);
    QCustomPlot* plot = fenetre->graphique;

    const auto maxi_utilisateur = tension_maxi_utilisateur(e.tension_maxi_saisie);
    plot->xAxis->setRange(0, e.duree_totale > 0 ? static_cast<double>(e.duree_totale) : 1.0);

    const bool croix = e.graphique_croix != 0;
    std::vector<std::span<const double>> tensions_tracees;
    if (e.affichage_tension1) {
        dessiner_courbe(plot, e.mesure_temps1, e.mesure_tension1, QColor(0xFF, 0x00, 0x00), croix);
        tensions_tracees.emplace_back(e.mesure_tension1);
    }
    if (e.affichage_tension2) {
        dessiner_courbe(plot, e.mesure_temps2, e.mesure_tension2, QColor(0x04, 0x97, 0xF2), croix);
        tensions_tracees.emplace_back(e.mesure_tension2);
    }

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
    styler_axe(plot->xAxis, true);
    styler_axe(plot->yAxis, true);
    styler_axe(plot->xAxis2, false);
    styler_axe(plot->yAxis2, false);
    plot->xAxis->grid()->setVisible(true);
    plot->yAxis->grid()->setVisible(true);
    plot->xAxis2->grid()->setVisible(false);
    plot->yAxis2->grid()->setVisible(false);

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
    plot->xAxis2->setRange(plot->xAxis->range());
    plot->yAxis2->setRange(plot->yAxis->range());

    fenetre->showMaximized();

    if (e.affichage_modelisation && !e.x_modelisation.empty()) {
        // Placed from the main chart's axes as its last redraw left them, with its last fit.
        const double ymax_axe = ctx.legraphique ? ctx.legraphique->yAxis->range().upper : tension.max;
        const double xmax_axe = ctx.legraphique ? ctx.legraphique->xAxis->range().upper : plot->xAxis->range().upper;
        appeler(ctx.r.trace_modelisation, plot, Vue::Detachee, ymax_axe, xmax_axe);
    }

    attacher_info_graphique(plot);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    return fenetre;
}

void installer_graphique_detache(Contexte& ctx) {
    ctx.r.detacher_graphique = [&ctx] { detacher_graphique(ctx); };
}
