// What the model drawing decides to draw: the constructions for a charge and a discharge with
// each option, the value texts of the two views, the regime items and the dialog's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "model/plan_modelisation.h"

namespace {

using Genre = ElementModele::Genre;

// A record after a fit of curve 1: E = 5 V, tau = 4 s, last time 30 s.
std::unique_ptr<EtatApplication> etat_ajuste(bool charge, int asymptote, int cal_tau, int regime, double E = 5,
                                             double tau = 4) {
    // The sample voltages are the one place where `charge` enters the record, so the plan can
    // learn the direction from nothing else here. Several tests pass the dereferenced temporary
    // straight to `plan_modelisation` and read the plan afterwards, when the record is gone: the
    // plan has to hold its own copies.
    auto p = std::make_unique<EtatApplication>();
    EtatApplication& e = *p;
    e.mesure_temps1 = {0, 10, 30};
    e.mesure_tension1 = charge ? std::vector<double>{0, 4, E} : std::vector<double>{E, 1, 0};
    e.E = E;
    e.tau = tau;
    // This is where the asymptote stops, and it is independent of the axis end passed to
    // `plan_modelisation`: with an axis ending at 40 s the asymptote is still expected to end at
    // 30 s.
    e.temps_maxi_modelisation = 30;
    // Arbitrary points, not on the law of E and tau: they serve to check that the plan hands the
    // curve over unchanged.
    e.x_modelisation = {0, 15, 30};
    e.y_modelisation = {0, 1, 2};
    e.var_asymptote = asymptote;
    e.var_cal_tau = cal_tau;
    e.var_regime = regime;
    return p;
}

// The pointers look into `p.elements`, so they are good as long as the plan lives. A plan built
// inside an expression may be searched within that expression, but its elements must not be kept
// after it.
std::vector<const ElementModele*> role(const PlanModelisation& p, const QString& r) {
    std::vector<const ElementModele*> v;
    for (const auto& e : p.elements)
        if (e.role == r) v.push_back(&e);
    return v;
}

// Fails the test when the role is missing or drawn twice, then still returns an element so that
// the caller's checks can run on. It uses EXPECT because the ASSERT macros need a function
// returning void. Roles that may legitimately repeat, such as `verticale_tau`, go through `role`
// instead.
const ElementModele& unique(const PlanModelisation& p, const char* r) {
    const auto v = role(p, QString::fromLatin1(r));
    EXPECT_EQ(v.size(), 1u) << r;
    // Static, so that the returned reference outlives the call when no element has the role.
    static const ElementModele vide;
    return v.empty() ? vide : *v.front();
}

// A multiset ignores the drawing order but counts repeats, so an element drawn once too often
// makes the comparison fail.
std::multiset<QString> roles(const PlanModelisation& p) {
    std::multiset<QString> s;
    for (const auto& e : p.elements) s.insert(e.role);
    return s;
}

// The ends are compared in order: a segment drawn from its other end fails, even though it would
// look the same. The role is printed with each failure, since the line reported is the one in this
// helper and not the caller's.
void segment_attendu(const ElementModele& e, double x1, double y1, double x2, double y2, QColor couleur, double largeur,
                     bool tirets) {
    EXPECT_EQ(e.genre, Genre::Segment) << e.role.toStdString();
    EXPECT_DOUBLE_EQ(e.x1, x1) << e.role.toStdString();
    EXPECT_DOUBLE_EQ(e.y1, y1) << e.role.toStdString();
    EXPECT_DOUBLE_EQ(e.x2, x2) << e.role.toStdString();
    EXPECT_DOUBLE_EQ(e.y2, y2) << e.role.toStdString();
    EXPECT_EQ(e.couleur, couleur) << e.role.toStdString();
    EXPECT_DOUBLE_EQ(e.largeur, largeur) << e.role.toStdString();
    EXPECT_EQ(e.tirets, tirets) << e.role.toStdString();
}

// Blue goes with E, green with tau and red with the transient regime, in the lines as in the
// texts.
const QColor bleu(0x00, 0xB0, 0xF0), vert(0x92, 0xD0, 0x50), rouge(0xEB, 0x25, 0x20);

TEST(PlanModelisation, WithoutOptionsOnlyTheCurveAndTheDetachedValues) {
    for (bool charge : {true, false}) {
        const auto etat = etat_ajuste(charge, 0, 0, 0);
        const EtatApplication& e = *etat;
        // The last two arguments are the top of the voltage axis and the end of the time axis,
        // here 6 V and 30 s.
        const auto principal = plan_modelisation(e, Vue::Principale, 6, 30);
        EXPECT_TRUE(principal.elements.empty());
        EXPECT_EQ(principal.x, e.x_modelisation);
        EXPECT_EQ(principal.y, e.y_modelisation);
        EXPECT_EQ(principal.largeur_courbe, 1);
        const auto detache = plan_modelisation(e, Vue::Detachee, 6, 30);
        EXPECT_EQ(detache.largeur_courbe, 2);
        // The value boxes belong to the detached view and need no option; the main view, checked
        // above, stays empty.
        EXPECT_EQ(roles(detache), (std::multiset<QString>{"texte_E", "texte_tau"}));
    }
}

TEST(PlanModelisation, ChargeAsymptoteDrawsTangentAndTauVertical) {
    const auto p = plan_modelisation(*etat_ajuste(true, 1, 0, 0), Vue::Principale, 6, 30);
    EXPECT_EQ(roles(p), (std::multiset<QString>{"asymptote", "label_E", "tangente", "verticale_tau", "label_tau"}));
    // The asymptote lies at E = 5 V. The tangent at the origin has the slope E / tau = 5 / 4 =
    // 1.25 V/s, so it meets the asymptote after 4 s, which is the graphical reading of tau.
    segment_attendu(unique(p, "asymptote"), 0, 5, 30, 5, bleu, 2, false);
    segment_attendu(unique(p, "tangente"), 0, 0, 4, 5, vert, 2, false);             // ends on the asymptote at tau
    segment_attendu(unique(p, "verticale_tau"), 4, 0, 4, 5, Qt::black, 0.8, true);  // up to E
    const auto& E = unique(p, "label_E");
    EXPECT_EQ(E.texte, "E");
    // The anchor says which part of the text stands on the point: here the right edge, vertically
    // centred, so the letter is written to the left of the voltage axis at the height of the
    // asymptote.
    EXPECT_EQ(E.ancrage, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(E.x1, 0);
    EXPECT_EQ(E.y1, 5);
    EXPECT_EQ(E.couleur, bleu);
    EXPECT_EQ(E.taille, 16);
    const auto& t = unique(p, "label_tau");
    EXPECT_EQ(t.texte, QStringLiteral("τ"));
    EXPECT_EQ(t.ancrage, Qt::AlignHCenter | Qt::AlignTop);  // below the time axis
    EXPECT_EQ(t.x1, 4);
    EXPECT_EQ(t.y1, 0);
    EXPECT_EQ(t.couleur, vert);
}

TEST(PlanModelisation, DischargeAsymptoteDrawsTheBaselineAndNoVertical) {
    for (Vue vue : {Vue::Principale, Vue::Detachee}) {
        const auto p = plan_modelisation(*etat_ajuste(false, 1, 0, 0), vue, 6, 30);
        // The baseline at 0 V, as wide as the view says; no dashed vertical.
        segment_attendu(unique(p, "asymptote"), 0, 0, 30, 0, bleu, vue == Vue::Principale ? 2 : 3, false);
        // The discharge tangent falls from E to 0 V in one tau. It reaches the baseline on the
        // time axis itself, at 4 s, so the asymptote option has no vertical to drop from there.
        segment_attendu(unique(p, "tangente"), 0, 5, 4, 0, vert, 2, false);
        EXPECT_TRUE(role(p, "verticale_tau").empty());
        // Although the asymptote is at 0 V, the E label stays at 5 V, the voltage the discharge
        // starts from.
        EXPECT_EQ(unique(p, "label_E").y1, 5);
        EXPECT_EQ(unique(p, "label_tau").x1, 4);
    }
}

TEST(PlanModelisation, TauReadingDrawsDashedLinesAtKTimesEAndItsValue) {
    // `k` is the rounded fraction of E left or reached after one tau: 1 - 1/e = 0.632 gives 0.63
    // for a charge, 1/e = 0.368 gives 0.37 for a discharge. With E = 5 V the readings are 3.15 V
    // and 1.85 V. `haut_verticale` is the top of the tau vertical, which rises to E instead when a
    // charge also shows its asymptote.
    struct Cas {
        bool charge;
        int asymptote;
        double haut_verticale, k;
    };
    for (const Cas& c : {Cas{true, 0, 0.63 * 5, 0.63}, Cas{true, 1, 5, 0.63}, Cas{false, 0, 0.37 * 5, 0.37},
                         Cas{false, 1, 0.37 * 5, 0.37}}) {
        SCOPED_TRACE(testing::Message() << c.charge << " asymptote " << c.asymptote);
        const auto p = plan_modelisation(*etat_ajuste(c.charge, c.asymptote, 1, 0), Vue::Principale, 6, 30);
        // `role` and not `unique`, because two options can each contribute a vertical at tau.
        const auto verticales = role(p, "verticale_tau");
        ASSERT_FALSE(verticales.empty());
        // With both options on, a charge draws its vertical twice, the copies on each other.
        EXPECT_EQ(verticales.size(), c.charge && c.asymptote ? 2u : 1u);
        for (const auto* v : verticales) segment_attendu(*v, 4, 0, 4, c.haut_verticale, Qt::black, 0.8, true);
        // The tau label doubles with the asymptote option in both directions, unlike the vertical,
        // which doubles for a charge alone: a discharge asymptote brings a label but no vertical.
        EXPECT_EQ(role(p, "label_tau").size(), c.asymptote ? 2u : 1u);
        segment_attendu(unique(p, "horizontale_kE"), 0, c.k * 5, 4, c.k * 5, Qt::black, 0.8, true);
        const auto& v = unique(p, "valeur_kE");
        EXPECT_EQ(v.ancrage, Qt::AlignLeft | Qt::AlignBottom);  // left edge at 0, bottom on the dashed line
        EXPECT_EQ(v.x1, 0);
        EXPECT_DOUBLE_EQ(v.y1, c.k * 5);
        EXPECT_EQ(v.taille, 10);
        EXPECT_EQ(v.couleur, QColor(Qt::black));
    }
}

// The main view writes two decimals. The detached one drops trailing zeros but keeps at least one
// decimal: 0.37 x 100/37 gives "1.00" and "1.0". For E = 2.5, 0.63 x 2.5 = 1.575 has its nearest
// double just below it, hence "1.57" and not "1.58".
TEST(PlanModelisation, ValueTextDependsOnTheView) {
    struct Cas {
        double E;
        bool charge;
        const char *principal, *detache;
    };
    for (const Cas& c :
         {Cas{10.0 / 3, true, "2.10", "2.1"}, Cas{2.5, true, "1.57", "1.575"}, Cas{4.9, false, "1.81", "1.813"},
          Cas{100.0 / 37, false, "1.00", "1.0"}, Cas{-2.0, true, "-1.26", "-1.26"}}) {
        // A negative E makes the curve a charge only when it rises, so build the curve from E's sign.
        auto etat = etat_ajuste(c.charge, 0, 1, 0, c.E);
        EtatApplication& e = *etat;
        // Replaces the helper's samples, which end at E: for E = -2 they would go 0, 4, -2 and
        // finish below their start. These two rise or fall as `c.charge` says, whatever the sign
        // of E.
        e.mesure_tension1 = c.charge ? std::vector<double>{-5, 0} : std::vector<double>{5, 0};
        EXPECT_EQ(unique(plan_modelisation(e, Vue::Principale, 6, 30), "valeur_kE").texte, c.principal) << c.E;
        EXPECT_EQ(unique(plan_modelisation(e, Vue::Detachee, 6, 30), "valeur_kE").texte, c.detache) << c.E;
    }
}

// With tau = 4 s and an axis ending at 40 s, the transient regime covers 0 to 5 tau = 20 s and the
// stationary one 20 to 40 s.
TEST(PlanModelisation, RegimesDrawBandsArrowsAndLabels) {
    for (bool charge : {true, false})
        for (Vue vue : {Vue::Principale, Vue::Detachee}) {
            SCOPED_TRACE(testing::Message() << charge << " " << (vue == Vue::Principale ? "principale" : "detachee"));
            const auto p = plan_modelisation(*etat_ajuste(charge, 0, 0, 1), vue, 10, 40);
            // The regime names stand at 0.3 of the axis top for a charge and 0.7 for a discharge,
            // so 3 V and 7 V under a top of 10 V. That is below a charge curve near its plateau
            // and above a discharge curve near zero.
            const double h = charge ? 3 : 7;
            const auto& transitoire = unique(p, "bande_transitoire");
            EXPECT_EQ(transitoire.genre, Genre::Bande);
            EXPECT_EQ(transitoire.x1, 0);
            EXPECT_EQ(transitoire.x2, 20);
            EXPECT_EQ(transitoire.couleur, rouge);
            EXPECT_DOUBLE_EQ(transitoire.opacite, vue == Vue::Principale ? 0.05 : 0.07);
            const auto& stationnaire = unique(p, "bande_stationnaire");
            EXPECT_EQ(stationnaire.x1, 20);
            EXPECT_EQ(stationnaire.x2, 40);
            EXPECT_EQ(stationnaire.couleur, QColor(0x7F, 0x7F, 0x7F));
            EXPECT_DOUBLE_EQ(stationnaire.opacite, 0.1);
            for (const char* nom : {"fleche_5tau", "fleche_0"}) {
                const auto& f = unique(p, nom);
                EXPECT_EQ(f.genre, Genre::Fleche);
                // The arrows lie at a fixed 0.5 V, not at a share of the axis top: the same value
                // is expected further down with a top of 6 V.
                EXPECT_EQ(f.y1, 0.5);
                EXPECT_EQ(f.y2, 0.5);
                EXPECT_EQ(f.largeur, 2);
                EXPECT_EQ(f.couleur, rouge);
                EXPECT_DOUBLE_EQ(f.tete_largeur, 0.1);
                EXPECT_DOUBLE_EQ(f.tete_longueur, 0.3);
            }
            EXPECT_EQ(unique(p, "fleche_5tau").x1, 0);
            EXPECT_EQ(unique(p, "fleche_5tau").x2, 20);  // head at 5 tau
            // This arrow starts at tau and points back to 0, over the first one. Together they
            // look like a single arrow with a head at both ends of the 0 to 20 s span.
            EXPECT_EQ(unique(p, "fleche_0").x1, 4);
            EXPECT_EQ(unique(p, "fleche_0").x2, 0);  // head at 0
            const auto& l5 = unique(p, "label_5tau");
            EXPECT_EQ(l5.texte, QStringLiteral("5τ"));
            // Halfway along the transient regime, (0 + 20) / 2 = 10 s, resting on the arrows.
            EXPECT_EQ(l5.x1, 10);
            EXPECT_EQ(l5.y1, 0.5);
            EXPECT_EQ(l5.ancrage, Qt::AlignHCenter | Qt::AlignBottom);
            const auto& lt = unique(p, "label_transitoire");
            EXPECT_EQ(lt.texte, QStringLiteral("Régime\ntransitoire"));
            EXPECT_EQ(lt.x1, 10);
            EXPECT_DOUBLE_EQ(lt.y1, h);
            EXPECT_EQ(lt.couleur, rouge);
            const auto& ls = unique(p, "label_stationnaire");
            EXPECT_EQ(ls.texte, QStringLiteral("Régime\nstationnaire"));
            // Halfway between 5 tau and the axis end: (20 + 40) / 2 = 30 s.
            EXPECT_EQ(ls.x1, 30);
            EXPECT_DOUBLE_EQ(ls.y1, h);
            EXPECT_EQ(ls.couleur, QColor(0x40, 0x40, 0x40));
        }
}

TEST(PlanModelisation, FiveTauMayLieBeyondTheAxisEnd) {
    // tau = 10 s on an axis ending at 30 s: 5 tau = 50 s lies beyond it.
    const auto p = plan_modelisation(*etat_ajuste(true, 0, 0, 1, 5, 10), Vue::Principale, 6, 30);
    // The transient band and its arrow keep their true end at 50 s and are not cut at the axis
    // end.
    EXPECT_EQ(unique(p, "bande_transitoire").x2, 50);
    EXPECT_EQ(unique(p, "fleche_5tau").x2, 50);
    const auto& s = unique(p, "bande_stationnaire");
    // The band may run from 50 back to 30 s, so the smaller end is looked for in either order. The
    // tiny margin lets an end at exactly 30 pass the strict comparison.
    EXPECT_GT(std::min(s.x1, s.x2), 30 - 1e-12);        // wholly beyond the axis end
    EXPECT_EQ(unique(p, "label_stationnaire").x1, 40);  // halfway between the axis end and 5 tau
}

// The order matters because later elements lie over earlier ones. It goes by option: five elements
// for the asymptote, four for the tau reading, seven for the regimes, then the two value boxes of
// the detached view. `verticale_tau` and `label_tau` appear in both of the first two groups.
TEST(PlanModelisation, AllOptionsComeInOrder) {
    const auto p = plan_modelisation(*etat_ajuste(true, 1, 1, 1), Vue::Detachee, 6, 30);
    std::vector<QString> ordre;
    for (const auto& e : p.elements) ordre.push_back(e.role);
    const std::vector<QString> attendu{
        "asymptote",          "label_E",   "tangente",       "verticale_tau",      "label_tau",
        "verticale_tau",      "label_tau", "horizontale_kE", "valeur_kE",          "bande_transitoire",
        "fleche_5tau",        "fleche_0",  "label_5tau",     "bande_stationnaire", "label_transitoire",
        "label_stationnaire", "texte_E",   "texte_tau"};
    EXPECT_EQ(ordre, attendu);
}

TEST(PlanModelisation, DetachedValueBoxesArePlacedFromTheGivenTopAndEnd) {
    // Placed from the reference top and end that the caller gives (the main chart's), not from
    // the detached chart's own axes.
    const auto p = plan_modelisation(*etat_ajuste(true, 0, 0, 0, 5.1, 4.7), Vue::Detachee, 6, 40);
    const auto& E = unique(p, "texte_E");
    const auto& t = unique(p, "texte_tau");
    // Both boxes have the same anchor point, so the two line breaks after the E value are what
    // keeps it from being written over the tau line.
    EXPECT_EQ(E.texte, "E = 5.10 V\n\n");
    EXPECT_EQ(t.texte, QStringLiteral("τ = 4.70 s"));
    for (const auto* b : {&E, &t}) {
        // The boxes stand at 0.85 of the time end, 0.85 x 40 = 34 s, and at half the voltage top,
        // 6 / 2 = 3 V.
        EXPECT_DOUBLE_EQ(b->x1, 34);
        EXPECT_DOUBLE_EQ(b->y1, 3);
        // The mask keeps the horizontal part of the anchor; the vertical part is checked for the
        // tau box in the quality test.
        EXPECT_EQ(b->ancrage & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_EQ(b->fond, QColor(0xE7, 0xE9, 0xEC));
        EXPECT_EQ(b->taille, 16);
    }
    EXPECT_EQ(E.couleur, bleu);
    EXPECT_EQ(t.couleur, vert);
}

TEST(PlanModelisation, CurveTwoFollowsItsOwnDirection) {
    auto etat = etat_ajuste(true, 0, 0, 1);
    EtatApplication& e = *etat;
    // The focus flags choose the curve whose samples give the direction. Curve 1 keeps its rising
    // samples, so a plan that still read it would put the label at 0.3 x 6 = 1.8 V instead of 4.2
    // V.
    e.focus_courbe1 = false;
    e.focus_courbe2 = true;
    e.mesure_temps2 = {0, 1};
    e.mesure_tension2 = {4.9, 0.1};  // curve 2 is a discharge while curve 1 is a charge
    const auto p = plan_modelisation(e, Vue::Principale, 6, 30);
    EXPECT_DOUBLE_EQ(unique(p, "label_transitoire").y1, 0.7 * 6);
}

TEST(PlanModelisation, FitQualityStandsUnderTheBoxesOfTheLargeChart) {
    auto etat = etat_ajuste(true, 0, 0, 0);
    EtatApplication& e = *etat;
    // Before any fit gave them (or for a record written by hand), no block.
    EXPECT_TRUE(role(plan_modelisation(e, Vue::Detachee, 6, 30), "texte_qualite").empty());
    e.u_E = 0.012;
    e.u_tau = 0.034;
    // In volts, like the samples; the block shows it in millivolts, 0.0043 V becoming 4.3 mV.
    e.residu = 0.0043;
    EXPECT_TRUE(role(plan_modelisation(e, Vue::Principale, 6, 30), "texte_qualite").empty());
    const auto p = plan_modelisation(e, Vue::Detachee, 6, 30);
    const auto& q = unique(p, "texte_qualite");
    const auto& tau = unique(p, "texte_tau");
    EXPECT_EQ(q.texte, "u(E) = 0.012 V\nu(τ) = 0.034 s\nécart quadratique moyen : 4.3 mV");
    // Under the tau line, left-aligned with it, smaller, on the same grey.
    EXPECT_EQ(q.x1, tau.x1);
    // The two boxes share their point and differ in their vertical anchor: tau rests on it with
    // its bottom edge and the quality block hangs from it by its top edge. Moving one without the
    // other would make them overlap or come apart.
    EXPECT_EQ(q.y1, tau.y1);
    EXPECT_EQ(q.ancrage, Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(tau.ancrage, Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_LT(q.taille, tau.taille);
    EXPECT_EQ(q.fond, tau.fond);
    // A step: tau is a bound.
    e.u_tau = NAN;
    e.tau = 0.2;
    // With no finite uncertainty on tau, the block gives tau as an upper bound, with two decimals.
    // The check is on that fragment alone, so the rest of the block is left open here.
    EXPECT_TRUE(unique(plan_modelisation(e, Vue::Detachee, 6, 30), "texte_qualite").texte.contains("τ ≤ 0.20 s"));
}

TEST(PlanModelisation, ConstructionsStartAtTheLawsOrigin) {
    // E = 5 V, tau = 4 s, all options on, the axis ending at 40 s, the law's origin at t0.
    struct Attendu {
        // `x1` is checked for each entry. A NAN in `x2` also means unchecked, since a text has a
        // single point.
        const char* role;
        double x1, y1, x2, y2;  // texts and bands: y1 and y2 unchecked where NAN
    };
    struct Cas {
        const char* nom;
        bool charge;
        double t0;
        std::vector<Attendu> elements;
        // Roles that must not be drawn at all. A role that is in neither list is not checked.
        std::vector<const char*> absents;
    };
    const double n = NAN;
    // With t0 = 3 s and tau = 4 s, the tau marks fall at 7 s, 5 tau ends at 23 s, its middle is 13
    // s and the stationary label is at (23 + 40) / 2 = 31.5 s. With t0 = -12 s these instants
    // become -8 s and 8 s: the tau label and the middle of the arrow, at -2 s, lie before the
    // axis, and the transient label moves to the middle of the visible part, 0 to 8 s.
    const Cas cas[] = {
        {"charge, t0 = 3 s",
         true,
         3,
         {{"asymptote", 3, 5, 30, 5},
          {"label_E", 3, 5, n, n},
          {"tangente", 3, 0, 7, 5},
          {"verticale_tau", 7, 0, 7, 5},
          {"label_tau", 7, 0, n, n},
          {"horizontale_kE", 3, 0.63 * 5, 7, 0.63 * 5},
          {"valeur_kE", 3, 0.63 * 5, n, n},
          {"bande_transitoire", 3, n, 23, n},
          {"fleche_5tau", 3, 0.5, 23, 0.5},
          {"fleche_0", 7, 0.5, 3, 0.5},
          {"label_5tau", 13, 0.5, n, n},
          {"bande_stationnaire", 23, n, 40, n},
          {"label_transitoire", 13, 1.8, n, n},
          {"label_stationnaire", 31.5, 1.8, n, n}},
         {}},
        {"discharge, t0 = 3 s",
         false,
         3,
         {{"asymptote", 3, 0, 30, 0},
          {"label_E", 3, 5, n, n},
          {"tangente", 3, 5, 7, 0},
          {"verticale_tau", 7, 0, 7, 0.37 * 5},
          {"label_tau", 7, 0, n, n},
          {"horizontale_kE", 3, 0.37 * 5, 7, 0.37 * 5},
          {"valeur_kE", 3, 0.37 * 5, n, n},
          {"bande_transitoire", 3, n, 23, n},
          {"fleche_0", 7, 0.5, 3, 0.5},
          {"label_5tau", 13, 0.5, n, n},
          {"label_transitoire", 13, 4.2, n, n},
          {"label_stationnaire", 31.5, 4.2, n, n}},
         {}},
        // A recording started in the middle of a charge: the lines start before the axis, the
        // labels of the horizontal lines stand on the axis, the marks of instants before it go and
        // the transient regime is named over what shows of its band.
        {"charge, t0 = -12 s",
         true,
         -12,
         {{"asymptote", -12, 5, 30, 5},
          {"label_E", 0, 5, n, n},
          {"tangente", -12, 0, -8, 5},
          {"horizontale_kE", -12, 0.63 * 5, -8, 0.63 * 5},
          {"valeur_kE", 0, 0.63 * 5, n, n},
          {"bande_transitoire", -12, n, 8, n},
          {"fleche_5tau", -12, 0.5, 8, 0.5},
          {"label_transitoire", 4, 1.8, n, n},
          {"bande_stationnaire", 8, n, 40, n},
          {"label_stationnaire", 24, 1.8, n, n}},
         {"label_tau", "label_5tau"}},
    };
    for (const Cas& c : cas)
        for (Vue vue : {Vue::Principale, Vue::Detachee}) {
            SCOPED_TRACE(testing::Message() << c.nom << (vue == Vue::Principale ? " principale" : " detachee"));
            auto etat = etat_ajuste(c.charge, 1, 1, 1);
            // The samples and the model curve stay where the helper put them, so a construction
            // that moves does so because of `t0` alone.
            etat->t0 = c.t0;
            const auto p = plan_modelisation(*etat, vue, 6, 40);
            for (const Attendu& a : c.elements) {
                const auto v = role(p, QString::fromLatin1(a.role));
                ASSERT_FALSE(v.empty()) << a.role;
                for (const ElementModele* e : v) {  // a charge draws its tau vertical and label twice
                    EXPECT_DOUBLE_EQ(e->x1, a.x1) << a.role;
                    // NAN compares unequal to everything, itself included, so an unchecked
                    // coordinate has to be skipped before the comparison.
                    if (!std::isnan(a.y1)) {
                        EXPECT_DOUBLE_EQ(e->y1, a.y1) << a.role;
                    }
                    if (!std::isnan(a.x2)) {
                        EXPECT_DOUBLE_EQ(e->x2, a.x2) << a.role;
                    }
                    if (!std::isnan(a.y2)) {
                        EXPECT_DOUBLE_EQ(e->y2, a.y2) << a.role;
                    }
                }
            }
            for (const char* absent : c.absents) EXPECT_TRUE(role(p, QString::fromLatin1(absent)).empty()) << absent;
        }
}

TEST(PlanModelisation, TheFittedRangeIsMarkedAtItsEndsUnderEverythingElse) {
    // Curve 1 charges to 4.9 V by 15 s, then discharges: the range over the discharge.
    auto etat = etat_ajuste(true, 1, 0, 0);
    EtatApplication& e = *etat;
    e.mesure_temps1 = {0, 5, 10, 15, 20, 25, 30};
    // From its first to its last sample the whole curve rises slightly, 0 to 0.4 V, while from 15
    // s on it falls from 4.9 to 0.4 V. The direction therefore has to come from the samples inside
    // the range.
    e.mesure_tension1 = {0, 3.2, 4.4, 4.9, 2.1, 0.9, 0.4};
    EXPECT_TRUE(role(plan_modelisation(e, Vue::Principale, 6, 30), "plage_debut").empty());

    e.plage_debut = 30;  // in the order the cursors gave it
    e.plage_fin = 15;
    for (Vue vue : {Vue::Principale, Vue::Detachee}) {
        const auto p = plan_modelisation(e, vue, 6, 30);
        // Stops the test before the two indexed reads below if the plan is too short.
        ASSERT_GE(p.elements.size(), 2u);
        // First in the list means drawn first, under the constructions. The ends come out in
        // increasing time, 15 then 30, although the record holds them reversed.
        EXPECT_EQ(p.elements[0].role, "plage_debut");
        EXPECT_EQ(p.elements[1].role, "plage_fin");
        EXPECT_EQ(p.elements[0].x1, 15);
        EXPECT_EQ(p.elements[1].x1, 30);
        for (int i : {0, 1}) {
            EXPECT_EQ(p.elements[i].genre, Genre::Verticale);
            EXPECT_TRUE(p.elements[i].tirets);
            EXPECT_LT(p.elements[i].largeur, 2);  // thinner than the constructions' 2 points
        }
        // The constructions are the discharge's: the asymptote on 0 V.
        EXPECT_EQ(unique(p, "asymptote").y1, 0);
    }
}

TEST(PlanModelisation, TheEstimatedOriginJoinsTheQualityBlock) {
    auto etat = etat_ajuste(true, 0, 0, 0);
    EtatApplication& e = *etat;
    e.u_E = 0.012;
    e.u_tau = 0.034;
    e.residu = 0.0043;
    // A negative origin is an ordinary result: the transient began 0.052 s before the time zero of
    // the recording. Its line goes between the uncertainties and the residual.
    e.t0 = -0.052;
    e.u_t0 = 0.011;
    EXPECT_EQ(
        unique(plan_modelisation(e, Vue::Detachee, 6, 30), "texte_qualite").texte,
        QStringLiteral("u(E) = 0.012 V\nu(τ) = 0.034 s\nt₀ = -0.052 s, u(t₀) = 0.011 s\nécart quadratique moyen : 4.3 mV"));
    // The law through the origin: t0 = 0 was not estimated, no line for it.
    e.t0 = 0;
    // The origin and its uncertainty are reset together, to the state of a fit whose origin was
    // fixed at zero.
    e.u_t0 = NAN;
    EXPECT_EQ(unique(plan_modelisation(e, Vue::Detachee, 6, 30), "texte_qualite").texte,
              QStringLiteral("u(E) = 0.012 V\nu(τ) = 0.034 s\nécart quadratique moyen : 4.3 mV"));
}

TEST(PositionDialModelisation, HigherForADischarge) {
    struct Cas {
        int W, H;
        bool charge;
        int x, y;
    };
    // The expected values fit x = (W - 170) / 2, and y = (H - 130) / 2 for a charge or (H - 456) /
    // 2 for a discharge, rounded down. For H = 401 the last gives -27.5, hence -28, where C++
    // integer division would truncate to -27.
    for (const Cas& c :
         {Cas{1920, 1080, true, 875, 475}, Cas{1920, 1080, false, 875, 312}, Cas{1366, 768, true, 598, 319},
          Cas{1366, 768, false, 598, 156}, Cas{1025, 401, false, 427, -28}}) {  // floor division below zero
        const auto [x, y] = position_dial_modelisation(c.W, c.H, c.charge);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // The gap between the two directions is 163 pixels whatever the height. The odd 1441 checks
    // that rounding takes the same half pixel from both positions: 655 - 492 = 163.
    for (int H : {700, 1080, 1441}) {
        EXPECT_EQ(position_dial_modelisation(1920, H, true)[1] - position_dial_modelisation(1920, H, false)[1], 163);
    }
    // The dialog text carries the same fractions as the drawing, 0.63 for a charge and 0.37 for a
    // discharge, written with a decimal comma; changing one without the other would make them
    // disagree.
    EXPECT_EQ(texte_case_cal_tau(true), "Afficher la tension 0,63 x E et le temps correspondant");
    EXPECT_EQ(texte_case_cal_tau(false), "Afficher la tension 0,37 x E et le temps correspondant");
}

}  // namespace
