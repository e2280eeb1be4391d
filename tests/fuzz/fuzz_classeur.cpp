// The whole file reader on raw bytes written to a file: zip archives (a workbook when it is one),
// truncated or damaged ones, and anything else, through the same entry point as the program.
#include <cstddef>
#include <cstdint>

#include "fichier_temporaire.h"
#include "fichiers/lecture_mesures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    QFile f(fichier_temporaire());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(donnees), qint64(taille));
    f.close();
    const ResultatLecture r = lire_fichier_mesures(f.fileName());
    if (r.ok() == r.courbes.empty()) __builtin_trap();
    for (const CourbeLue& c : r.courbes)
        if (c.temps.size() != c.tensions.size() || c.temps.empty()) __builtin_trap();
    return 0;
}
