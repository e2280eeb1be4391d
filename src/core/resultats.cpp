#include "core/resultats.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/lecture_nombre.h"
#include "core/texte_nombre.h"

namespace {

// The value of a text that is one number and nothing else, finite and within a double's range.
std::optional<double> nombre_seul(QStringView texte) {
    const NombreDecimal lu = lire_decimal(texte.trimmed());
    if (lu.genre != GenreNombre::Nombre) return std::nullopt;
    return lu.valeur;
}

// The text as the parser wants it: without blanks anywhere (the ordinary space, the no-break and
// narrow no-break spaces a word processor or a French keyboard puts between a number and its unit,
// the thin space, tabs), with a decimal point.
QString normaliser(const QString& texte) {
    QString t = texte;
    t.removeIf([](QChar c) { return c.isSpace(); });
    t.replace(QChar(','), QChar('.'));
    return t;
}

// What was typed, as a refusal quotes it: trimmed, and cut short so that the line stays readable.
QString cite(const QString& texte) {
    constexpr qsizetype longueur = 24;
    const QString t = texte.trimmed();
    return t.size() <= longueur ? t : t.left(longueur - 1) + QChar(0x2026);
}

// The number `texte` holds when it is one number too large or too close to zero for a double (the
// parser's NonFini or TropPetit for digits, not for "inf" or "nan"): out of any range, not unreadable.
bool hors_echelle(QStringView texte) {
    const NombreDecimal lu = lire_decimal(texte.trimmed());
    const bool chiffres = std::any_of(texte.begin(), texte.end(), [](QChar c) { return c.isDigit(); });
    return chiffres && (lu.genre == GenreNombre::TropPetit || lu.genre == GenreNombre::NonFini);
}

// Whether v lies in [mini, maxi], the bounds widened by a few units of the last place: "0,001 nF"
// is 1 pF even when the product of its digits and its prefix rounds just below.
bool dans_la_plage(double v, double mini, double maxi) {
    constexpr double marge = 1e-12;
    return std::isfinite(v) && v >= mini * (1 - marge) && v <= maxi * (1 + marge);
}

// The factor of an SI prefix letter, 0 when the letter is not one the quantity accepts.
double facteur_prefixe(const QString& p, const QString& admis) {
    if (p.isEmpty()) return 1;
    // The test is case-sensitive, which keeps milli and mega apart: with the "kKM" of a
    // resistance, "M" gives 1e6 while "m" is refused.
    if (!admis.contains(p)) return 0;
    switch (p.at(0).unicode()) {
        case 'p': return 1e-12;
        case 'n': return 1e-9;
        case 'u':
        case 0x00B5:  // micro sign
        case 0x03BC:  // Greek small mu
            return 1e-6;
        case 'm': return 1e-3;
        case 'k':
        case 'K': return 1e3;
        case 'M': return 1e6;
        default: return 0;
    }
}

// A non-empty erreur is what marks a refusal for comparer, so `raison` must not be empty.
ValeurLue refus(const QString& raison) {
    ValeurLue v;
    v.vide = false;
    v.erreur = raison;
    return v;
}

ValeurLue valeur(double x) {
    ValeurLue v;
    v.vide = false;
    v.valeur = x;
    return v;
}

// What a quantity accepts: its name in the messages, the spellings of its unit (a regular
// expression), its prefix letters, the factor of a bare number, examples for a refusal, and the
// range of a real component, with its text.
struct Grandeur {
    QString nom;
    QString unites;
    QString prefixes;
    double sans_unite = 1;
    QString exemples;
    double mini = 0, maxi = 0;
    QString plage;
};

// Reads "<number><prefix><unit>" or "<digits><prefix><digits><unit>" (4k7), then checks the range.
ValeurLue lire_grandeur(const QString& texte, const Grandeur& g) {
    const QString hors_plage = g.nom + QStringLiteral(" : « ") + cite(texte) +
                               QStringLiteral(" » est hors de la plage acceptée, ") + g.plage + QStringLiteral(".");
    const QString illisible = g.nom + QStringLiteral(" : « ") + cite(texte) +
                              QStringLiteral(" » n'est pas une valeur (") + g.exemples + QStringLiteral(").");
    const QString t = normaliser(texte);
    if (t.isEmpty()) return {};
    static const QString nombre = QStringLiteral(R"(([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?))");
    const QRegularExpression simple(QStringLiteral("^") + nombre + QStringLiteral(R"(([^\d.]*)$)"));
    const QRegularExpression ingenieur(QStringLiteral(R"(^(\d+)([^\d.])(\d+)([^\d.]*)$)"));
    const QRegularExpression unite_seule(QStringLiteral("^(") + g.unites + QStringLiteral(")$"),
                                         QRegularExpression::CaseInsensitiveOption);

    double x = NAN;
    QString reste;
    if (const auto m = simple.match(t); m.hasMatch()) {
        const std::optional<double> lu = nombre_seul(m.capturedView(1));
        if (!lu) return refus(hors_echelle(m.capturedView(1)) ? hors_plage : illisible);
        x = *lu;
        reste = m.captured(2);
    } else if (const auto e = ingenieur.match(t); e.hasMatch()) {
        // Digits on both sides: so many of them that they overflow make an infinite value.
        x = lire_decimal(QString(e.captured(1) + QChar('.') + e.captured(3))).valeur;
        reste = e.captured(2) + e.captured(4);
        if (facteur_prefixe(e.captured(2), g.prefixes) == 0) return refus(illisible);
    } else {
        return refus(illisible);
    }

    // The rest is a prefix, a unit, or a prefix and a unit; a bare prefix implies the unit.
    double facteur = 0;
    if (reste.isEmpty()) {
        facteur = g.sans_unite;
    } else if (unite_seule.match(reste).hasMatch()) {
        facteur = 1;
    } else {
        const QString p = reste.left(1);
        const QString u = reste.mid(1);
        const double f = facteur_prefixe(p, g.prefixes);
        if (f != 0 && (u.isEmpty() || unite_seule.match(u).hasMatch())) facteur = f;
    }
    if (facteur == 0)
        return refus(g.nom + QStringLiteral(" : unité inconnue « ") + cite(reste) + QStringLiteral(" » (") +
                     g.exemples + QStringLiteral(")."));
    // No component of the practical lies outside the range; a value beyond it is a slip of the
    // keyboard, and would only give a verdict on digits no one can read.
    // A prefix below one divides by its exact power of ten: 100 × 1e-6 is 9.999999999999999e-05,
    // 100 / 1e6 the double nearest to 100 µF, which the exports then write as 0.0001.
    const double v = facteur < 1 ? x / std::round(1 / facteur) : x * facteur;
    if (!dans_la_plage(v, g.mini, g.maxi)) return refus(hors_plage);
    return valeur(v);
}

// `x` rounded to `chiffres` significant digits.
double arrondi_significatif(double x, int chiffres) {
    // A subnormal has no power of ten to scale by (10^(chiffres - 1 - e) overflows): kept as it is.
    if (!std::isnormal(x)) return x;
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    const double p = std::pow(10.0, chiffres - 1 - e);
    return std::round(x * p) / p;
}

// `lettre` is UTF-8 because of the micro sign, so it has to be read with QString::fromUtf8.
struct Prefixe {
    int exposant;
    const char* lettre;
};
// Index 4, the row without a letter, is used directly by prefixe_pour and
// texte_incertitude_grandeur; a row added before it would shift that index.
constexpr std::array<Prefixe, 8> prefixes_si{{{-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}, {3, "k"},
                                             {6, "M"}, {9, "G"}}};

Prefixe prefixe_pour(double x) {
    if (x == 0 || !std::isfinite(x)) return prefixes_si[4];
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    // The floor is taken on a real quotient because integer division would cut negative exponents
    // toward zero: 4.7e-5 has e = -5, which must give -6 (47 µ), not -3.
    int e3 = static_cast<int>(std::floor(e / 3.0)) * 3;
    // Beyond the table the nearest end is used, so 1e-14 F is shown as 0.01 of a pF. Each multiple
    // of three from -12 to 9 has a row, so the search below succeeds.
    e3 = std::clamp(e3, -12, 9);
    for (const Prefixe& p : prefixes_si)
        if (p.exposant == e3) return p;
    return prefixes_si[4];
}

// x with `chiffres` significant digits, fixed notation; in exponent form ("1.00e+18") beyond the
// orders of magnitude a fixed form writes in a few digits, which only a value deduced from an
// extreme measure reaches.
QString significatif(double x, int chiffres) {
    if (!std::isfinite(x)) return QStringLiteral("—");
    if (x == 0) return QStringLiteral("0");
    const double r = arrondi_significatif(x, chiffres);
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(r))));
    if (e > 12 || e < -15) return QString::number(r, 'e', chiffres - 1);
    return texte_decimales(r, std::max(0, chiffres - 1 - e));
}

