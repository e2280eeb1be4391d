// The layout of the detached chart: a time axis that shows whole everything drawn, whatever the
// set duration, and the way back to it; its texts inside the plotting area and apart from one
// another, from the first view through zooms and pans, at two window sizes, with the cursors, and
// on the printed page.

#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <set>

#include "chart/detache/elements_detache.h"
#include "chart/curseurs.h"
#include "chart/etiquettes_detache.h"
#include "chart/navigation.h"
#include "chart/detache/souris.h"
#include "chart/placement.h"
#include "model/banc_modelisation.h"

namespace {

// Whether pixel `a` is colour `b` within `tolerance` on each channel.
bool proche(QRgb a, QColor b, int tolerance) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The detached chart printed to a PDF page, rasterised at 100 dpi by poppler (an independent
// reader); a null image when either step failed.
QImage page_imprimee(FenetreDetachee* f) {
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath("page.pdf");
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(pdf);
    if (!f->imprimer_sur(imprimante)) return {};
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "100", "-png", "-singlefile", pdf, dossier.filePath("page")});
    if (!p.waitForFinished(30000)) return {};
    return QImage(dossier.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
}

struct DispositionDetache : BancModelisation {
    std::vector<QPointer<FenetreDetachee>> ouvertes;

    void TearDown() override {
        for (auto& f : ouvertes)
            if (f) delete f.data();
    }
    FenetreDetachee* detacher() {
        FenetreDetachee* f = detacher_graphique(ctx);
        ouvertes.emplace_back(f);
        return f;
    }
    // An 84 s charge recorded (or opened) while Options › Durée totale holds 20 s: the sample
    // processing sets duree_totale back to 20 on every instrument line.
    void charge_longue_et_duree_reglee() {
        ctx.etat.valeur_duree_saisie = 20;
        courbe(1, enregistrement_synthetique(true, 4.9, 12, 0.5, 84));
        dial()->modelisation();
        dial()->fonction_asymptote();
        dial()->fonction_cal_tau();
        dial()->fonction_regimes();
        ctx.etat.duree_totale = 20;
    }
    // A charge in curve 1, modelled, and a discharge in curve 2, both shown: between them they
    // take every corner of the chart, and leave its middle free on the right.
    void charge_et_decharge() {
        ctx.etat.affichage_tension2 = true;
        courbe(2, decharge());
        courbe(1, charge());
        dial()->modelisation();
        // The Modelling dialog hides the other curve; shown again, as its eye does.
        ctx.etat.affichage_tension2 = true;
        actualiser_graphique(ctx);
    }
    // The time at the middle of the values' block as placed without the cursors.
    static double milieu_valeurs(QCustomPlot* plot) {
        plot->replot(QCustomPlot::rpImmediateRefresh);
        for (const auto& [nom, r] : rectangles_textes(plot))
            if (nom == QLatin1String("valeurs")) return plot->xAxis->pixelToCoord(r.center().x());
        ADD_FAILURE() << "no values' block";
        return 0;
    }
};

TEST_F(DispositionDetache, ASetDurationCutsNeitherTheCurveNorTheModelAndTheOverviewShowsThemWhole) {
    charge_longue_et_duree_reglee();
    const double fin_principale = ctx.legraphique->xAxis->range().upper;
    ASSERT_GE(fin_principale, 84);
    FenetreDetachee* f = detacher();
    QCustomPlot* plot = graphique(f);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, fin_principale));

    molette(plot, 0.5, {plot->xAxis->coordToPixel(10), plot->yAxis->coordToPixel(1)});
    glisser(plot, {100, 100}, {400, 100});
    action(f, "action_vue_ensemble")->trigger();
    EXPECT_EQ(plot->xAxis->range(), QCPRange(0, fin_principale));

    // Without the model the drawn curve alone sets the end.
    dial()->supprimer_modelisation();
    ctx.etat.duree_totale = 20;
    EXPECT_GE(graphique(detacher())->xAxis->range().upper, 84);
}

