// The workbook reader on the XML of its parts, packed into a valid zip archive so that the
// fuzzer spends its time on the XML rather than on the archive's checksums. The input holds the
// sheet, then the shared strings, the workbook and its relationships, separated by "\n@@\n"; a
// part left out takes the value of a plain one-sheet workbook. An input whose first line is
// "@@ods" holds instead the content.xml of a LibreOffice spreadsheet, packed after its
// "mimetype". Parts are stored, not deflated: fuzz_classeur covers inflating, this one the XML.
// Both ways of reading run: the scanner, and Qt's XML reader, which must read alike whatever the
// scanner takes.
#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "fichier_temporaire.h"
#include "fichiers/lecture_classeur_voies.h"
#include "fichiers/lecture_mesures.h"

namespace {

const std::array<const char*, 4> noms{"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels"};
const std::array<QByteArray, 4> par_defaut{
    QByteArray(),
    QByteArray(),
    QByteArray(R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
               R"(<sheets><sheet name="F" r:id="rId1"/></sheets></workbook>)"),
    QByteArray(R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)")};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray entree(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const QString chemin = fichier_temporaire();
    const auto ajouter = [](zipFile zip, const char* nom, const QByteArray& contenu) {
        zipOpenNewFileInZip64(zip, nom, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);  // stored
        zipWriteInFileInZip(zip, contenu.constData(), unsigned(contenu.size()));
        zipCloseFileInZip(zip);
    };
    const QByteArray ods = "@@ods\n";
    if (entree.startsWith(ods)) {
        zipFile zip = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
        if (!zip) return 0;
        ajouter(zip, "mimetype", "application/vnd.oasis.opendocument.spreadsheet");
        ajouter(zip, "content.xml", entree.sliced(ods.size()));
        zipClose(zip, nullptr);
    } else {
        QList<QByteArray> parties;
        qsizetype debut = 0;
        for (;;) {
            const qsizetype fin = entree.indexOf("\n@@\n", debut);
            parties.append(entree.mid(debut, fin < 0 ? -1 : fin - debut));
            if (fin < 0 || parties.size() == 4) break;
            debut = fin + 4;
        }
        zipFile zip = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
        if (!zip) return 0;
        for (std::size_t i = 0; i < noms.size(); ++i) {
            const QByteArray contenu = qsizetype(i) < parties.size() ? parties[qsizetype(i)] : par_defaut[i];
            if (i == 1 && contenu.isEmpty()) continue;  // no shared strings
            ajouter(zip, noms[i], contenu);
        }
        zipClose(zip, nullptr);
    }
    // Both ways of reading: whatever the scanner answers (the curves, or a refusal met before it
    // ran), Qt's XML reader must answer alike, to the bit.
    const std::optional<ResultatLecture> rapide = lire_classeur_balayeur(chemin);
    const ResultatLecture qt = lire_classeur_qt(chemin);
    if (rapide) {
        if (rapide->erreur != qt.erreur || rapide->courbes.size() != qt.courbes.size())
            __builtin_trap();
        for (std::size_t i = 0; i < qt.courbes.size(); ++i) {
            const CourbeLue &a = rapide->courbes[i], &b = qt.courbes[i];
            if (a.numero != b.numero || a.temps.size() != b.temps.size() || a.tensions.size() != b.tensions.size() ||
                std::memcmp(a.temps.data(), b.temps.data(), a.temps.size() * sizeof(double)) != 0 ||
                std::memcmp(a.tensions.data(), b.tensions.data(), a.tensions.size() * sizeof(double)) != 0)
                __builtin_trap();
        }
    }
    const ResultatLecture& r = rapide ? *rapide : qt;
    if (r.ok() == r.courbes.empty()) __builtin_trap();
    for (const CourbeLue& c : r.courbes)
        if (c.temps.size() != c.tensions.size() || c.temps.empty()) __builtin_trap();
    return 0;
}