QString pourcent(double fraction) {
    QString t = significatif(fraction * 100, 3);
    // Tolerances are typed as whole numbers or so: "5 %", not "5.00 %".
    if (t.contains(QChar('.'))) {
        while (t.endsWith(QChar('0'))) t.chop(1);
        if (t.endsWith(QChar('.'))) t.chop(1);
    }
    return t + QStringLiteral(" %");
}

}  // namespace

QString texte_loi(bool charge) { return charge ? QStringLiteral("charge") : QStringLiteral("décharge"); }

QString expression_loi(bool charge, bool origine_estimee) {
    const QString t = origine_estimee ? QStringLiteral("(t − t₀)") : QStringLiteral("t");
    return charge ? QStringLiteral("E(1 − e^(−%1/τ))").arg(t) : QStringLiteral("E e^(−%1/τ)").arg(t);
}

ValeurLue lire_resistance(const QString& texte) {
    static const Grandeur r{.nom = QStringLiteral("R"),
                            .unites = QString::fromUtf8("\u03A9|\u2126|ohm|ohms"),
                            .prefixes = QStringLiteral("kKM"),
                            .sans_unite = 1,
                            .exemples = QStringLiteral("exemples : 47k, 4,7 kΩ, 4k7, 1 MΩ"),
                            .mini = resistance_min,
                            .maxi = resistance_max,
                            .plage = QStringLiteral("de 1 Ω à 100 MΩ")};
    return lire_grandeur(texte, r);
}