// Every shown text lies inside the plotting area and crosses no other; the texts `attendus` show.
void verifier_textes(QCustomPlot* plot, const std::set<QString>& attendus, const std::string& ou) {
    SCOPED_TRACE(ou);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QRectF cadre = QRectF(plot->axisRect()->rect()).adjusted(-1, -1, 1, 1);
    const auto textes = rectangles_textes(plot);
    std::set<QString> vus;
    for (std::size_t i = 0; i < textes.size(); ++i) {
        const auto& [nom, r] = textes[i];
        vus.insert(nom);
        EXPECT_TRUE(cadre.contains(r)) << nom.toStdString() << " outside the plotting area";
        // Boxes placed edge to edge may share a pixel row through the rounding of their corners.
        for (std::size_t k = i + 1; k < textes.size(); ++k)
            EXPECT_FALSE(r.adjusted(1, 1, -1, -1).intersects(textes[k].second.adjusted(1, 1, -1, -1)))
                << nom.toStdString() << " over " << textes[k].first.toStdString();
    }
    for (const QString& nom : attendus) EXPECT_TRUE(vus.count(nom)) << nom.toStdString() << " not shown";
}

TEST(PlacerTextes, FirstFreePlaceInsideThenTheFewestPointsThenLeftOutOrForcedIn) {
    const QRectF cadre(0, 0, 100, 100);
    const QRectF obstacle(0, 0, 50, 20);
    const std::vector<QPointF> points{{75, 5}};
    std::vector<DemandePlacement> demandes{
        {{20, 10}, {{-5, 0}, {10, 5}, {60, 0}, {60, 30}}},  // outside, on the obstacle, on the point, free
        {{20, 10}, {{60, 35}, {60, 50}}},                   // its first place crosses the one above
        {{200, 10}, {{0, 0}}},                              // wider than the area: left out
    };
    DemandePlacement essentielle{{30, 30}, {{0, 0}}, true, true};
    demandes.push_back(essentielle);
    const auto places = placer_textes(cadre, {&obstacle, 1}, points, demandes);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0], QRectF(60, 30, 20, 10));
    EXPECT_EQ(places[1], QRectF(60, 50, 20, 10));
    EXPECT_FALSE(places[2]);
    ASSERT_TRUE(places[3]);
    EXPECT_TRUE(cadre.contains(*places[3]));
    EXPECT_FALSE(places[3]->intersects(obstacle));
}

TEST(PlacerTextes, AnEssentialTextGoesWhereNoPointIsAndOverASoftObstacleRatherThanAText) {
    const QRectF cadre(0, 0, 100, 100);
    // Its two corners cover a point each; the middle of the area covers none.
    const std::vector<QPointF> points{{7, 7}, {93, 7}};
    const DemandePlacement lecture{{20, 20}, {{0, 0}, {80, 0}}, true, true};
    auto places = placer_textes(cadre, {}, points, {&lecture, 1});
    ASSERT_TRUE(places[0]);
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [&](QPointF p) { return places[0]->contains(p); }), 0);
    // A line over the whole height splits a narrow area: a text stays clear of it where it can; an
    // essential one with no room either side stands over the line, not over the text already placed.
    const QRectF etroit(0, 0, 60, 30);
    const QRectF ligne(29, 0, 2, 30);
    std::vector<DemandePlacement> demandes{{{25, 30}, {{0, 0}, {20, 0}}}, {{30, 30}, {{0, 0}}, true, true}};
    places = placer_textes(etroit, {}, {}, demandes, {}, {&ligne, 1});
    ASSERT_TRUE(places[0] && places[1]);
    EXPECT_EQ(*places[0], QRectF(0, 0, 25, 30));
    EXPECT_FALSE(places[1]->intersects(*places[0]));
    EXPECT_TRUE(places[1]->intersects(ligne));
}

