#include "fichiers/collecteur.h"

#include "fichiers/mesures_communes.h"

namespace fichiers {

namespace {

QString cite(QStringView champ) {
    QString texte = champ.trimmed().toString();
    if (texte.size() > 40) texte = texte.left(40) + QStringLiteral("…");
    return QStringLiteral("« %1 »").arg(texte);
}

}  // namespace

bool Collecteur::refuser(long long numero, const QString& detail) {
    erreur_ = message_ligne(nom_, lieu_, numero, detail);
    return false;
}

bool Collecteur::ligne(long long numero, QList<QStringView> champs) {
    if (!erreur_.isEmpty()) return false;
    // A trailing separator ("0.5;1.2;") leaves an empty last field, which is no column.
    while (!champs.isEmpty() && champs.back().trimmed().isEmpty()) champs.removeLast();
    if (champs.isEmpty()) return true;

    const NombreLu t = lire_nombre(champs[0]);
    const NombreLu u = champs.size() > 1 ? lire_nombre(champs[1]) : NombreLu{};
    const bool donnees = courbe_.temps.size() > 0;
    // Before the first measurement, a row that does not start with a number is a header
    // ("temps;Tension", "s;V", "Mesure 3"): it is skipped. After it, the same row is a fault.
    if (!donnees && t.genre == Champ::Texte) return true;

    if (champs.size() == 1)
        return refuser(numero, QStringLiteral("une seule colonne ; il en faut deux, le temps puis la tension."));
    if (champs.size() > 2)
        return refuser(numero,
                       QStringLiteral("%1 colonnes ; il en faut deux, le temps puis la tension.").arg(champs.size()));
    for (qsizetype i = 0; i < 2; ++i) {
        const NombreLu& n = i == 0 ? t : u;
        if (champs[i].trimmed().isEmpty())
            return refuser(numero, i == 0 ? QStringLiteral("le temps manque.") : QStringLiteral("la tension manque."));
        if (n.genre == Champ::Texte)
            return refuser(numero, QStringLiteral("%1 n'est pas un nombre.").arg(cite(champs[i])));
        if (n.genre == Champ::NonFini)
            return refuser(numero, QStringLiteral("%1 n'est pas une valeur finie.").arg(cite(champs[i])));
    }
    if (donnees && t.valeur < courbe_.temps.back())
        return refuser(numero, QStringLiteral("le temps %1 est inférieur à celui de la mesure précédente ; "
                                              "les temps doivent être croissants.")
                                   .arg(cite(champs[0])));
    courbe_.temps.push_back(t.valeur);
    courbe_.tensions.push_back(u.valeur);
    return true;
}

bool Collecteur::terminer() {
    if (!erreur_.isEmpty()) return false;
    if (courbe_.temps.empty()) {
        const QString detail = QStringLiteral("aucune mesure (deux colonnes de nombres : le temps puis la tension).");
        erreur_ = lieu_.isEmpty() ? message(nom_, detail)
                                  : QStringLiteral("Fichier « %1 », %2 : %3").arg(nom_, lieu_, detail);
        return false;
    }
    return true;
}

}  // namespace fichiers
