#include "fichiers/mesures_communes.h"

#include "core/lecture_nombre.h"

namespace fichiers {

namespace {

// A value too small for a double is a finite measurement rounding to zero; one beyond the range
// is no finite measurement, like "inf".
NombreLu de(const NombreDecimal& lu) {
    switch (lu.genre) {
    case GenreNombre::Nombre:
    case GenreNombre::TropPetit:
        return {Champ::Nombre, lu.valeur};
    case GenreNombre::NonFini:
        return {Champ::NonFini, lu.valeur};
    case GenreNombre::Texte:
        break;
    }
    return {};
}

}  // namespace

NombreLu lire_nombre(QStringView champ) {
    champ = champ.trimmed();
    if (champ.size() >= 2 && champ.front() == u'"' && champ.back() == u'"')
        champ = champ.sliced(1, champ.size() - 2).trimmed();
    // A field is at most 64 characters: its copy stays on the stack.
    if (champ.size() > 64) return {};
    return de(lire_decimal(champ, true));
}

QString message(const QString& nom, const QString& detail) {
    return QStringLiteral("Fichier « %1 » : %2").arg(nom, detail);
}

QString message_ligne(const QString& nom, const QString& lieu, long long ligne, const QString& detail) {
    const QString ou =
        lieu.isEmpty() ? QStringLiteral("ligne %1").arg(ligne) : QStringLiteral("%1, ligne %2").arg(lieu).arg(ligne);
    return QStringLiteral("Fichier « %1 », %2 : %3").arg(nom, ou, detail);
}

}  // namespace fichiers