TEST_F(DispositionDetache, TextsStayInsideAndApartAtEveryZoomAndSize) {
    charge_longue_et_duree_reglee();
    const std::set<QString> tous{"label_E",           "label_tau",          "valeur_kE", "label_5tau",
                                 "label_transitoire", "label_stationnaire", "valeurs",   "texte_qualite"};
    for (const QSize taille : {QSize(1366, 740), QSize(1920, 1050)}) {
        const std::string ecran = std::to_string(taille.width()) + "x" + std::to_string(taille.height());
        FenetreDetachee* f = detacher();
        f->showNormal();
        f->resize(taille);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->size() == taille; }, 5000));
        QCustomPlot* plot = graphique(f);
        verifier_textes(plot, tous, ecran + " first view");

        // Zoomed in on the reading of tau: its mark and the 0.63 E value stay in view.
        const double tau = ctx.etat.tau, kE = 0.63 * ctx.etat.E;
        for (int i = 0; i < 4; ++i)
            molette(plot, 0.7, {plot->xAxis->coordToPixel(tau), plot->yAxis->coordToPixel(kE)});
        ASSERT_TRUE(plot->xAxis->range().contains(tau) && plot->yAxis->range().contains(kE));
        verifier_textes(plot, {"label_tau", "valeur_kE", "valeurs"}, ecran + " zoomed on tau");
        // Moved so that 0 V and 0 s are out of view.
        glisser(plot, QPointF(600, 300), QPointF(500, 400));
        verifier_textes(plot, {"valeurs"}, ecran + " panned");
        for (int i = 0; i < 8; ++i) action(f, "action_zoom_arriere")->trigger();
        verifier_textes(plot, {"valeurs"}, ecran + " zoomed out");

        action(f, "action_vue_ensemble")->trigger();
        action(f, "action_curseurs")->setChecked(true);
        // The cursors on the start of the curve, where the read-out would rather stand, and close
        // together: their flags and the read-out keep apart from each other and from the rest.
        curseurs(f)->placer_au_temps(0, 1);
        curseurs(f)->placer_au_temps(1, 1.5);
        std::set<QString> avec_curseurs = tous;
        avec_curseurs.insert({"etiquette_A", "etiquette_B", "lecture_curseurs"});
        verifier_textes(plot, avec_curseurs, ecran + " cursors");
        curseurs(f)->placer_au_temps(0, tau);
        curseurs(f)->placer_au_temps(1, 70);
        verifier_textes(plot, avec_curseurs, ecran + " cursors apart");
        f->close();
    }
}

TEST_F(DispositionDetache, ADischargeWithItsConstructionsKeepsItsTextsApart) {
    courbe(1, decharge(4.9, 3.2));
    dial()->modelisation();
    dial()->fonction_asymptote();
    dial()->fonction_cal_tau();
    dial()->fonction_regimes();
    FenetreDetachee* f = detacher();
    verifier_textes(graphique(f),
                    {"label_E", "label_tau", "valeur_kE", "label_5tau", "label_transitoire", "label_stationnaire",
                     "valeurs", "texte_qualite"},
                    "discharge");
}

// The recorded points of the drawn curves (the model's curve apart), in pixels.
std::vector<QPointF> points_enregistres(QCustomPlot* plot) {
    std::vector<QPointF> points;
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* g = plot->graph(i);
        if (!g->visible() || g->objectName() == QLatin1String("modele")) continue;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
            points.push_back(g->coordsToPixels(it->key, it->value));
    }
    return points;
}

// With the cursors shown: no text but a cursor's own flag crosses either cursor's line, and the
// read-out covers no recorded point (the charge leaves room for it at every position below).
void verifier_curseurs(QCustomPlot* plot, const Curseurs* c, const std::string& ou) {
    SCOPED_TRACE(ou);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const auto textes = rectangles_textes(plot);
    for (int n = 0; n < 2; ++n) {
        const double x = plot->xAxis->coordToPixel(c->position(n).t);
        const double demi = c->ligne(n)->pen().widthF() / 2;
        const QRectF ligne(x - demi, plot->axisRect()->top(), 2 * demi, plot->axisRect()->height());
        for (const auto& [nom, r] : textes) {
            if (nom.startsWith(QLatin1String("etiquette_"))) continue;
            EXPECT_FALSE(r.intersects(ligne)) << nom.toStdString() << " crossed by cursor " << "AB"[n];
        }
    }
    const auto lecture =
        std::find_if(textes.begin(), textes.end(), [](const auto& t) { return t.first == "lecture_curseurs"; });
    ASSERT_NE(lecture, textes.end());
    const QRectF dedans = lecture->second.adjusted(1, 1, -1, -1);
    int couverts = 0;
    for (const QPointF& p : points_enregistres(plot)) couverts += dedans.contains(p);
    EXPECT_EQ(couverts, 0) << "recorded points under the read-out";
}