ValeurLue lire_capacite(const QString& texte) {
    static const Grandeur c{.nom = QStringLiteral("C"),
                            .unites = QStringLiteral("F"),
                            .prefixes = QStringLiteral("pnu") + QChar(0x00B5) + QChar(0x03BC) + QStringLiteral("m"),
                            .sans_unite = 1e-6,
                            .exemples = QStringLiteral("exemples : 100 µF, 0,1 mF, 220 nF"),
                            .mini = capacite_min,
                            .maxi = capacite_max,
                            .plage = QStringLiteral("de 1 pF à 10 F")};
    return lire_grandeur(texte, c);
}

ValeurLue lire_tolerance(const QString& texte) {
    QString t = normaliser(texte);
    if (t.endsWith(QChar('%'))) t.chop(1);
    if (t.isEmpty()) return refus(QStringLiteral("tolérance manquante (en %)."));
    const QString hors_plage = QStringLiteral("la tolérance « ") + cite(texte) +
                               QStringLiteral(" » est hors de la plage acceptée : 0, ou de 0,01 % à 100 %.");
    const std::optional<double> x = nombre_seul(t);
    if (!x) {
        if (hors_echelle(t)) return refus(hors_plage);
        return refus(QStringLiteral("tolérance « ") + cite(texte) + QStringLiteral(" » : un nombre en % est attendu."));
    }
    // Exact components (0) are a teaching case; below 0.01 % no component is sold.
    const double fraction = *x / 100;
    if (fraction != 0 && !dans_la_plage(fraction, tolerance_min, tolerance_max)) return refus(hors_plage);
    return valeur(fraction == 0 ? 0.0 : fraction);
}

