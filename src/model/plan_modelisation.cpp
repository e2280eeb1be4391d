#include "model/plan_modelisation.h"

#include <algorithm>
#include <cmath>

#include "core/texte_nombre.h"
#include "model/ajustement.h"

namespace {

const QColor bleu_E{0x00, 0xB0, 0xF0};
const QColor vert_tau{0x92, 0xD0, 0x50};
const QColor rouge_regime{0xEB, 0x25, 0x20};
const QColor gris_stationnaire{0x7F, 0x7F, 0x7F};
const QColor gris_texte{0x40, 0x40, 0x40};
const QColor fond_valeurs{0xE7, 0xE9, 0xEC};
const QColor couleur_plage{0x2F, 0x55, 0x97};

using Genre = ElementModele::Genre;

ElementModele segment(QString role, double x1, double y1, double x2, double y2, QColor couleur, double largeur,
                      bool tirets = false) {
    ElementModele e;
    e.genre = Genre::Segment;
    e.role = std::move(role);
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.couleur = couleur;
    e.largeur = largeur;
    e.tirets = tirets;
    return e;
}

ElementModele pointilles(QString role, double x1, double y1, double x2, double y2) {
    return segment(std::move(role), x1, y1, x2, y2, Qt::black, 0.8, true);
}

ElementModele texte(QString role, QString contenu, double x, double y, Qt::Alignment ancrage, QColor couleur,
                    double taille = 16, QColor fond = {}) {
    ElementModele e;
    e.genre = Genre::Texte;
    e.role = std::move(role);
    e.texte = std::move(contenu);
    e.x1 = x;
    e.y1 = y;
    e.ancrage = ancrage;
    e.couleur = couleur;
    e.taille = taille;
    e.fond = fond;
    return e;
}

ElementModele bande(QString role, double x1, double x2, QColor couleur, double opacite) {
    ElementModele e;
    e.genre = Genre::Bande;
    e.role = std::move(role);
    e.x1 = x1;
    e.x2 = x2;
    e.couleur = couleur;
    e.opacite = opacite;
    return e;
}

ElementModele fleche(QString role, double x1, double x2, double y) {
    ElementModele e = segment(std::move(role), x1, y, x2, y, rouge_regime, 2);
    e.genre = Genre::Fleche;
    e.tete_largeur = 0.1;
    e.tete_longueur = 0.3;
    return e;
}

ElementModele label_tau(double x) {
    return texte(QStringLiteral("label_tau"), QStringLiteral("τ"), x, 0, Qt::AlignHCenter | Qt::AlignTop, vert_tau);
}

// A line over the whole height of the plotting area at time x.
ElementModele verticale(QString role, double x, QColor couleur, double largeur) {
    ElementModele e = segment(std::move(role), x, 0, x, 1, couleur, largeur, true);
    e.genre = Genre::Verticale;
    return e;
}

}  // namespace