TEST_F(DispositionDetache, TextsKeepClearOfTheCursorsLinesAndTheReadOutOffTheRecordedPoints) {
    struct Cas {
        double a, b;  // the cursors' times; a negative one stands for the values' block's middle
        const char* quoi;
    };
    constexpr double valeurs = -1;
    struct Scenario {
        const char* nom;
        void (DispositionDetache::*preparer)();
        std::set<QString> attendus;
        std::vector<Cas> cas;
        std::vector<QSize> tailles = {QSize(1366, 740), QSize(1920, 1050)};
    };
    const Scenario scenarios[] = {
        {"a long charge with its constructions",
         &DispositionDetache::charge_longue_et_duree_reglee,
         {"valeurs", "texte_qualite"},
         {{1, 1.5, "both on the start of the curve, where the read-out would rather stand"},
          {12, 70, "A on the reading of tau"},
          {60, 80, "both on the steady part"},
          {40, 41, "both close together mid-way"}}},
        // On a wide chart the values' block finds room away from a line through its place (on a
        // narrower one the regimes' names and the lines may leave it none: it then stands over a
        // line rather than over a text).
        {"a long charge, a line through the values' block",
         &DispositionDetache::charge_longue_et_duree_reglee,
         {"valeurs", "texte_qualite"},
         {{20, valeurs, "B through the values' block"}, {valeurs, 5, "A through the values' block, B on the start"}}},
        {"a charge and a discharge, every corner taken",
         &DispositionDetache::charge_et_decharge,
         {"valeurs"},
         {{10, 20, "the default thirds"}, {25, 27, "both on the right"}}},
        {"a charge and a discharge, a line through the values' block",
         &DispositionDetache::charge_et_decharge,
         {"valeurs"},
         {{2, valeurs, "B through the values' block"}}},
        // The read-out takes a good part of a small window's chart: where every corner covers
        // points or a line, a free place is left off the curves, away from the corners.
        {"a charge and a discharge in a small window",
         &DispositionDetache::charge_et_decharge,
         {"valeurs"},
         {{2.67, 26.67, "A on the start, B on the right"}, {16, 26.67, "both on the right half"}},
         {QSize(1200, 680)}},
        {"a long charge in a small window",
         &DispositionDetache::charge_longue_et_duree_reglee,
         {"valeurs", "texte_qualite"},
         {{30, 60, "A on the rise, B at the end of the transient regime"}},
         {QSize(1200, 680)}},
    };
    for (const Scenario& sc : scenarios) {
        (this->*sc.preparer)();
        for (const QSize taille : sc.tailles) {
            FenetreDetachee* f = detacher();
            f->showNormal();
            f->resize(taille);
            ASSERT_TRUE(QTest::qWaitFor([&] { return f->size() == taille; }, 5000));
            QCustomPlot* plot = graphique(f);
            const double milieu = milieu_valeurs(plot);
            auto* E = element<QCPItemText>(plot, "texte_E");
            ASSERT_NE(E, nullptr);
            const QPointF sans_curseurs = E->topLeft->pixelPosition();
            action(f, "action_curseurs")->setChecked(true);
            std::set<QString> attendus = sc.attendus;
            attendus.insert({"etiquette_A", "etiquette_B", "lecture_curseurs"});
            for (const Cas& c : sc.cas) {
                curseurs(f)->placer_au_temps(0, c.a < 0 ? milieu : c.a);
                curseurs(f)->placer_au_temps(1, c.b < 0 ? milieu : c.b);
                const std::string ou = std::string(sc.nom) + ", " + std::to_string(taille.width()) + " wide, " + c.quoi;
                verifier_curseurs(plot, curseurs(f), ou);
                verifier_textes(plot, attendus, ou);
            }
            // Hidden again, the cursors give the values' block its place back.
            action(f, "action_curseurs")->setChecked(false);
            plot->replot(QCustomPlot::rpImmediateRefresh);
            EXPECT_EQ(E->topLeft->pixelPosition(), sans_curseurs) << sc.nom;
            f->close();
        }
    }
}