// The fit is optional: with a NaN `tau`, the typed values are still checked and the theoretical
// time constant still computed, but nothing is compared or deduced.
Comparaison comparer(const SaisieRC& saisie, double tau, double u_tau) {
    Comparaison c;
    c.tau = tau;
    c.u_tau = u_tau;
    const ValeurLue R = lire_resistance(saisie.R);
    const ValeurLue C = lire_capacite(saisie.C);
    QStringList erreurs;
    if (!R.erreur.isEmpty()) erreurs << R.erreur;
    ValeurLue tR, tC;
    // The tolerance is read only once its component is accepted, so an unused field brings no
    // complaint about its tolerance.
    if (R.ok()) {
        tR = lire_tolerance(saisie.tolerance_R);
        if (!tR.erreur.isEmpty()) erreurs << QStringLiteral("R : ") + tR.erreur;
    }
    if (!C.erreur.isEmpty()) erreurs << C.erreur;
    if (C.ok()) {
        tC = lire_tolerance(saisie.tolerance_C);
        if (!tC.erreur.isEmpty()) erreurs << QStringLiteral("C : ") + tC.erreur;
    }
    // Errors from both components are collected before giving up, so the user sees them together.
    // Past this point, a component that is ok() has a valid tolerance too.
    if (!erreurs.isEmpty()) {
        c.genre = Comparaison::Genre::Refus;
        c.erreur = erreurs.join(QChar('\n'));
        return c;
    }
    // A tolerance is taken as the half-width of a uniform distribution, whose standard deviation
    // is the half-width over √3: 1000 Ω at 5 % gives 50 / √3, about 28.9 Ω.
    const double racine3 = std::sqrt(3.0);
    if (R.ok()) {
        c.R = R.valeur;
        c.tol_R = tR.valeur;
        c.u_R = c.R * c.tol_R / racine3;
    }
    if (C.ok()) {
        c.C = C.valeur;
        c.tol_C = tC.valeur;
        c.u_C = c.C * c.tol_C / racine3;
    }
    const bool mesure = std::isfinite(tau) && tau > 0;
    if (R.ok() && C.ok()) {
        c.genre = Comparaison::Genre::TauTheorique;
        // Ohms times farads are seconds: 47 kΩ and 100 µF give 4.7 s. With tolerances of 5 % and
        // 20 %, the relative uncertainties 0.0289 and 0.1155 combine to 0.119, or about 0.56 s.
        c.tau_th = c.R * c.C;
        // Relative uncertainties of a product add in quadrature.
        c.u_tau_th = c.tau_th * std::hypot(c.u_R / c.R, c.u_C / c.C);
        if (mesure) {
            c.ecart_relatif = std::fabs(tau - c.tau_th) / c.tau_th * 100;
            // An unknown u_tau makes the sum NaN, and z is then not assigned, so no verdict is
            // given on an upper bound. A zero sum is also excluded, as z divides by it. With tau =
            // 5.0 s, u_tau = 0.1 s and the values above, z = 0.3 / 0.57, about 0.53.
            const double u = std::hypot(std::isfinite(u_tau) ? u_tau : NAN, c.u_tau_th);
            if (std::isfinite(u) && u > 0) c.z = std::fabs(tau - c.tau_th) / u;
        }
    } else if (R.ok() || C.ok()) {
        // The genre names the quantity to be deduced, not the one typed: a known R leads to
        // Capacite.
        c.genre = R.ok() ? Comparaison::Genre::Capacite : Comparaison::Genre::Resistance;
        const double connue = R.ok() ? c.R : c.C;
        const double u_connue = R.ok() ? c.u_R : c.u_C;
        if (mesure) {
            // Since tau = R·C, the same division serves both cases: 4.7 s over 47 kΩ gives 1e-4 F.
            // A quotient combines relative uncertainties as a product does.
            c.deduite = tau / connue;
            if (std::isfinite(u_tau)) c.u_deduite = c.deduite * std::hypot(u_tau / tau, u_connue / connue);
        }
    }
    return c;
}

