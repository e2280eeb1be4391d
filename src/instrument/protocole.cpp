#include "instrument/protocole.h"

#include <algorithm>
#include <cmath>

#include "core/lecture_nombre.h"

namespace {

bool est_blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

void AssembleurLignes::ajouter(QByteArrayView octets) { tampon_.append(octets.data(), octets.size()); }

std::optional<QByteArray> AssembleurLignes::ligne_suivante() {
    for (;;) {
        // Bytes arriving one at a time must not make every call rescan the unfinished line.
        const qsizetype fin = tampon_.indexOf('\n', std::max(debut_, balaye_));
        if (fin < 0) break;
        const qsizetype debut = debut_;
        debut_ = balaye_ = fin + 1;
        if (en_rejet_) {
            // The tail of a line whose head was already thrown away: it is not a line.
            en_rejet_ = false;
            continue;
        }
        if (fin - debut > longueur_maxi) continue;
        return tampon_.mid(debut, fin - debut);
    }
    // Keep only the unfinished line, so that the buffer never holds what was already handed out.
    tampon_.remove(0, debut_);
    debut_ = 0;
    balaye_ = tampon_.size();
    if (tampon_.size() > longueur_maxi) {
        tampon_.clear();
        balaye_ = 0;
        en_rejet_ = true;
    }
    return std::nullopt;
}

bool est_ligne_prete(QByteArrayView ligne) {
    // "Ok" is plain ASCII, so comparing the bytes is the same as comparing the UTF-8 decoding:
    // a line holding an invalid sequence, a byte-order mark or any other character differs.
    return ligne.trimmed() == QByteArrayView("Ok");
}

std::vector<QByteArrayView> decouper_champs(QByteArrayView ligne) {
    std::vector<QByteArrayView> champs;
    const char* p = ligne.data();
    const char* const fin = p + ligne.size();
    while (p != fin) {
        while (p != fin && est_blanc(*p)) ++p;
        const char* debut = p;
        while (p != fin && !est_blanc(*p)) ++p;
        if (p != debut) champs.emplace_back(debut, p - debut);
    }
    return champs;
}

std::optional<double> lire_nombre(QByteArrayView champ) {
    // A value beyond the double range, too large or too small, can only be a garbled field here.
    const NombreDecimal lu = lire_decimal(std::string_view(champ.data(), std::size_t(champ.size())));
    if (lu.genre != GenreNombre::Nombre) return std::nullopt;
    return lu.valeur;
}

LigneAnalysee analyser_ligne(QByteArrayView ligne) {
    const auto champs = decouper_champs(ligne);
    if (champs.empty()) return {GenreLigne::SansChamp, {}};
    if (champs.size() < 2) return {GenreLigne::Illisible, {}};
    const auto temps = lire_nombre(champs[0]);
    const auto tension = lire_nombre(champs[1]);
    if (!temps || !tension || std::abs(*tension) > tension_maxi_plausible) return {GenreLigne::Illisible, {}};
    return {GenreLigne::Echantillon, {*temps, *tension}};
}