PlanModelisation plan_modelisation(const EtatApplication& etat, Vue vue, double ymax_axe, double xmax_axe) {
    const bool principale = vue == Vue::Principale;
    const bool charge = est_une_charge(etat);
    const double E = etat.E, tau = etat.tau, t_maxi = etat.temps_maxi_modelisation;
    // Every construction starts at the law's origin. The time axis starts at 0 in both charts'
    // first view: a text anchored before it would stand over the tick labels, so the labels of the
    // horizontal lines move to the axis and the marks of instants before it are left out.
    const double t0 = std::isnan(etat.t0) ? 0 : etat.t0;
    const double x_texte = std::max(t0, 0.0);
    const double t_tau = t0 + tau, fin_transitoire = t0 + 5 * tau;

    PlanModelisation plan;
    plan.x = etat.x_modelisation;
    plan.y = etat.y_modelisation;
    plan.largeur_courbe = principale ? 1 : 2;
    auto& el = plan.elements;

    // The fitted range under everything else: two thin dashed lines at its ends, apart from the
    // grid by their colour and dashes.
    if (etat.plage_active()) {
        const double largeur = principale ? 1.2 : 1.5;
        el.push_back(verticale(QStringLiteral("plage_debut"), std::min(etat.plage_debut, etat.plage_fin), couleur_plage,
                               largeur));
        el.push_back(
            verticale(QStringLiteral("plage_fin"), std::max(etat.plage_debut, etat.plage_fin), couleur_plage, largeur));
    }

    if (etat.var_asymptote == 1) {
        if (charge)
            el.push_back(segment(QStringLiteral("asymptote"), t0, E, t_maxi, E, bleu_E, 2));
        else
            el.push_back(segment(QStringLiteral("asymptote"), t0, 0, t_maxi, 0, bleu_E, principale ? 2 : 3));
        el.push_back(texte(QStringLiteral("label_E"), QStringLiteral("E"), x_texte, E,
                           Qt::AlignRight | Qt::AlignVCenter, bleu_E));
        if (charge)
            el.push_back(segment(QStringLiteral("tangente"), t0, 0, t_tau, E, vert_tau, 2));
        else
            el.push_back(segment(QStringLiteral("tangente"), t0, E, t_tau, 0, vert_tau, 2));
        if (charge) el.push_back(pointilles(QStringLiteral("verticale_tau"), t_tau, 0, t_tau, E));
        if (t_tau >= 0) el.push_back(label_tau(t_tau));
    }

    if (etat.var_cal_tau == 1) {
        const double k = charge ? 0.63 : 0.37;
        const double haut_verticale = charge && etat.var_asymptote == 1 ? E : k * E;
        el.push_back(pointilles(QStringLiteral("verticale_tau"), t_tau, 0, t_tau, haut_verticale));
        if (t_tau >= 0) el.push_back(label_tau(t_tau));
        el.push_back(pointilles(QStringLiteral("horizontale_kE"), t0, k * E, t_tau, k * E));
        const QString valeur = principale ? texte_deux_decimales(k * E) : texte_trois_decimales_court(k * E);
        el.push_back(
            texte(QStringLiteral("valeur_kE"), valeur, x_texte, k * E, Qt::AlignLeft | Qt::AlignBottom, Qt::black, 10));
    }

    if (etat.var_regime == 1) {
        const double h = (charge ? 0.3 : 0.7) * ymax_axe;
        el.push_back(
            bande(QStringLiteral("bande_transitoire"), t0, fin_transitoire, rouge_regime, principale ? 0.05 : 0.07));
        el.push_back(fleche(QStringLiteral("fleche_5tau"), t0, fin_transitoire, 0.5));
        el.push_back(fleche(QStringLiteral("fleche_0"), t_tau, t0, 0.5));
        const double milieu = t0 + 2.5 * tau;
        if (milieu >= 0)
            el.push_back(texte(QStringLiteral("label_5tau"), QStringLiteral("5τ"), milieu, 0.5,
                               Qt::AlignHCenter | Qt::AlignBottom, rouge_regime));
        el.push_back(bande(QStringLiteral("bande_stationnaire"), fin_transitoire, xmax_axe, gris_stationnaire, 0.1));
        // Each regime's name over the middle of what shows of its band.
        if (fin_transitoire > 0)
            el.push_back(texte(QStringLiteral("label_transitoire"), QStringLiteral("Régime\ntransitoire"),
                               milieu >= 0 ? milieu : fin_transitoire / 2, h, Qt::AlignHCenter | Qt::AlignBottom,
                               rouge_regime));
        const double debut_stationnaire = std::max(fin_transitoire, 0.0);
        el.push_back(texte(QStringLiteral("label_stationnaire"), QStringLiteral("Régime\nstationnaire"),
                           debut_stationnaire + (xmax_axe - debut_stationnaire) / 2, h,
                           Qt::AlignHCenter | Qt::AlignBottom, gris_texte));
        // A band that starts near the end of the axis is narrower than its name: the name stays in
        // the frame (none shows for a band wholly beyond the end).
        el.back().dans_le_cadre = debut_stationnaire < xmax_axe;
    }

    if (!principale) {
        const double x = 0.85 * xmax_axe, y = 0.5 * ymax_axe;
        el.push_back(texte(QStringLiteral("texte_E"),
                           QStringLiteral("E = ") + texte_deux_decimales(E) + QStringLiteral(" V\n\n"), x, y,
                           Qt::AlignLeft | Qt::AlignBottom, bleu_E, 16, fond_valeurs));
        el.push_back(texte(QStringLiteral("texte_tau"),
                           QStringLiteral("τ = ") + texte_deux_decimales(tau) + QStringLiteral(" s"), x, y,
                           Qt::AlignLeft | Qt::AlignBottom, vert_tau, 16, fond_valeurs));
        // The quality of the fit in a smaller block just under the tau line, when the fit gave it,
        // with the law's origin when the fit estimated it. It is wider than the boxes above: on a
        // narrow chart it moves left rather than leave it.
        if (std::isfinite(etat.residu)) {
            QString qualite = texte_u_E(etat.u_E) + QLatin1Char('\n') + texte_u_tau(tau, etat.u_tau);
            if (!std::isnan(etat.u_t0))
                qualite += QLatin1Char('\n') + texte_t0(etat.t0, etat.u_t0) + QStringLiteral(", ") + texte_u_t0(etat.u_t0);
            qualite += QLatin1Char('\n') + texte_residu(etat.residu);
            el.push_back(texte(QStringLiteral("texte_qualite"), qualite, x, y, Qt::AlignLeft | Qt::AlignTop, gris_texte,
                               10, fond_valeurs));
            el.back().dans_le_cadre = true;
        }
    }
    return plan;
}