QString verdict(const Comparaison& c) {
    if (!std::isfinite(c.z)) return {};
    return c.compatibles() ? QStringLiteral("compatibles") : QStringLiteral("non compatibles");
}

QString texte_grandeur(double valeur, const QString& unite, int chiffres, bool prefixe) {
    if (!std::isfinite(valeur)) return QStringLiteral("—");
    if (!prefixe) return significatif(valeur, chiffres) + QChar(' ') + unite;
    // Rounding comes before the choice of prefix: 999.6 Ω with 3 digits rounds to 1000 and is
    // written "1.00 kΩ" instead of "1000 Ω".
    const double r = arrondi_significatif(valeur, chiffres);
    const Prefixe p = prefixe_pour(r);
    return significatif(r / std::pow(10.0, p.exposant), chiffres) + QChar(' ') + QString::fromUtf8(p.lettre) + unite;
}

QString texte_incertitude_grandeur(double u, double reference, const QString& unite, bool prefixe) {
    if (!std::isfinite(u)) return QStringLiteral("—");
    // The prefix comes from the reference value, not from `u`, so that both read in the same unit:
    // 136 Ω beside 4700 Ω is written "0.14 kΩ". The reference is rounded to 3 digits first, so
    // that it changes prefix at the same point as a value printed with 3 digits.
    const Prefixe p = prefixe ? prefixe_pour(arrondi_significatif(reference, 3)) : prefixes_si[4];
    return significatif(u / std::pow(10.0, p.exposant), 2) + QChar(' ') + QString::fromUtf8(p.lettre) + unite;
}

QString texte_selon_incertitude(double valeur, double u, const QString& unite) {
    if (!std::isfinite(valeur)) return QStringLiteral("—");
    if (!std::isfinite(u) || u <= 0) return texte_grandeur(valeur, unite, 3, false);
    return texte_selon_place(valeur, u) + QChar(' ') + unite;
}

QStringList lignes_comparaison(const Comparaison& c) {
    QStringList l;
    const QString ohm = QStringLiteral("Ω");
    const QString farad = QStringLiteral("F");
    const QString s = QStringLiteral("s");
    const QString tau = std::isfinite(c.tau)
                            ? QStringLiteral("τ mesuré = ") + texte_selon_incertitude(c.tau, c.u_tau, s) +
                                  (std::isfinite(c.u_tau)
                                       ? QStringLiteral("   u(τ) = ") + texte_incertitude_grandeur(c.u_tau, c.tau, s, false)
                                       : QStringLiteral("   (u(τ) inconnue : τ n'est qu'un majorant)"))
                            : QStringLiteral("τ mesuré : aucune modélisation");
    switch (c.genre) {
        case Comparaison::Genre::Rien:
            break;
        case Comparaison::Genre::Refus:
            l << c.erreur.split(QChar('\n'));
            break;
        case Comparaison::Genre::TauTheorique:
            l << QStringLiteral("R = ") + texte_grandeur(c.R, ohm) + QStringLiteral(" ± ") + pourcent(c.tol_R) +
                     QStringLiteral("   C = ") + texte_grandeur(c.C, farad) + QStringLiteral(" ± ") + pourcent(c.tol_C);
            l << QStringLiteral("τ théorique = R·C = ") + texte_selon_incertitude(c.tau_th, c.u_tau_th, s) +
                     QStringLiteral("   u(τ théorique) = ") + texte_incertitude_grandeur(c.u_tau_th, c.tau_th, s, false) +
                     QStringLiteral(" (type B)");
            l << tau;
            if (std::isfinite(c.ecart_relatif))
                l << QStringLiteral("Écart relatif : ") + texte_decimales(c.ecart_relatif, 1) + QStringLiteral(" %");
            if (std::isfinite(c.z))
                l << QStringLiteral("Écart normalisé : z = ") + texte_decimales(c.z, 2) + QStringLiteral(" → ") +
                         verdict(c);
            break;
        case Comparaison::Genre::Capacite:
        case Comparaison::Genre::Resistance: {
            const bool cap = c.genre == Comparaison::Genre::Capacite;
            l << (cap ? QStringLiteral("R = ") + texte_grandeur(c.R, ohm) + QStringLiteral(" ± ") + pourcent(c.tol_R)
                      : QStringLiteral("C = ") + texte_grandeur(c.C, farad) + QStringLiteral(" ± ") + pourcent(c.tol_C));
            l << tau;
            if (std::isfinite(c.deduite)) {
                const QString u = cap ? farad : ohm;
                l << (cap ? QStringLiteral("C = τ / R = ") : QStringLiteral("R = τ / C = ")) +
                         texte_grandeur(c.deduite, u) +
                         (std::isfinite(c.u_deduite)
                              ? QStringLiteral("   u(") + (cap ? QStringLiteral("C") : QStringLiteral("R")) +
                                    QStringLiteral(") = ") + texte_incertitude_grandeur(c.u_deduite, c.deduite, u)
                              : QString());
            }
            break;
        }
    }
    return l;
}

