// The text reader on raw bytes: any encoding, separators, line ends, numbers.
#include <cstddef>
#include <cstdint>

#include "fichiers/lecture_mesures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const ResultatLecture r =
        lire_texte_mesures(QByteArray(reinterpret_cast<const char*>(donnees), qsizetype(taille)), QStringLiteral("f"));
    // What the reader promises: a message, or at least one curve whose columns agree.
    if (r.ok() == r.courbes.empty()) __builtin_trap();
    for (const CourbeLue& c : r.courbes)
        if (c.temps.size() != c.tensions.size() || c.temps.empty()) __builtin_trap();
    return 0;
}
