/*
 * Takes each instrument sample through a fixed sequence: reject unusable times, show the voltage,
 * extend or end the duration, wait for the trigger, then store the point or only move the clock.
 * The progress between samples lives in the state record, so samples must be given in the order
 * they arrive.
 */
#include "acquisition/traitement.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "chart/axes.h"
#include "core/texte_nombre.h"

QString texte_mesure(double u) { return QStringLiteral("U = ") + texte_decimales(u, 2) + QStringLiteral(" V"); }

// For 3725.9 s: 62 whole minutes leave 5.9 s, and 1 hour leaves 2 minutes, hence "01:02:05".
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

void ajouter_a_la_courbe_active(EtatApplication& e, double date, double u) {
    const int numero = e.focus_courbe1 ? 1 : 2;
    std::vector<double>& temps = numero == 1 ? e.mesure_temps1 : e.mesure_temps2;
    std::vector<double>& tensions = numero == 1 ? e.mesure_tension1 : e.mesure_tension2;
    // Recorded points are kept nowhere else until they are exported.
    e.origine(numero) = {QString(), true};
    if (!e.courbe_commencee) {
        // The recording's first stored sample replaces what the curve held, from the reference.
        temps.assign(1, 0.0);
        tensions.assign(1, e.tension_reference);
        e.courbe_commencee = true;
    }
    temps.push_back(date);
    tensions.push_back(u);
}

bool echantillon_a_garder(const EtatApplication& e, double t) {
    if (e.toutes_les_mesures) return t > e.mesure_date_precedent;
    // Counted from the last stored sample, not on a fixed grid: with delta_t 0.5 and a point
    // stored at 12.0, 12.4 is skipped, and if 12.7 is stored the next is due at 13.2.
    return t - e.mesure_date_precedent >= e.delta_t;
}

void afficher_date(double d, EffetsMesure& effets) { effets.afficher_horloge(texte_horloge(d)); }

void traiter_mesure(EtatApplication& e, double t, double u, EffetsMesure& effets) {
    if (!std::isfinite(t) || !std::isfinite(u)) return;
    if (std::isfinite(e.mesure_date) && t - e.mesure_date > saut_temps_max) {
        const double attente = e.date_saut_en_attente;
        // After 125.2, a sample at 925.3 is held back; 925.4 next confirms it, while 125.4 is
        // accepted normally and clears the wait.
        const bool confirme = std::isfinite(attente) && t >= attente && t - attente <= saut_temps_max;
        if (!confirme) {
            e.date_saut_en_attente = t;
            return;
        }
    }
    e.date_saut_en_attente = NAN;

    effets.afficher_mesure(texte_mesure(u));

    if (e.valeur_duree_saisie != 0) e.duree_totale = e.valeur_duree_saisie;
    // The date is still the one left by an earlier sample, so with a set duration of 60 a point at
    // 60.0 is stored and the following sample ends the recording.
    if (e.date >= static_cast<double>(e.duree_totale)) {
        if (e.valeur_duree_saisie == 0) {
            e.duree_totale += pas_duree_auto;
        } else if (e.enregistrement) {
            e.enregistrement = false;
            e.stop_enregistrement_flag = true;
        } else {
            // With the date still past the end, the next sample lowers the flag, so the stop is
            // not requested again.
            e.stop_enregistrement_flag = false;
        }
    }

    e.mesure_date = t;

    if (e.enregistrement && !e.detection_var_tension) {
        if (e.mesure_date_init == -1) {
            e.tension_reference = u;
            e.mesure_date_init = t;
            return;
        }
        // The change is measured from the reference voltage, so a slow drift fires it too.
        if (!std::isnan(e.tension_reference) && std::abs(e.tension_reference - u) >= seuil_declenchement) {
            // Both dates restart here: elapsed time counts from the trigger, and with a positive
            // delta_t this sample itself is not stored.
            e.detection_var_tension = true;
            e.mesure_date_precedent = t;
            e.mesure_date_init = t;
            e.tension_maxi_axe = regle_axe_tension(e.tension_maxi_axe, u);
        }
    }

    if (e.enregistrement && e.detection_var_tension) {
        if (echantillon_a_garder(e, t)) {
            effets.point_rouge(true);
            e.tension_maxi_axe = regle_axe_tension(e.tension_maxi_axe, u);
            e.mesure_date_precedent = t;
            e.date = t - e.mesure_date_init;
            afficher_date(e.date, effets);
            // The chart's graph takes the new point from the curve; the first one replaced the curve.
            const bool commencee = e.courbe_commencee;
            ajouter_a_la_courbe_active(e, e.date, u);
            if (commencee)
                effets.affiche_graphique_apres_echantillon();
            else
                effets.affiche_graphique();
        } else {
            // A skipped sample still advances the date, on which the end of the duration is
            // judged.
            e.date = t - e.mesure_date_init;
            afficher_date(e.date, effets);
            effets.point_rouge(false);
        }
    } else if (e.stop_enregistrement_flag) {
        effets.stop_enregistrement();
    }
}
