#include "acquisition/traitement.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "chart/axes.h"
#include "core/texte_nombre.h"

QString texte_mesure(double u) { return QStringLiteral("U = ") + texte_decimales(u, 2) + QStringLiteral(" V"); }

QString texte_horloge(double d) {
    const double minutes_totales = std::floor(d / 60);
    const double secondes = d - 60 * minutes_totales;
    const double heures = std::floor(minutes_totales / 60);
    const double minutes = minutes_totales - 60 * heures;
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%02lld:%02lld:%02lld", partie_entiere(heures), partie_entiere(minutes),
                  partie_entiere(secondes));
    return QString::fromLatin1(tampon);
}

namespace {

// The curve becomes the series. A recording only appends to the live series, and nothing else
// changes the active curve while it runs, so after the first copy the curve is the series less its
// newest points: those alone are appended, and a whole recording copies each point once instead
// of the whole series at every sample. The curve's first and last points, compared with the
// series' at the same places, tell that case; any other curve takes the whole series. At a
// recording's first stored sample the series holds two points, so a one-point curve that passes
// is wholly compared; from there on each sample finds the curve the previous one made.
void suivre_serie(std::vector<double>& temps_courbe, std::vector<double>& tensions_courbe,
                  const std::vector<double>& temps, const std::vector<double>& tensions) {
    const size_t m = temps_courbe.size();
    const bool debut_de_serie = m > 0 && m == tensions_courbe.size() && m < temps.size() &&
                                temps.size() == tensions.size() && temps_courbe.front() == temps.front() &&
                                tensions_courbe.front() == tensions.front() && temps_courbe.back() == temps[m - 1] &&
                                tensions_courbe.back() == tensions[m - 1];
    if (debut_de_serie) {
        temps_courbe.insert(temps_courbe.end(), temps.begin() + static_cast<std::ptrdiff_t>(m), temps.end());
        tensions_courbe.insert(tensions_courbe.end(), tensions.begin() + static_cast<std::ptrdiff_t>(m),
                               tensions.end());
    } else {
        temps_courbe = temps;
        tensions_courbe = tensions;
    }
}

}  // namespace

void copier_vers_courbe_active(EtatApplication& etat) {
    // Recorded points are kept nowhere else until they are exported.
    etat.origine(etat.focus_courbe1 ? 1 : 2) = {QString(), true};
    if (etat.focus_courbe1)
        suivre_serie(etat.mesure_temps1, etat.mesure_tension1, etat.mesure_temps, etat.mesure_tension);
    else
        suivre_serie(etat.mesure_temps2, etat.mesure_tension2, etat.mesure_temps, etat.mesure_tension);
}

void afficher_date(double d, EffetsMesure& effets) { effets.afficher_horloge(texte_horloge(d)); }

void mise_a_jour_graphique(EtatApplication& etat, EffetsMesure& effets) {
    copier_vers_courbe_active(etat);
    effets.affiche_graphique_apres_echantillon();
}

void traiter_mesure(EtatApplication& e, double t, double u, EffetsMesure& effets) {
    if (!std::isfinite(t) || !std::isfinite(u)) return;
    if (std::isfinite(e.mesure_date) && t - e.mesure_date > saut_temps_max) {
        const double attente = e.date_saut_en_attente;
        const bool confirme = std::isfinite(attente) && t >= attente && t - attente <= saut_temps_max;
        if (!confirme) {
            e.date_saut_en_attente = t;
            return;
        }
    }
    e.date_saut_en_attente = NAN;

    effets.afficher_mesure(texte_mesure(u));

    if (e.valeur_duree_saisie != 0) e.duree_totale = e.valeur_duree_saisie;
    if (e.date >= static_cast<double>(e.duree_totale)) {
        if (e.valeur_duree_saisie == 0) {
            e.duree_totale += pas_duree_auto;
        } else if (e.enregistrement) {
            e.enregistrement = false;
            e.stop_enregistrement_flag = true;
        } else {
            e.stop_enregistrement_flag = false;
        }
    }

    e.mesure_date = t;

    if (e.enregistrement && !e.detection_var_tension) {
        if (e.mesure_date_init == -1) {
            e.mesure_temps.assign(1, 0.0);
            e.mesure_tension.assign(1, u);
            e.mesure_date_init = t;
            return;
        }
        // The change is measured from the reference voltage, so a slow drift fires it too.
        if (!e.mesure_tension.empty() && std::abs(e.mesure_tension.front() - u) >= seuil_declenchement) {
            e.detection_var_tension = true;
            e.mesure_date_precedent = t;
            e.mesure_date_init = t;
            e.tension_maxi_axe = regle_axe_tension(e.tension_maxi_axe, u);
        }
    }

    if (e.enregistrement && e.detection_var_tension) {
        if (t - e.mesure_date_precedent >= e.delta_t) {
            effets.point_rouge(true);
            e.mesure_tension.push_back(u);
            e.tension_maxi_axe = regle_axe_tension(e.tension_maxi_axe, u);
            e.mesure_date_precedent = t;
            e.date = t - e.mesure_date_init;
            e.mesure_temps.push_back(e.date);
            afficher_date(e.date, effets);
            mise_a_jour_graphique(e, effets);
        } else {
            e.date = t - e.mesure_date_init;
            afficher_date(e.date, effets);
            effets.point_rouge(false);
        }
    } else if (e.stop_enregistrement_flag) {
        effets.stop_enregistrement();
    }
}
