#include "ui/validation_options.h"

#include <cmath>
#include <string>

#include "core/lecture_nombre.h"
#include "core/texte_nombre.h"

std::optional<double> lire_nombre(const QString& texte) {
    // A value too small for a double is the zero it rounds to, as the decimal it stands for.
    const NombreDecimal lu = lire_decimal(QStringView(texte).trimmed());
    if (lu.genre == GenreNombre::Nombre || lu.genre == GenreNombre::TropPetit) return lu.valeur;
    return std::nullopt;
}

double arrondi_pair(double v) {
    const double bas = std::floor(v);
    const double reste = v - bas;
    if (reste > 0.5) return bas + 1;
    if (reste < 0.5) return bas;
    return std::fmod(bas, 2.0) == 0 ? bas : bas + 1;
}

ResultatOptions valider_options(const OptionsInput& saisie, EtatApplication& etat) {
    ResultatOptions r;

    // 1. Interval, unless every reading is kept.
    if (saisie.toutes_les_mesures) {
        // The greyed field is left as it stands, red or white.
    } else if (saisie.dt.isEmpty()) {
        etat.delta_t = 1;
        r.texte_dt = QStringLiteral("1");
    } else {
        const std::optional<double> v = lire_nombre(saisie.dt);
        if (!v) {
            r.refuse = ChampOption::dt;
            r.message = message_caracteres_dt;
            return r;
        }
        if (*v <= 0) {
            r.refuse = ChampOption::dt;
            r.message = message_dt_negatif;
            return r;
        }
        etat.delta_t = *v <= 0.5 ? 0.5 : arrondi_pair(*v);
        r.texte_dt = QString::fromStdString(texte_nombre(etat.delta_t));
    }
    r.dt_accepte = !saisie.toutes_les_mesures;

    // 2. Maximum voltage, stored as typed so that the chart reads it the way it was written.
    if (saisie.tension_maxi.isEmpty()) {
        etat.tension_maxi_saisie.clear();
    } else {
        const std::optional<double> v = lire_nombre(saisie.tension_maxi);
        if (!v) {
            r.refuse = ChampOption::tension_maxi;
            r.message = message_caracteres_tension;
            return r;
        }
        if (*v <= 0) {
            r.refuse = ChampOption::tension_maxi;
            r.message = message_tension_negative;
            return r;
        }
        etat.tension_maxi_saisie = saisie.tension_maxi;
    }
    r.tension_acceptee = true;

    // 3. Title, any text.
    etat.titre_graphique = saisie.titre;

    // 4. Duration: leading zeros count for nothing, and the digits are read without ever
    // building a value beyond duree_maxi_saisie.
    long long duree = 0;
    bool lisible = true;
    for (QChar q : saisie.duree) {
        const char16_t c = q.unicode();
        if (c < u'0' || c > u'9') {
            lisible = false;
            break;
        }
        if (duree <= duree_maxi_saisie) duree = duree * 10 + (c - u'0');
    }
    if (!lisible) duree = 0;
    if (duree > duree_maxi_saisie) {
        duree = duree_maxi_saisie;
        r.duree_saturee = true;
        r.texte_duree = QString::number(duree);
    }
    if (duree != 0) {
        etat.valeur_duree_saisie = duree;
        r.duree_fixee = duree;
    } else {
        etat.valeur_duree_saisie = 0;
    }

    // 5. Point style, and every reading of the board.
    etat.graphique_croix = saisie.croix ? 1 : 0;
    etat.toutes_les_mesures = saisie.toutes_les_mesures;
    return r;
}
