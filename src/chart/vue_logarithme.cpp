/*
 * Lays out a titled plot whose drawing is left to a model, then sets a text box in one of its
 * corners. The drawing step clears the old graphs and items, lets the model add its own, and
 * creates the box without a final position. The queued replot lays the chart out, and its
 * afterLayout signal calls placer_texte, which measures the box and places it before it is
 * painted.
 */
#include "chart/vue_logarithme.h"

#include <algorithm>
#include <cmath>

#include "chart/placement.h"
#include "chart/style_axes.h"
#include "core/modele.h"

VueLogarithme::VueLogarithme(QWidget* parent, double ppp) : QCustomPlot(parent), ppp_(ppp) {
    setObjectName(QStringLiteral("vue_logarithme"));
    setLocale(QLocale::c());
    setBackground(Qt::white);
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    auto* titre = new QCPTextElement(this, QStringLiteral("Méthode du logarithme"), police_graphique(ppp, 24, true));
    titre->setObjectName(QStringLiteral("titre_logarithme"));
    titre->setTextColor(QColor(0x05, 0x97, 0xF2));
    const int marge = static_cast<int>(std::lround(8 * ppp / 72));
    titre->setMargins(QMargins(0, marge, 0, marge));
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, titre);
    plotLayout()->setRowSpacing(0);
    styler_axes(this, StyleAxes{ppp, 16, 10});
    connect(this, &QCustomPlot::afterLayout, this, &VueLogarithme::placer_texte);
}

void VueLogarithme::dessiner(Modele* modele) {
    clearGraphs();
    clearItems();
    // clearItems has deleted the box: the pointer is dropped at once, since placer_texte would
    // otherwise read a dead item.
    texte_ = nullptr;
    lignes_ = modele ? modele->trace_logarithme(this) : QStringList();
    if (lignes_.isEmpty()) {
        lignes_ << QStringLiteral("Méthode du logarithme : aucun modèle affiché.");
    }
    texte_ = new QCPItemText(this);
    texte_->setObjectName(QStringLiteral("texte_logarithme"));
    texte_->setSelectable(false);
    texte_->setText(lignes_.join(QLatin1Char('\n')));
    texte_->setFont(police_graphique(ppp_, 12, true));
    texte_->setColor(Qt::black);
    QColor fond(0xE7, 0xE9, 0xEC);
    fond.setAlphaF(0.92f);
    texte_->setBrush(fond);
    const int m = static_cast<int>(std::lround(5 * ppp_ / 72));
    texte_->setPadding(QMargins(m, m, m, m));
    texte_->setTextAlignment(Qt::AlignLeft);
    texte_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Pixel coordinates keep the box in its corner whatever ranges the axes show.
    texte_->position->setType(QCPItemPosition::ptAbsolute);
    texte_->setClipToAxisRect(false);
    replot(rpQueuedReplot);
}

void VueLogarithme::placer_texte() {
    if (!texte_) return;
    const QRectF cadre = QRectF(axisRect()->rect()).adjusted(2, 2, -2, -2);
    // The box's size once laid out: its corners as last drawn, else measured from the font.
    const QRectF texte =
        QFontMetricsF(texte_->font()).boundingRect(QRectF(), Qt::TextDontClip | Qt::AlignLeft, texte_->text());
    const QMargins p = texte_->padding();
    const QSizeF taille(texte.width() + p.left() + p.right() + 2, texte.height() + p.top() + p.bottom() + 2);
    std::vector<QPointF> points;
    // The samples are taken in pixels because the corners are too; the scales must be those of the
    // current layout, hence the call after it.
    for (int i = 0; i < graphCount(); ++i)
        for (const QCPGraphData& d : *graph(i)->data()) points.push_back(graph(i)->coordsToPixels(d.key, d.value));
    const double e = 8 * ppp_ / 72;
    // Corners by preference: top right, bottom left, bottom right, top left, each e pixels inside
    // the frame. At 96 pixels per inch e is about 10.7. The two flags ask to avoid the points and
    // to get a place in any case.
    DemandePlacement d{taille,
                       {{cadre.right() - taille.width() - e, cadre.top() + e},
                        {cadre.left() + e, cadre.bottom() - taille.height() - e},
                        {cadre.right() - taille.width() - e, cadre.bottom() - taille.height() - e},
                        {cadre.left() + e, cadre.top() + e}},
                       true,
                       true};
    const auto place = placer_textes(cadre, {}, points, {&d, 1});
    texte_->position->setPixelPosition(place.front() ? place.front()->topLeft() : cadre.topLeft());
}