QStringList lignes_resultats(const ResultatsModele& r) {
    QStringList l;
    const QString loi = r.charge ? QStringLiteral("Charge") : QStringLiteral("Décharge");
    l << QStringLiteral("Courbe %1 : %2, u(t) = %3").arg(r.courbe).arg(loi, expression_loi(r.charge, r.t0_estime()));
    // Each value ends at the place of its uncertainty's second significant digit.
    const auto selon = texte_selon_place;
    l << QStringLiteral("E = ") + selon(r.E, r.u_E) + QStringLiteral(" V   u(E) = ") +
             (std::isfinite(r.u_E) ? texte_incertitude(r.u_E) + QStringLiteral(" V") : QStringLiteral("—"));
    l << (std::isfinite(r.u_tau) ? QStringLiteral("τ = ") + selon(r.tau, r.u_tau) + QStringLiteral(" s   u(τ) = ") +
                                       texte_incertitude(r.u_tau) + QStringLiteral(" s")
                                 : QStringLiteral("τ ≤ ") + texte_deux_decimales(r.tau) + QStringLiteral(" s"));
    if (r.t0_estime())
        l << QStringLiteral("t₀ = ") + selon(r.t0, r.u_t0) + QStringLiteral(" s   u(t₀) = ") +
                 texte_incertitude(r.u_t0) + QStringLiteral(" s");
    l << QStringLiteral("Écart quadratique moyen : ") + texte_decimales(r.residu * 1000, 1) +
             QStringLiteral(" mV   %1 points, de %2 s à %3 s%4")
                 .arg(r.points)
                 .arg(texte_deux_decimales(r.debut), texte_deux_decimales(r.fin),
                      r.plage ? QStringLiteral(" (entre les curseurs)") : QString());
    return l;
}

QString ligne_tau_methodes(bool charge, double tau, double u_tau, double tangente, double lecture_k,
                           double logarithme, double u_logarithme) {
    if (!std::isfinite(tau) || !(std::isfinite(tangente) || std::isfinite(lecture_k) || std::isfinite(logarithme)))
        return {};
    const QString s = QStringLiteral("s");
    QStringList l;
    l << QStringLiteral("ajustement ") + texte_selon_incertitude(tau, u_tau, s);
    if (std::isfinite(tangente)) l << QStringLiteral("tangente ") + texte_selon_incertitude(tangente, u_tau, s);
    if (std::isfinite(lecture_k))
        l << (charge ? QStringLiteral("63 % ") : QStringLiteral("37 % ")) + texte_selon_incertitude(lecture_k, u_tau, s);
    if (std::isfinite(logarithme)) l << QStringLiteral("ln ") + texte_selon_incertitude(logarithme, u_logarithme, s);
    return QStringLiteral("τ : ") + l.join(QStringLiteral(" · "));
}

QString ligne_tau_methodes(const ResultatsModele& r) {
    return ligne_tau_methodes(r.charge, r.tau, r.u_tau, r.tau_tangente, r.tau_lecture_k, r.tau_logarithme,
                              r.u_tau_logarithme);
}
