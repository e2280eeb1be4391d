#include "acquisition/valeurs_tableau.h"

#include <cmath>
#include <cstdio>

#include "core/texte_nombre.h"

namespace {

// The law the fit took: a charge when the voltage rises from the first point it fitted to the last,
// the points of the fitted range only when there is one (a charge then a discharge, modelled part
// by part, must not read as a charge).
bool est_une_charge(const EtatApplication& e) {
    const auto& temps = e.temps_actifs();
    const auto& tensions = e.tensions_actives();
    double premiere = NAN, derniere = NAN;
    for (size_t i = 0; i < temps.size() && i < tensions.size(); ++i)
        if (!e.plage_active() || (temps[i] >= e.plage_debut && temps[i] <= e.plage_fin)) {
            if (std::isnan(premiere)) premiere = tensions[i];
            derniere = tensions[i];
        }
    return premiere < derniere;
}

QString millidixiemes(double v) {
    if (!std::isfinite(v)) return {};
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.4f", v);
    QString texte = QString::fromLatin1(tampon);
    // A residual that rounds to zero is no negative value: "-0.0000" would read as one.
    if (texte == QLatin1String("-0.0000")) texte.remove(0, 1);
    return texte;
}

}  // namespace

bool modele_au_tableau(const EtatApplication& e) {
    return e.affichage_modelisation && std::isfinite(e.E) && std::isfinite(e.tau) && e.tau > 0;
}

double valeur_modele(const EtatApplication& e, double t) {
    if (!modele_au_tableau(e)) return NAN;
    const double t0 = std::isfinite(e.t0) ? e.t0 : 0.0;
    if (t < t0) return NAN;
    // Outside the fitted range the law describes nothing that was fitted: no value, no residual.
    if (e.plage_active() && (t < e.plage_debut || t > e.plage_fin)) return NAN;
    const double decroissance = std::exp(-(t - t0) / e.tau);
    return est_une_charge(e) ? e.E * (1 - decroissance) : e.E * decroissance;
}

QString entete_tableau(ColonneTableau c) {
    switch (c) {
        case ColonneTableau::numero: return QStringLiteral("n°");
        case ColonneTableau::temps: return QStringLiteral("t (s)");
        case ColonneTableau::tension: return QStringLiteral("u (V)");
        case ColonneTableau::modele: return QStringLiteral("modèle (V)");
        case ColonneTableau::residu: return QStringLiteral("résidu (V)");
    }
    return {};
}

QString texte_cellule(const EtatApplication& e, int ligne, ColonneTableau c) {
    const std::vector<double>& temps = e.temps_actifs();
    const std::vector<double>& tensions = e.tensions_actives();
    const auto i = static_cast<std::size_t>(ligne);
    if (ligne < 0 || i >= temps.size() || i >= tensions.size()) return {};
    switch (c) {
        case ColonneTableau::numero: return QString::number(ligne + 1);
        case ColonneTableau::temps: return QString::fromStdString(texte_nombre(temps[i]));
        case ColonneTableau::tension: return QString::fromStdString(texte_nombre(tensions[i]));
        case ColonneTableau::modele: return millidixiemes(valeur_modele(e, temps[i]));
        case ColonneTableau::residu: return millidixiemes(tensions[i] - valeur_modele(e, temps[i]));
    }
    return {};
}

QString texte_copie_tableau(const EtatApplication& e, const std::vector<int>& lignes,
                            const std::vector<ColonneTableau>& colonnes) {
    QString s;
    for (std::size_t k = 0; k < colonnes.size(); ++k) {
        if (k) s += QLatin1Char('\t');
        s += entete_tableau(colonnes[k]);
    }
    s += QLatin1Char('\n');
    for (int ligne : lignes) {
        for (std::size_t k = 0; k < colonnes.size(); ++k) {
            if (k) s += QLatin1Char('\t');
            s += texte_cellule(e, ligne, colonnes[k]);
        }
        s += QLatin1Char('\n');
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