namespace {
int moitie_par_defaut(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

std::array<int, 2> position_dial_modelisation(int largeur_ecran, int hauteur_ecran, bool charge) {
    return {moitie_par_defaut(largeur_ecran - 170), moitie_par_defaut(hauteur_ecran - (charge ? 130 : 456))};
}

QPoint place_dial_modelisation(const QRect& ecran, const QRect& disponible, const QSize& taille,
                               const QRect& tableau_de_bord, bool charge) {
    const auto [x, y] = position_dial_modelisation(ecran.width(), ecran.height(), charge);
    const QPoint prevue(ecran.x() + x, ecran.y() + y);
    // Between the dialog and the dashboard: room for the title bar that a window manager puts over
    // the dialog, which its size does not count (the frame goes where the dialog is moved, so the
    // bar pushes the dialog's bottom down by its height).
    constexpr int ecart = 40;
    auto convient = [&](QPoint coin) {
        return disponible.contains(QRect(coin, taille)) &&
               !QRect(coin, taille + QSize(0, ecart)).intersects(tableau_de_bord);
    };
    const int au_dessus = tableau_de_bord.isValid() ? tableau_de_bord.top() - ecart - taille.height()
                                                    : disponible.bottom() + 1 - taille.height();
    // The place above was worked out for a dialog of 330 pixels; the taller dialog rises by what
    // it needs to end above the dashboard, at the same x, so that the left of the chart stays in view.
    if (ecran.height() > 864)
        if (const QPoint releve(prevue.x(), std::min(prevue.y(), au_dessus)); convient(releve)) return releve;
    for (const QPoint coin :
         {QPoint(disponible.right() + 1 - taille.width(), au_dessus), QPoint(disponible.left(), au_dessus)})
        if (convient(coin)) return coin;
    return {
        std::clamp(prevue.x(), disponible.left(), std::max(disponible.left(), disponible.right() + 1 - taille.width())),
        std::clamp(prevue.y(), disponible.top(),
                   std::max(disponible.top(), disponible.bottom() + 1 - taille.height()))};
}

QString texte_case_cal_tau(bool charge) {
    return charge ? QStringLiteral("Afficher la tension 0,63 x E et le temps correspondant")
                  : QStringLiteral("Afficher la tension 0,37 x E et le temps correspondant");
}