// The printed page, drawn by poppler: no pixel of the texts' colours lies outside the plotting
// area, found on the page as the box of the grid lines (the horizontal ones run its whole width,
// the vertical ones its whole height), drawn for the test in a colour found nowhere else.
TEST_F(DispositionDetache, ThePrintedPageKeepsTheTextsInsideThePlottingArea) {
    charge_longue_et_duree_reglee();
    FenetreDetachee* f = detacher();
    f->showNormal();
    f->resize(1366, 740);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->size() == QSize(1366, 740); }, 5000));
    const QColor magenta(0xFF, 0x00, 0xFF);
    graphique(f)->xAxis->grid()->setPen(QPen(magenta, 2));
    graphique(f)->yAxis->grid()->setPen(QPen(magenta, 2));
    const QImage page = page_imprimee(f);
    ASSERT_FALSE(page.isNull());
    QRect grille;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (proche(page.pixel(x, y), magenta, 40)) grille |= QRect(x, y, 1, 1);
    ASSERT_TRUE(grille.width() > page.width() / 2 && grille.height() > page.height() / 3);
    // The texts' own colours ("E" and its value, "τ" and its value, the transient regime; the
    // greys of the others are those of the tick labels' antialiasing).
    const QColor couleurs[] = {QColor(0x00, 0xB0, 0xF0), QColor(0x92, 0xD0, 0x50), QColor(0xEB, 0x25, 0x20)};
    const QRect dedans = grille.adjusted(-3, -3, 3, 3);
    int dehors = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (dedans.contains(x, y)) continue;
            for (const QColor& c : couleurs)
                if (proche(page.pixel(x, y), c, 10)) ++dehors;
        }
    EXPECT_EQ(dehors, 0);
}

// The printed page with the cursors shown over a charge and a discharge, B over the place the
// drawing gave the values' block: on paper too no cursor's line crosses the block, and no
// recorded point lies under the read-out.
TEST_F(DispositionDetache, ThePrintedPageKeepsTheCursorsOffTheValuesAndTheReadOutOffThePoints) {
    charge_et_decharge();
    FenetreDetachee* f = detacher();
    f->showNormal();
    f->resize(1366, 740);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->size() == QSize(1366, 740); }, 5000));
    const double milieu = milieu_valeurs(graphique(f));
    action(f, "action_curseurs")->setChecked(true);
    curseurs(f)->placer_au_temps(0, 2);
    curseurs(f)->placer_au_temps(1, milieu);
    // The read-out's frame and the recorded points in colours found nowhere else, to find them on
    // the page.
    const QColor magenta(0xFF, 0x00, 0xFF), vert(0x00, 0xFF, 0x00);
    curseurs(f)->lecture()->setPen(QPen(magenta, 2));
    ASSERT_EQ(graphique(f)->graphCount(), 3);  // the two curves, then the model
    for (int i : {0, 1})
        graphique(f)->graph(i)->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssPlus, QPen(vert, 3), Qt::NoBrush, 15));
    const QImage page = page_imprimee(f);
    ASSERT_FALSE(page.isNull());
    QRect lecture, valeurs;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (proche(page.pixel(x, y), magenta, 40)) lecture |= QRect(x, y, 1, 1);
            if (proche(page.pixel(x, y), QColor(0xE7, 0xE9, 0xEC), 2)) valeurs |= QRect(x, y, 1, 1);
        }
    ASSERT_TRUE(lecture.width() > 50 && lecture.height() > 30) << "read-out not found on the page";
    ASSERT_TRUE(valeurs.width() > 50 && valeurs.height() > 30) << "values' block not found on the page";
    // A cursor's line drawn over the block; a green point under the read-out's white, which lets it
    // through faintly (no other colour drawn is as green).
    const QColor lignes[] = {QColor(0x70, 0x30, 0xA0), QColor(0xE0, 0x6C, 0x00)};
    int sur_valeurs = 0, sous_lecture = 0;
    for (int y = valeurs.top(); y <= valeurs.bottom(); ++y)
        for (int x = valeurs.left(); x <= valeurs.right(); ++x)
            for (const QColor& c : lignes) sur_valeurs += proche(page.pixel(x, y), c, 40);
    const QRect dedans = lecture.adjusted(3, 3, -3, -3);
    for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x) {
            const QRgb c = page.pixel(x, y);
            sous_lecture += qGreen(c) - std::max(qRed(c), qBlue(c)) > 15;
        }
    EXPECT_EQ(sur_valeurs, 0);
    EXPECT_EQ(sous_lecture, 0);
}

}  // namespace
