#include "ui/validation_options.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/texte_nombre.h"

namespace {

bool chiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> lire_nombre(const QString& texte) {
    const QString t = texte.trimmed();
    // Only ASCII can be part of a number; anything else is refused before conversion.
    std::string s;
    s.reserve(static_cast<std::size_t>(t.size()));
    for (QChar q : t) {
        if (q.unicode() > 0x7F) return std::nullopt;
        s += static_cast<char>(q.unicode());
    }

    std::size_t i = 0;
    bool negatif = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negatif = s[i++] == '-';
    const std::size_t debut = i;

    // Mantissa: digits, at most one point, at least one digit. The position of its first
    // significant digit tells an overflow from an underflow below.
    int chiffres = 0;
    bool point = false;
    long long ordre = 0;  // decimal exponent of the first significant digit, before the exponent part
    bool significatif = false;
    long long avant_point = 0, zeros_apres_point = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (chiffre(c)) {
            ++chiffres;
            if (!point) {
                if (significatif || c != '0') ++avant_point;
            } else if (!significatif && c == '0') {
                ++zeros_apres_point;
            }
            if (c != '0') significatif = true;
        } else {
            break;
        }
    }
    if (chiffres == 0) return std::nullopt;
    ordre = avant_point > 0 ? avant_point - 1 : -(zeros_apres_point + 1);

    long long exposant = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exp_negatif = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negatif = s[i++] == '-';
        int chiffres_exp = 0;
        for (; i < s.size() && chiffre(s[i]); ++i, ++chiffres_exp)
            if (exposant < 1'000'000'000) exposant = exposant * 10 + (s[i] - '0');
        if (chiffres_exp == 0) return std::nullopt;
        if (exp_negatif) exposant = -exposant;
    }
    if (i != s.size()) return std::nullopt;

    double v = 0;
    const char* premier = s.data() + debut;
    const char* dernier = s.data() + s.size();
    const auto [fin, erreur] = std::from_chars(premier, dernier, v, std::chars_format::general);
    if (fin != dernier) return std::nullopt;
    if (erreur == std::errc::result_out_of_range) {
        if (!significatif || ordre + exposant < 0)
            v = 0;  // too small: the nearest double is zero
        else
            return std::nullopt;  // too large: not finite
    } else if (erreur != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return negatif ? -v : v;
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

    // 1. Interval.
    if (saisie.dt.isEmpty()) {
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
    r.dt_accepte = true;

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
        etat.duree_totale = duree;
    } else {
        etat.valeur_duree_saisie = 0;
    }

    // 5. Point style.
    etat.graphique_croix = saisie.croix ? 1 : 0;
    return r;
}
