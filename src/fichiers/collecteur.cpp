/*
 * Turns rows of fields into a curve's times and voltages, or into one French error message. The
 * UTF-16 and UTF-8 entry points share one template, so both kinds of field get the same checks.
 * The stored error is the state that stops everything: once it is set, further rows and the final
 * step return false. Rows go in first, then terminer() once, which settles the unit of the times.
 */
#include "fichiers/collecteur.h"

#include <QRegularExpression>
#include <cmath>

#include "fichiers/mesures_communes.h"

namespace fichiers {

namespace {

template <typename Vue>
QString cite(Vue champ) {
    // One character more than is shown is kept, to tell a cut text from a whole one: 40 characters
    // are quoted entire, 41 become 40 and an ellipsis.
    QString texte = en_texte(rogner(champ)).left(41);
    if (texte.size() > 40) texte = texte.left(40) + QStringLiteral("…");
    return QStringLiteral("« %1 »").arg(texte);
}

// The unit a header gives the time column: "ms", "t (ms)", "temps [ms]", "t/ms", "t en ms",
// "millisecondes"; "s", "t (s)", "secondes" likewise. Anything else says nothing.
bool nomme_unite(const QString& entete, const QRegularExpression& unite, const char16_t* mot) {
    const QString t = entete.toLower();
    return unite.match(t).hasMatch() || t.contains(QStringView(mot));
}

// The start of a header field, trimmed: its first 200 characters say all a header can say.
QString tete(QStringView champ) { return champ.trimmed().left(200).toString(); }
// Decoding comes before the cut, so no UTF-8 sequence is split.
QString tete(std::string_view champ) { return en_texte(rogner(champ)).left(200); }

}  // namespace

bool Collecteur::ligne(long long numero, std::string_view temps, std::string_view tension) {
    const qsizetype n = !rogner(tension).empty() ? 2 : !rogner(temps).empty() ? 1 : 0;
    return ligne(numero, temps, tension, n);
}

// Keeps the first message if called again, and returns false so that callers can return its result
// directly.
bool Collecteur::refuser(long long numero, const QString& detail) {
    if (erreur_.isEmpty()) erreur_ = message_ligne(nom_, lieu_, numero, detail);
    return false;
}

template <typename Vue>
bool Collecteur::ligne_de(long long numero, Vue temps, Vue tension, qsizetype nombre) {
    if (!erreur_.isEmpty()) return false;
    if (nombre == 0) return true;

    const NombreLu t = lire_nombre(temps);
    const bool donnees = courbe_.temps.size() > 0;
    // Before the first measurement, a row that does not start with a number is a header
    // ("temps;Tension", "s;V", "Mesure 3"): it is skipped, once it has told the times' unit.
    if (!donnees && t.genre == Champ::Texte) {
        // The unit must stand alone between delimiters: "t (ms)" and "temps_ms" match, "items"
        // does not.
        static const QRegularExpression ms(QStringLiteral(R"((^|[\s(\[/_])ms([\s)\]]|$))"));
        static const QRegularExpression s(QStringLiteral(R"((^|[\s(\[/_])s([\s)\]]|$))"));
        const QString entete = tete(temps);
        // Milliseconds are tested first because "millisecondes" also contains "seconde". A header
        // naming neither leaves the unit found by an earlier one.
        if (nomme_unite(entete, ms, u"milliseconde"))
            unite_ = Unite::Millisecondes;
        else if (nomme_unite(entete, s, u"seconde"))
            unite_ = Unite::Secondes;
        return true;
    }

    if (nombre == 1)
        return refuser(numero, QStringLiteral("une seule colonne ; il en faut deux, le temps puis la tension."));
    if (nombre > 2)
        return refuser(numero, QStringLiteral("%1 colonnes ; il en faut deux, le temps puis la tension.").arg(nombre));
    const NombreLu u = lire_nombre(tension);
    for (int i = 0; i < 2; ++i) {
        const NombreLu& n = i == 0 ? t : u;
        if (n.genre == Champ::Nombre) continue;
        const Vue champ = i == 0 ? temps : tension;
        // Blankness is tested before the kind of field, so an empty field is reported as missing
        // rather than quoted as a bad number.
        if (rogner(champ).empty())
            return refuser(numero, i == 0 ? QStringLiteral("le temps manque.") : QStringLiteral("la tension manque."));
        if (n.genre == Champ::Texte)
            return refuser(numero, QStringLiteral("%1 n'est pas un nombre.").arg(cite(champ)));
        if (n.genre == Champ::NonFini)
            return refuser(numero, QStringLiteral("%1 n'est pas une valeur finie.").arg(cite(champ)));
    }
    // Equal times pass. Testing `donnees` first keeps back() off an empty vector.
    if (donnees && t.valeur < courbe_.temps.back())
        return refuser(numero, QStringLiteral("le temps %1 est inférieur à celui de la mesure précédente ; "
                                              "les temps doivent être croissants.")
                                   .arg(cite(temps)));
    // Both values are appended only after every check, so the two vectors keep the same length.
    courbe_.temps.push_back(t.valeur);
    courbe_.tensions.push_back(u.valeur);
    return true;
}

bool Collecteur::ligne(long long numero, QStringView temps, QStringView tension, qsizetype nombre) {
    return ligne_de(numero, temps, tension, nombre);
}

bool Collecteur::ligne(long long numero, std::string_view temps, std::string_view tension, qsizetype nombre) {
    return ligne_de(numero, temps, tension, nombre);
}

// To be called once: the division to seconds is done in place, and a second call would divide
// again.
bool Collecteur::terminer() {
    if (!erreur_.isEmpty()) return false;
    const auto refus = [this](const QString& detail) {
        erreur_ = lieu_.isEmpty() ? message(nom_, detail)
                                  : QStringLiteral("Fichier « %1 », %2 : %3").arg(nom_, lieu_, detail);
        return false;
    };
    std::vector<double>& temps = courbe_.temps;
    if (temps.empty()) return refus(QStringLiteral("aucune mesure (deux colonnes de nombres : le temps puis la tension)."));
    if (unite_ == Unite::Millisecondes) {
        for (double& t : temps) t /= 1000;
        return true;
    }
    // Two times at least keep the divisor below from being zero.
    if (unite_ == Unite::Inconnue && !unite_connue_ && temps.size() >= 2) {
        const double etendue = temps.back() - temps.front();
        const double pas = etendue / double(temps.size() - 1);
        bool entiers = true;
        for (double t : temps)
            if (t != std::floor(t)) {
                entiers = false;
                break;
            }
        // Times 0, 20, ... 1000 span 1000 in steps of 20 and are refused; 0, 1, ... 1000 have a
        // step of 1 and pass as seconds.
        if (entiers && etendue >= 1000 && pas >= 10) {
            // Copied before the vectors are emptied, since the message still needs them.
            const double premier = temps.front(), dernier = temps.back();
            temps.clear();
            courbe_.tensions.clear();
            temps.shrink_to_fit();
            courbe_.tensions.shrink_to_fit();
            return refus(QStringLiteral("les temps (de %1 à %2, par pas de %3 en moyenne) ressemblent à des "
                                        "millisecondes. Indiquez l'unité en tête de la colonne des temps : "
                                        "« t (ms) » ou « t (s) ».")
                             .arg(premier)
                             .arg(dernier)
                             .arg(std::round(pas)));
        }
    }
    return true;
}

}  // namespace fichiers
