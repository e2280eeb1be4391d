// The workbook reader: Tauvolt's own workbooks (one or two sheets, written by the export itself),
// hand-made workbooks with shared or inline strings, and the archives it must refuse.
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "export/classeur.h"
#include "fichiers/garde_xml.h"
#include "fichiers/lecture_classeur_voies.h"
#include "fichiers/lecture_mesures.h"

namespace {

// A zip archive holding `parties` (name -> content), deflated like a spreadsheet program's.
void ecrire_zip(const QString& chemin, const std::map<QString, QByteArray>& parties) {
    // APPEND_STATUS_CREATE starts the archive afresh and replaces a file already there, which lets
    // the tests below write "c.xlsx" again at each turn of a loop.
    zipFile zip = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
    // A fatal assertion can sit here because the function returns void, but it leaves this
    // function alone: after a failure the calling test goes on and meets a missing or partial
    // archive.
    ASSERT_NE(zip, nullptr);
    // The map gives its parts sorted by name, so the caller cannot choose the entries' order in
    // the archive. A test that needs one entry first has to write its archive itself, as
    // ecrire_ods does further down.
    for (const auto& [nom, contenu] : parties) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, nom.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        // The cast is for minizip, which takes the length as an unsigned int; the parts built in
        // these tests stay far below its 4 GB limit.
        ASSERT_EQ(zipWriteInFileInZip(zip, contenu.constData(), unsigned(contenu.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory, the index at the archive's end through which a reader
    // finds its parts. Without this call the file would hold the data and still not open as a zip.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Both are spliced as they stand into a root element's start tag, so the caller supplies the space
// before them. The first makes the spreadsheet namespace the default one; the second declares the
// prefix that each sheet's r:id attribute needs.
const QByteArray ns_principal = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
const QByteArray ns_relations = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// The smallest workbook a spreadsheet program could write: its sheets (name -> sheetData XML)
// and, when given, the shared strings.
std::map<QString, QByteArray> classeur(const std::vector<std::pair<QString, QByteArray>>& feuilles,
                                       const QByteArray& chaines = {}) {
    std::map<QString, QByteArray> parties;
    QByteArray liste = "<workbook " + ns_principal + " " + ns_relations + "><sheets>";
    QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    // Each sheet is tied together by one number, counted from 1. For the first, n is "1": the
    // workbook lists it with r:id "rId1", the relationship rId1 targets worksheets/sheet1.xml, and
    // the part is stored as xl/worksheets/sheet1.xml, because targets are relative to the folder
    // of workbook.xml. Changing one of the three names alone would leave the sheet listed but not
    // found.
    for (size_t i = 0; i < feuilles.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        liste += "<sheet name=\"" + feuilles[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"x\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parties["xl/worksheets/sheet" + n + ".xml"] = "<?xml version=\"1.0\"?><worksheet " + ns_principal +
                                                      "><sheetData>" + feuilles[i].second + "</sheetData></worksheet>";
    }
    parties["xl/workbook.xml"] = liste + "</sheets></workbook>";
    parties["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    // With no strings given, the part is left out altogether rather than written empty. The
    // refusal case "chaine_absente.xlsx" relies on this: its cell points at shared string 3 of a
    // workbook that has none.
    if (!chaines.isEmpty()) parties["xl/sharedStrings.xml"] = "<sst " + ns_principal + ">" + chaines + "</sst>";
    return parties;
}

// The bits of each value, so that -0 and 0 differ and a NaN equals itself.
std::vector<quint64> bits(const std::vector<double>& v) {
    std::vector<quint64> b(v.size());
    // An empty vector may return a null data pointer, and memcpy must not be given one even for
    // zero bytes, hence the test.
    if (!v.empty()) std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
    return b;
}

// The same result: the same message, the same curves to the bit.
void attendre_pareils(const ResultatLecture& a, const ResultatLecture& b, const std::string& cas) {
    // Messages are compared as std::string so that a failure prints readable text. The number of
    // curves is then a fatal check, since the loop below indexes both lists by the same i.
    EXPECT_EQ(a.erreur.toStdString(), b.erreur.toStdString()) << cas;
    ASSERT_EQ(a.courbes.size(), b.courbes.size()) << cas;
    for (std::size_t i = 0; i < a.courbes.size(); ++i) {
        EXPECT_EQ(a.courbes[i].numero, b.courbes[i].numero) << cas;
        EXPECT_EQ(bits(a.courbes[i].temps), bits(b.courbes[i].temps)) << cas;
        EXPECT_EQ(bits(a.courbes[i].tensions), bits(b.courbes[i].tensions)) << cas;
    }
}

// A one-sheet workbook whose sheet part is `feuille` whole (declaration and root included).
std::map<QString, QByteArray> classeur_brut(const QByteArray& feuille, const QByteArray& chaines = {}) {
    // The workbook is built around an empty sheet and the part is then replaced. As the only
    // sheet, it is numbered 1, which is why the path can be written out here. The caller's bytes
    // go in untouched, so they may be malformed or cut short.
    std::map<QString, QByteArray> parties = classeur({{"F", ""}}, chaines);
    parties["xl/worksheets/sheet1.xml"] = feuille;
    return parties;
}

// What a sheet's root declares when its rows carry x14ac:dyDescent attributes. The x14ac prefix
// has to be declared here, since a prefix without a declaration makes the whole document
// malformed.
const QByteArray ns_excel =
    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" )"
    R"(xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac")";

// GoogleTest builds a new fixture for each test, so each one has its own temporary folder, removed
// with the fixture. The same file name can therefore serve in several tests without one seeing
// another's file.
class LectureClasseur : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString chemin(const char* nom) const { return dossier.filePath(QString::fromUtf8(nom)); }
    ResultatLecture lire(const char* nom, const std::map<QString, QByteArray>& parties) {
        ecrire_zip(chemin(nom), parties);
        // The file goes through the general entry point, which picks the reader itself from the
        // file, not through one of the two workbook readers that later tests call by name.
        return lire_fichier_mesures(chemin(nom));
    }
};

// Both sheets of Tauvolt's export come back into the curves they came from; the values are those
// the workbook holds (libxlsxwriter writes 16 significant digits, so a 17-digit tail is rounded).
TEST_F(LectureClasseur, BothSheetsOfATauvoltExportComeBack) {
    // The third time is the double just above 1. With 16 significant digits it is written as 1, so
    // it comes back as exactly 1.0 and the test cannot expect t1 itself.
    const std::vector<double> t1{0.0, 0.5, 1.0000000000000002, 2.5}, u1{0.12, 1.5, 4.98, 5.0};
    const std::vector<double> t2{0.0, 1.0, 2.0}, u2{5.0, 1e-05, -0.25};
    DonneesClasseur donnees;
    // The structure receives the addresses of the vectors, not their contents, so the four vectors
    // must stay alive and unchanged until ecrire_classeur has returned.
    donnees.courbe1 = {&t1, &u1};
    donnees.courbe2 = {&t2, &u2};
    donnees.titre = QStringLiteral("Titre");
    donnees.logo = QStringLiteral(TAUVOLT_SOURCE_DIR "/images/logo.png");
    ASSERT_TRUE(ecrire_classeur(chemin("deux.xlsx"), donnees));
    const ResultatLecture r = lire_fichier_mesures(chemin("deux.xlsx"));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    ASSERT_EQ(r.courbes.size(), 2u);
    EXPECT_EQ(r.courbes[0].numero, 1);
    EXPECT_EQ(r.courbes[1].numero, 2);
    // Repeats the rounding that the file applies: each value is printed with 16 digits and read
    // back. The expected series is thus the nearest double to the written text: 1.0000000000000002
    // becomes "1", then 1.0, while 0.12 comes back as it was.
    const auto seize_chiffres = [](const std::vector<double>& v) {
        std::vector<double> arrondis;
        for (double x : v) {
            // The longest text, for instance a negative value with 16 digits and a three-digit
            // exponent, takes 23 characters and a terminator, so 40 is ample.
            char texte[40];
            std::snprintf(texte, sizeof texte, "%.16G", x);
            arrondis.push_back(std::strtod(texte, nullptr));
        }
        return arrondis;
    };
    EXPECT_EQ(r.courbes[0].temps, seize_chiffres(t1));
    EXPECT_EQ(r.courbes[0].tensions, seize_chiffres(u1));
    // Curve 2 is compared without rounding because its values are short decimals that 16 digits
    // carry exactly.
    EXPECT_EQ(r.courbes[1].temps, t2);
    EXPECT_EQ(r.courbes[1].tensions, u2);

    // Curve 2 alone gives the single sheet "Courbe_2", which still goes back to curve 2.
    donnees.courbe1 = {};
    // The second writing reuses the same structure, so the title, the logo and curve 2 are those
    // of the first; curve 1 alone has been emptied.
    ASSERT_TRUE(ecrire_classeur(chemin("seule.xlsx"), donnees));
    const ResultatLecture s = lire_fichier_mesures(chemin("seule.xlsx"));
    ASSERT_TRUE(s.ok()) << s.erreur.toStdString();
    ASSERT_EQ(s.courbes.size(), 1u);
    EXPECT_EQ(s.courbes[0].numero, 2);
    EXPECT_EQ(s.courbes[0].temps, t2);
}

// Any other workbook: its first sheet, from its first two filled columns, header rows skipped,
// whether the header texts are shared strings (rich runs included) or inline strings.
TEST_F(LectureClasseur, ReadsTheFirstSheetWithSharedOrInlineStrings) {
    // Columns A and B are blank and rows 1 and 4 are missing, so the measures have to be found in
    // C and D. Row 5 gives its time as a formula's text result, "0.5", which must still count as a
    // number, and its voltage as 2.5E-3, expected as 0.0025.
    const QByteArray partagees =
        R"(<row r="2"><c r="C2" t="s"><v>0</v></c><c r="D2" t="s"><v>1</v></c></row>)"
        R"(<row r="3"><c r="C3"><v>0</v></c><c r="D3"><v>1.25</v></c></row>)"
        R"(<row r="5"><c r="C5" t="str"><f>A1</f><v>0.5</v></c><c r="D5"><v>2.5E-3</v></c></row>)";
    // Cells refer to these by position: 0 is "temps", 1 is a text split into the runs "Ten" and
    // "sion", followed by a phonetic run, which is an annotation and not part of the text.
    const QByteArray chaines =
        R"(<si><t>temps</t></si><si><r><t>Ten</t></r><r><t>sion</t></r><rPh><t>x</t></rPh></si>)";
    // The second sheet is there to show that a single curve comes back. Neither sheet is called
    // Courbe_1 or Courbe_2, hence the number 0 expected below: the file does not say which curve
    // it belongs to.
    const ResultatLecture p = lire("partagees.xlsx", classeur({{"Mesures", partagees}, {"Autre", ""}}, chaines));
    ASSERT_TRUE(p.ok()) << p.erreur.toStdString();
    ASSERT_EQ(p.courbes.size(), 1u);
    EXPECT_EQ(p.courbes[0].numero, 0);
    EXPECT_EQ(p.courbes[0].temps, (std::vector<double>{0.0, 0.5}));
    EXPECT_EQ(p.courbes[0].tensions, (std::vector<double>{1.25, 0.0025}));

    // Inline strings, and cells without references that follow one another.
    const QByteArray en_ligne =
        R"(<row><c t="inlineStr"><is><t>t (s)</t></is></c><c t="inlineStr"><is><t>U (V)</t></is></c></row>)"
        R"(<row><c><v>1</v></c><c><v>2</v></c></row>)";
    // No row or cell carries a reference here, so positions come from counting: the cells fall in
    // A and B, the header in row 1 and the values in row 2.
    const ResultatLecture l = lire("en_ligne.xlsx", classeur({{"Feuil1", en_ligne}}));
    ASSERT_TRUE(l.ok()) << l.erreur.toStdString();
    EXPECT_EQ(l.courbes[0].temps, (std::vector<double>{1.0}));
    EXPECT_EQ(l.courbes[0].tensions, (std::vector<double>{2.0}));
}

// The two first filled columns are those of the whole sheet, even when the first of them is
// filled only further down; a header naming milliseconds has the times divided by 1000.
TEST_F(LectureClasseur, TheTwoFirstFilledColumnsAreThoseOfTheWholeSheet) {
    // C and D are the first two filled columns; the note in E1 and the word in H9 lie outside
    // them, and that word must neither be read as a measure nor cause a refusal. The header "t
    // (ms)" turns 250 into 0.25 s.
    const QByteArray feuille =
        R"(<row r="1"><c r="C1" t="inlineStr"><is><t>t (ms)</t></is></c><c r="D1" t="inlineStr"><is><t>u</t></is></c>)"
        R"(<c r="E1" t="inlineStr"><is><t>note</t></is></c></row>)"
        R"(<row r="2"><c r="C2"><v>0</v></c><c r="D2"><v>5</v></c></row>)"
        R"(<row r="3"><c r="C3"><v>250</v></c><c r="D3"><v>4</v></c></row>)"
        R"(<row r="9"><c r="H9" t="inlineStr"><is><t>fin</t></is></c></row>)";
    const ResultatLecture r = lire("colonnes.xlsx", classeur({{"F", feuille}}));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    EXPECT_EQ(r.courbes[0].temps, (std::vector<double>{0.0, 0.25}));
    EXPECT_EQ(r.courbes[0].tensions, (std::vector<double>{5.0, 4.0}));

    // A column B filled once, below the rows, is the sheet's first: the rows above, with no time
    // in B, read as headers, and B's lone value lacks its voltage.
    const ResultatLecture b = lire("colonne_b.xlsx",
                                   classeur({{"F", feuille + R"(<row r="10"><c r="B10"><v>7</v></c></row>)"}}));
    EXPECT_TRUE(b.erreur.contains(QStringLiteral("ligne 10 : une seule colonne"))) << b.erreur.toStdString();
}

// An OpenDocument spreadsheet (LibreOffice's own format), as LibreOffice writes it: its first
// sheet, runs of equal rows and cells written once, header texts in paragraphs.
std::map<QString, QByteArray> ods(const QByteArray& lignes) {
    // As the entries are sorted by name, "mimetype" ends up last here instead of first. The second
    // table holds a lone 9 that must not show up in the results, and the caller's rows are
    // inserted as they are, which lets a test pass unclosed elements.
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"content.xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
             R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
             R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
             R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
             R"(<table:table table:name="Mesures"><table:table-column table:number-columns-repeated="3"/>)" +
                 lignes +
                 R"(</table:table><table:table table:name="Autre"><table:table-row><table:table-cell )"
                 R"(office:value-type="float" office:value="9"/></table:table-row></table:table>)"
                 R"(</office:spreadsheet></office:body></office:document-content>)"},
            {"META-INF/manifest.xml", "<manifest/>"}};
}

TEST_F(LectureClasseur, ReadsTheFirstSheetOfAnOpenDocumentSpreadsheet) {
    // Two blank cells push the measures into C and D. The value comes from the office:value
    // attribute, not from the displayed "4,98". The row written once with a repeat of 2 yields two
    // points, (0.5, 0.25) twice, so a time equal to the one before it is accepted. The closing
    // blank rows bring the total to 1 + 1 + 2 + 1048573 = 1048577, one more than a sheet has,
    // which must not be refused since they hold nothing.
    const QByteArray lignes =
        R"(<table:table-row><table:table-cell table:number-columns-repeated="2"/>)"
        R"(<table:table-cell office:value-type="string"><text:p>t (s)</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>U<text:s/>(V)</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row><table:table-cell table:number-columns-repeated="2"/>)"
        R"(<table:table-cell office:value-type="float" office:value="0"><text:p>0,00</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="float" office:value="4.98"><text:p>4,98</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="1020"/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2"/>)"
        R"(<table:table-cell office:value-type="float" office:value="0.5"/>)"
        R"(<table:table-cell office:value-type="percentage" office:value="0.25"/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048573"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)";
    const ResultatLecture r = lire("mesures.ods", ods(lignes));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    ASSERT_EQ(r.courbes.size(), 1u);
    EXPECT_EQ(r.courbes[0].temps, (std::vector<double>{0.0, 0.5, 0.5}));
    EXPECT_EQ(r.courbes[0].tensions, (std::vector<double>{4.98, 0.25, 0.25}));

    // The same refusals as a workbook's, naming the sheet.
    const struct {
        const char* nom;
        QByteArray lignes;
        const char* extrait;
    } refus[] = {
        {"texte.ods",
         R"(<table:table-row><table:table-cell office:value-type="float" office:value="0"/>)"
         R"(<table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"
         R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"/>)"
         R"(<table:table-cell office:value-type="string"><text:p>abc</text:p></table:table-cell></table:table-row>)",
         "Fichier « texte.ods », feuille Mesures, ligne 2 : « abc » n'est pas un nombre."},
        {"trop_de_lignes.ods",
         R"(<table:table-row table:number-rows-repeated="9223372036854775807"><table:table-cell )"
         R"(office:value-type="float" office:value="1" table:number-columns-repeated="2"/></table:table-row>)",
         "feuille Mesures, ligne 1048577 : au-delà de la dernière ligne d'une feuille"},
        {"imbrique.ods", "<table:table-row>" + QByteArray("<table:table-cell>").repeated(100),
         "éléments imbriqués sur plus de 64 niveaux"},
        {"vide.ods", "", "feuille Mesures : aucune mesure"},
    };
    for (const auto& c : refus) {
        // The archive is written and read under the case's own name because that name is part of
        // the message, as the first case checks in full.
        const ResultatLecture e = lire(c.nom, ods(c.lignes));
        EXPECT_FALSE(e.ok()) << c.nom;
        EXPECT_TRUE(e.erreur.contains(QString::fromUtf8(c.extrait))) << c.nom << ": " << e.erreur.toStdString();
    }
}

// One cut short, one without its content and one with its content damaged are refused as
// LibreOffice spreadsheets, known by their name or by their first entry.
TEST_F(LectureClasseur, ABrokenOpenDocumentSpreadsheetIsRefusedAsOne) {
    // As LibreOffice writes it: "mimetype" first, stored, then the rest.
    const auto ecrire_ods = [this](const char* nom, const std::vector<std::pair<const char*, QByteArray>>& parties) {
        // The parts come as a vector and not a map, so the archive keeps the order in which they
        // are listed.
        zipFile zip = zipOpen64(QFile::encodeName(chemin(nom)).constData(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        for (const auto& [partie, contenu] : parties) {
            // Storing the entry uncompressed leaves the type readable as plain bytes near the
            // start of the file. They survive when the file is cut in half, which is how a
            // truncated spreadsheet without an extension can still be named for what it is.
            const bool stocke = std::strcmp(partie, "mimetype") == 0;
            ASSERT_EQ(zipOpenNewFileInZip64(zip, partie, nullptr, nullptr, 0, nullptr, 0, nullptr,
                                            stocke ? 0 : Z_DEFLATED, stocke ? 0 : Z_DEFAULT_COMPRESSION, 0),
                      ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zip, contenu.constData(), unsigned(contenu.size())), ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    };
    const QByteArray type = "application/vnd.oasis.opendocument.spreadsheet";
    const std::map<QString, QByteArray> entier = ods(
        R"(<table:table-row><table:table-cell office:value-type="float" office:value="0"/>)"
        R"(<table:table-cell office:value-type="float" office:value="1"/></table:table-row>)");
    ecrire_ods("entier.ods", {{"mimetype", type}, {"content.xml", entier.at("content.xml")}});
    // The whole file must read correctly first; otherwise the refusals below would prove nothing
    // about the cut.
    ASSERT_TRUE(lire_fichier_mesures(chemin("entier.ods")).ok());
    QFile f(chemin("entier.ods"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    const auto copier = [this](const char* nom, const QByteArray& contenu) {
        // The local QFile closes when the lambda returns, which writes out its buffer before the
        // file is read.
        QFile c(chemin(nom));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(contenu);
    };
    // Half of the bytes keeps the first entry but loses the central directory at the end, so no
    // part can be looked up by name any more.
    copier("coupe.ods", octets.left(octets.size() / 2));
    copier("coupe_sans_extension", octets.left(octets.size() / 2));
    ecrire_ods("sans_contenu.ods", {{"mimetype", type}, {"META-INF/manifest.xml", "<manifest/>"}});
    // The two files without an extension can be recognised by their first entry alone, and must
    // give the same message as their .ods twins.
    ecrire_ods("sans_contenu_ni_extension", {{"mimetype", type}, {"META-INF/manifest.xml", "<manifest/>"}});
    const QByteArray contenu = entier.at("content.xml");
    // Here the archive is sound and the XML inside is not: the content stops just before the row's
    // end tag, so the fault appears while reading content.xml and not when opening the zip.
    ecrire_ods("endommage.ods", {{"mimetype", type}, {"content.xml", contenu.left(contenu.indexOf("</table:table-row>"))}});
    const struct {
        const char* nom;
        const char* message;
    } cas[] = {
        {"coupe.ods", "archive illisible ou tronquée ; ce n'est pas un classeur LibreOffice (.ods) valide."},
        {"coupe_sans_extension", "archive illisible ou tronquée ; ce n'est pas un classeur LibreOffice (.ods) valide."},
        {"sans_contenu.ods", "classeur LibreOffice (.ods) incomplet (partie content.xml absente)."},
        {"sans_contenu_ni_extension", "classeur LibreOffice (.ods) incomplet (partie content.xml absente)."},
        {"endommage.ods", "classeur LibreOffice (.ods) endommagé (content.xml, ligne 1 : document XML inachevé)."},
    };
    for (const auto& c : cas) {
        const ResultatLecture r = lire_fichier_mesures(chemin(c.nom));
        // The whole message is compared, not an extract. Both arguments go into a single arg call,
        // so a "%" in one of them could not be taken for the other's place.
        EXPECT_EQ(r.erreur, QStringLiteral("Fichier « %1 » : %2").arg(QString::fromUtf8(c.nom), QString::fromUtf8(c.message)))
            << r.erreur.toStdString();
    }
}

// A repetition count is a whole number; past the sheet's size, whatever its digits, it meets the
// sheet's limit as the count just past it does. Anything else is refused as damaged.
TEST_F(LectureClasseur, RepeatCountsPastTheSheetAreRefusedAlike) {
    // The start tag is deliberately left open: each use below adds further attributes, or the
    // closing "/>" straight away.
    const QByteArray cellule = R"(<table:table-cell office:value-type="float" office:value="1")";
    const auto message = [&](const char* nom, const QByteArray& lignes) {
        return lire(nom, ods(lignes)).erreur.toStdString();
    };
    // The counts go from one row past the sheet's 1048576 to thirty nines after a plus sign, far
    // beyond a 64-bit integer. They must all give one and the same message, so the parser has to
    // cap a large count rather than overflow or call it invalid.
    for (const QByteArray& n : {QByteArray("1048577"), QByteArray("10000000"), QByteArray("1000000000"),
                                QByteArray("+") + QByteArray(30, '9')}) {
        // The repeated row holds values, so rows 1 to 1048576 would be legal and the fault lies on
        // the next one. That is why the message names 1048577 whatever the count.
        EXPECT_EQ(message("lignes.ods", "<table:table-row table:number-rows-repeated=\"" + n + "\">" + cellule +
                                            " table:number-columns-repeated=\"2\"/></table:table-row>"),
                  "Fichier « lignes.ods », feuille Mesures, ligne 1048577 : au-delà de la dernière ligne d'une "
                  "feuille (1048576).")
            << n.toStdString();
        // Empty rows up to the sheet's end are how LibreOffice fills it: a value after them is past it.
        EXPECT_EQ(message("vides.ods", "<table:table-row table:number-rows-repeated=\"" + n +
                                           "\"><table:table-cell/></table:table-row><table:table-row>" + cellule +
                                           "/></table:table-row>"),
                  "Fichier « vides.ods », feuille Mesures, ligne 1048577 : au-delà de la dernière ligne d'une "
                  "feuille (1048576).")
            << n.toStdString();
        // Columns have their own limit, 16384, and going past it is reported as damage to
        // content.xml at its XML line, not as a fault at a sheet row like the two cases above.
        EXPECT_EQ(message("colonnes.ods", "<table:table-row>" + cellule + " table:number-columns-repeated=\"" + n +
                                              "\"/>" + cellule + "/></table:table-row>"),
                  "Fichier « colonnes.ods » : classeur LibreOffice (.ods) endommagé (content.xml, ligne 1 : plus de "
                  "16384 colonnes).")
            << n.toStdString();
    }
    // Zero, a negative number, trailing letters and an exponent are all refused. The message
    // quotes the attribute's text as written, so the expected string is built from n itself.
    for (const char* n : {"0", "-3", "", "2x", "1e3"})
        EXPECT_EQ(message("invalide.ods", QByteArray("<table:table-row table:number-rows-repeated=\"") + n + "\">" +
                                              cellule + "/></table:table-row>"),
                  std::string("Fichier « invalide.ods » : classeur LibreOffice (.ods) endommagé (content.xml, ligne 1 : "
                              "nombre de répétitions « ") +
                      n + " » invalide).");
}

// Qt's reader compares each attribute of an element with all those before it: an element of a
// hundred thousand of them is refused before it reaches it, in a LibreOffice spreadsheet as in a
// workbook (which the scanner leaves to Qt's reader, past its own limit).
TEST_F(LectureClasseur, AnElementOfAHundredThousandAttributesIsRefused) {
    // The names a0 to a99999 are all different, so the element is well-formed and cannot be
    // refused for a repeated attribute. Comparing each with those before it would take about 5
    // billion comparisons.
    QByteArray attributs;
    for (int i = 0; i < 100'000; ++i) attributs += " a" + QByteArray::number(i) + "=\"1\"";
    const QByteArray ligne = R"(<table:table-row><table:table-cell office:value-type="float" office:value="0"/>)"
                             R"(<table:table-cell office:value-type="float" office:value="1")" +
                             attributs + "/></table:table-row>";
    // The expected text names the attribute limit and the part, so a refusal for another reason,
    // such as a damaged archive, would fail the test.
    EXPECT_EQ(lire("attributs.ods", ods(ligne)).erreur,
              QStringLiteral("Fichier « attributs.ods » : classeur LibreOffice (.ods) trop complexe pour des mesures "
                             "(content.xml, ligne 1 : élément de plus de 256 attributs)."));
    const ResultatLecture x =
        lire("attributs.xlsx", classeur({{"F", "<row><c><v>0</v></c><c" + attributs + "><v>1</v></c></row>"}}));
    EXPECT_EQ(x.erreur, QStringLiteral("Fichier « attributs.xlsx » : classeur trop complexe pour des mesures "
                                       "(xl/worksheets/sheet1.xml, ligne 1 : élément de plus de 256 attributs)."));
}

TEST_F(LectureClasseur, RefusesFaultyWorkbooksWithAMessage) {
    // The parts are held by value in a vector rather than in a constant array, because the last
    // case is built by a loop and added afterwards.
    struct Cas {
        const char* nom;
        std::map<QString, QByteArray> parties;
        const char* extrait;
    };
    // A header in row 6 with no measure under it. It serves twice: before good and faulty rows in
    // "texte.xlsx", and alone in "vide.xlsx", where a sheet of headers must count as having no
    // measure.
    const QByteArray entete = R"(<row r="6"><c r="B6" t="inlineStr"><is><t>Temps (s)</t></is></c></row>)";
    // Some cases sit right at a limit. XFE is column 16385, one past XFD, the last one. A row
    // without a number follows the previous one, so after 1048576 it is row 1048577. In
    // "ligne_enorme.xlsx" the number is the largest 64-bit integer, to be refused before one is
    // added to it. In "decroissant.xlsx" the first sheet is good and the second goes from 2 back
    // to 1: the fault must be reported for Courbe_2 and the first curve not returned.
    std::vector<Cas> cas{
        {"texte.xlsx",
         classeur({{"Courbe_1", entete + R"(<row r="7"><c r="B7"><v>0</v></c><c r="C7"><v>1</v></c></row>)"
                                         R"(<row r="8"><c r="B8" t="inlineStr"><is><t>abc</t></is></c>)"
                                         R"(<c r="C8"><v>1</v></c></row>)"}}),
         "feuille Courbe_1, ligne 8 : « abc » n'est pas un nombre"},
        {"decroissant.xlsx",
         classeur({{"Courbe_1", R"(<row r="7"><c r="B7"><v>2</v></c><c r="C7"><v>1</v></c></row>)"},
                   {"Courbe_2", R"(<row r="7"><c r="B7"><v>2</v></c><c r="C7"><v>1</v></c></row>)"
                                R"(<row r="9"><c r="B9"><v>1</v></c><c r="C9"><v>1</v></c></row>)"}}),
         "feuille Courbe_2, ligne 9 : le temps « 1 »"},
        {"erreur.xlsx",
         classeur({{"F", R"(<row r="1"><c r="A1"><v>0</v></c><c r="B1" t="e"><v>#DIV/0!</v></c></row>)"}}),
         "ligne 1 : « #DIV/0! (e) » n'est pas un nombre"},
        {"vide.xlsx", classeur({{"Courbe_1", entete}}), "feuille Courbe_1 : aucune mesure"},
        {"chaine_absente.xlsx", classeur({{"F", R"(<row><c t="s"><v>3</v></c></row>)"}}), "texte partagé 3 absent"},
        {"xml.xlsx", classeur({{"F", "<row><c><v>1</v></row>"}}),
         "classeur endommagé (xl/worksheets/sheet1.xml, ligne 1 : XML mal formé)"},
        {"inacheve.xlsx", {{"xl/workbook.xml", "<workbook><sheets>"}}, "(xl/workbook.xml, ligne 1 : document XML inachevé)"},
        {"ligne_enorme.xlsx",
         classeur({{"F", R"(<row r="9223372036854775807"><c><v>0</v></c><c><v>1</v></c></row>)"
                         R"(<row><c><v>1</v></c><c><v>2</v></c></row>)"}}),
         "feuille F, ligne 9223372036854775807 : au-delà de la dernière ligne d'une feuille (1048576)"},
        {"ligne_suivante.xlsx",
         classeur({{"F", R"(<row r="1048576"><c><v>0</v></c><c><v>1</v></c></row>)"
                         R"(<row><c><v>1</v></c><c><v>2</v></c></row>)"}}),
         "feuille F, ligne 1048577 : au-delà"},
        {"reference.xlsx", classeur({{"F", R"(<row><c r="XFE1"><v>0</v></c></row>)"}}),
         "référence de cellule « XFE1 » invalide"},
        {"desordre.xlsx",
         classeur({{"F", R"(<row r="3"><c r="A3"><v>0</v></c><c r="B3"><v>1</v></c></row>)"
                         R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c></row>)"}}),
         "feuille F, ligne 2 : lignes dans le désordre"},
        {"imbrique.xlsx", classeur({{"F", "<row>" + QByteArray("<c>").repeated(100)}}),
         "éléments imbriqués sur plus de 64 niveaux"},
        {"cellule_longue.xlsx", classeur({{"F", "<row><c><v>" + QByteArray(40'000, '1') + "</v></c></row>"}}),
         "texte de plus de 32767 caractères dans une cellule"},
        {"chaines.xlsx", classeur({{"F", R"(<row><c><v>0</v></c></row>)"}}, QByteArray("<si/>").repeated(1'000'001)),
         "classeur trop complexe (plus de 1000000 textes partagés)"},
        {"pas_classeur.xlsx",
         {{"bonjour.txt", "0;1\n"}},
         "ce n'est pas un classeur Excel (partie xl/workbook.xml absente)"},
    };
    // The helper gives three parts and the loop adds empty ones until the map holds 10001, that is
    // 9998 more, the smallest archive over the limit. The workbook itself is valid, so the number
    // of parts is the one reason to refuse it.
    std::map<QString, QByteArray> foule = classeur({{"F", R"(<row><c><v>0</v></c><c><v>1</v></c></row>)"}});
    for (int i = 0; foule.size() <= 10'000; ++i) foule[QStringLiteral("x/%1").arg(i)] = {};
    cas.push_back({"foule.xlsx", foule, "archive de plus de 10000 parties"});
    for (const Cas& c : cas) {
        const ResultatLecture r = lire(c.nom, c.parties);
        EXPECT_FALSE(r.ok()) << c.nom;
        // A refusal must not hand back the curves read before the fault, or a caller could load
        // half a file.
        EXPECT_TRUE(r.courbes.empty()) << c.nom;
        EXPECT_TRUE(r.erreur.startsWith(QStringLiteral("Fichier « %1 »").arg(QString::fromUtf8(c.nom))) &&
                    r.erreur.contains(QString::fromUtf8(c.extrait)))
            << c.nom << ": " << r.erreur.toStdString();
    }
}

// A download cut short, and a file named .xlsx that is no archive at all.
TEST_F(LectureClasseur, TruncatedOrMissingArchiveIsRefused) {
    ecrire_zip(chemin("entier.xlsx"),
               classeur({{"Courbe_1", R"(<row r="7"><c r="B7"><v>0</v></c><c r="C7"><v>1</v></c></row>)"}}));
    // The file is read back as bytes so that the cuts are made on a real archive; the check that
    // it reads correctly comes before them.
    QFile entier(chemin("entier.xlsx"));
    ASSERT_TRUE(entier.open(QIODevice::ReadOnly));
    const QByteArray octets = entier.readAll();
    ASSERT_TRUE(lire_fichier_mesures(chemin("entier.xlsx")).ok());
    // Removing the last 10 bytes leaves all the parts complete but breaks the 22-byte record that
    // ends a zip, without which the directory cannot be located. The third file shows that the
    // name .xlsx is enough to have the content treated as an archive, even though its text would
    // make a valid list of measures.
    for (const auto& [nom, contenu] :
         std::vector<std::pair<QString, QByteArray>>{{"tronque.xlsx", octets.left(octets.size() / 2)},
                                                     {"tronque_fin.xlsx", octets.left(octets.size() - 10)},
                                                     {"texte.xlsx", "0;1\n1;2\n"}}) {
        QFile f(dossier.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        // Closing flushes the buffered bytes to disk; the reader opens the file by name just after
        // and could otherwise find it empty.
        f.close();
        const ResultatLecture r = lire_fichier_mesures(f.fileName());
        EXPECT_FALSE(r.ok()) << nom.toStdString();
        EXPECT_TRUE(r.erreur.contains(QStringLiteral("archive illisible ou tronquée"))) << r.erreur.toStdString();
    }
    // The file does not exist. The failure must come back as an ordinary result with a message
    // that names the file.
    const ResultatLecture absent = lire_fichier_mesures(chemin("absent.csv"));
    EXPECT_FALSE(absent.ok());
    EXPECT_TRUE(absent.erreur.startsWith(QStringLiteral("Fichier « absent.csv » : lecture impossible")));
}

}  // namespace

namespace {

// The scanner takes the sheets and shared strings that spreadsheet programs write and reads them
// as Qt's XML reader does, to the bit: declarations, byte-order mark, namespaces and prefixes,
// shared, inline and typed cells, references present or not, empty cells, entities in texts and
// attributes, line ends, comments, formulas and extensions.
TEST_F(LectureClasseur, TheScannerReadsWhatSpreadsheetProgramsWriteAsQtsReaderDoes) {
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    // Position 0 holds "t (ms)", the header that switches times to milliseconds. Position 1
    // combines two runs, an entity and a phonetic annotation. Position 2 mixes a raw UTF-8
    // character with decimal and hexadecimal references, and reads "é€<é".
    const QByteArray chaines =
        R"(<sst )" + ns_principal +
        R"( count="3" uniqueCount="3"><si><t xml:space="preserve">t (ms)</t></si>)"
        R"(<si><r><rPr><b/></rPr><t>Ten</t></r><r><t>sion &amp; </t></r><rPh sb="0" eb="1"><t>x</t></rPh></si>)"
        R"(<si><t>é&#x20AC;&lt;&#233;</t></si></sst>)";
    // Each case is one style of writing the same kind of sheet. In the prefixed one, both rows
    // start with an empty cell and carry no references, so the values fall in B and C only if
    // empty cells are counted. In the last one, even the row number and a cell reference are
    // written with character references, "A&#49;" being A1, and row 3 uses lower-case column
    // letters.
    const struct {
        const char* nom;
        QByteArray feuille;
    } cas[] = {
        {"libxlsxwriter",
         decl + "<worksheet " + ns_principal + " " + ns_relations +
             R"(><dimension ref="B6:C8"/><sheetData><row r="6" spans="2:3"><c r="B6" s="1" t="s"><v>0</v></c>)"
             R"(<c r="C6" s="1" t="s"><v>1</v></c></row><row r="7"><c r="B7" s="2"><v>0</v></c><c r="C7" s="2">)"
             R"(<v>0.1200000000000001</v></c></row><row r="8"><c r="B8"><v>500</v></c><c r="C8"><v>-1E-5</v></c>)"
             R"(</row></sheetData><pageMargins left="0.7"/></worksheet>)"},
        {"Excel",
         decl + "<worksheet " + ns_excel +
             R"(><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetData>)"
             R"(<row r="1" spans="1:3" x14ac:dyDescent="0.25"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c>)"
             R"(<c r="C1" t="b"><v>1</v></c></row><row r="2" spans="1:3" x14ac:dyDescent="0.25"><c r="A2"><v>1</v></c>)"
             R"(<c r="B2"><f>A2*2</f><v>2</v></c><c r="C2" t="e"><v>#DIV/0!</v></c></row>)"
             R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><v>-0</v></c></row></sheetData>)"
             R"(<extLst><ext uri="{x}"><x14ac:a x14ac:b="1"/></ext></extLst></worksheet>)"},
        {"openpyxl",
         "<worksheet " + ns_principal +
             R"(><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>temps</t></is></c>)"
             R"(<c r="B1" t="str"><v>U</v></c></row><row r="2"><c r="A2" t="n"><v>0.5</v></c><c r="B2" t="n">)"
             R"(<v>2.25</v></c></row><row r="3"><c r="A3" t="n"><v>1</v></c><c r="B3" t="n"><v>3</v></c></row>)"
             R"(</sheetData></worksheet>)"},
        {"LibreOffice",
         decl + "<worksheet " + ns_excel +
             R"(><sheetData><row r="1" customFormat="false" ht="12.8" hidden="false"><c r="A1" s="0" t="s"><v>1</v></c>)"
             R"(<c r="B1" s="0" t="s"><v>0</v></c><c r="C1" s="0" t="n"/></row><row r="2"><c r="A2" s="0" t="n"><v>0</v>)"
             R"(</c><c r="B2" s="0" t="n"><v>4.5</v></c><c r="C2" s="0" t="n"/></row></sheetData></worksheet>)"},
        {"prefixes, no references, empty cells",
         "\xEF\xBB\xBF<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<x:sheetData><x:row><x:c/><x:c><x:v>1</x:v></x:c><x:c><x:v> 2 </x:v></x:c></x:row>"
         "<x:row><x:c/><x:c><x:v>2</x:v></x:c><x:c><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
        {"entities, line ends, comments",
         "<!-- written by hand -->\n<worksheet " + ns_principal +
             ">\r\n<sheetData>\r\n<!-- rows -->\r\n<row r=\"&#49;\"><c r='A&#49;' t=\"inlineStr\"><is><t>t\r\n"
             "(&#115;)</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>&quot;U&quot; &apos;V&apos; &gt;</t></is></c>"
             "</row>\r\n<row\tr=\"2\" ><c r=\"A2\" ><v>&#48;.5</v ></c><c r = \"B2\"><v>\"1,5\"</v></c></row>"
             "<row r=\"3\"><c r=\"a3\"><v>\r\n7\r</v></c><c r=\"b3\"><v>8<!-- eight --></v></c></row>"
             "</sheetData></worksheet>\r\n<!-- end -->\r\n"},
    };
    for (const auto& c : cas) {
        ecrire_zip(chemin("c.xlsx"), classeur_brut(c.feuille, chaines));
        // An empty optional means that the scanner declines the file and leaves it to Qt's reader.
        // It is not an error, so it has to be told apart from a result that carries a message.
        const std::optional<ResultatLecture> rapide = lire_classeur_balayeur(chemin("c.xlsx"));
        const ResultatLecture qt = lire_classeur_qt(chemin("c.xlsx"));
        // The reference must have succeeded, since two readers refusing with the same message
        // would also compare as equal.
        ASSERT_TRUE(qt.ok()) << c.nom << ": " << qt.erreur.toStdString();
        // Fatal because the optional is dereferenced on the next line; it also catches a scanner
        // that quietly stopped accepting this style of sheet.
        ASSERT_TRUE(rapide.has_value()) << c.nom;
        attendre_pareils(*rapide, qt, c.nom);
    }
    // The first case's values, as a check on the reference itself: "t (ms)" divides the times.
    ecrire_zip(chemin("c.xlsx"), classeur_brut(cas[0].feuille, chaines));
    // Comparing the two readers would miss a mistake they share, so the values are also checked
    // against literals: 500 under a header in milliseconds gives 0.5.
    const ResultatLecture r = lire_fichier_mesures(chemin("c.xlsx"));
    ASSERT_TRUE(r.ok()) << r.erreur.toStdString();
    EXPECT_EQ(r.courbes[0].temps, (std::vector<double>{0.0, 0.5}));
    EXPECT_EQ(r.courbes[0].tensions, (std::vector<double>{0.1200000000000001, -1e-5}));
}

// A sheet far larger than the scanner's blocks, every kind of token cut somewhere by a block's
// end, and Tauvolt's own export of a day of points: both read as Qt's reader reads them.
TEST_F(LectureClasseur, TheScannerReadsAcrossItsBlocksAsQtsReaderDoes) {
    QByteArray lignes;
    // The loop stops on the size of the text, not on a number of rows, to be sure of passing many
    // block ends.
    for (int i = 0; lignes.size() < 1'500'000; ++i) {
        const QByteArray n = QByteArray::number(i + 2);
        // The comment's length varies with i modulo 37 and the spaces between cells with i modulo
        // 13, so the pattern of the two repeats only after 481 rows and block ends fall at varied
        // places. XML forbids "--" inside a comment, hence the replacement: five dashes become "-
        // - -".
        lignes += "<row r=\"" + n + "\" spans=\"1:2\"><!-- " + QByteArray(i % 37, '-').replace("--", "- ") +
                  " --><c r=\"A" + n + "\"><v>" + QByteArray::number(i * 0.25, 'g', 17) + "</v></c>" +
                  QByteArray(i % 13, ' ') + "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>" +
                  QByteArray::number(std::sin(i) * 1e-3, 'g', 17) + "&#32;</t></is></c></row>\n";
    }
    ecrire_zip(chemin("grand.xlsx"),
               classeur_brut("<worksheet " + ns_principal + "><sheetData>" + lignes + "</sheetData></worksheet>"));
    const std::optional<ResultatLecture> rapide = lire_classeur_balayeur(chemin("grand.xlsx"));
    const ResultatLecture qt = lire_classeur_qt(chemin("grand.xlsx"));
    ASSERT_TRUE(qt.ok()) << qt.erreur.toStdString();
    ASSERT_TRUE(rapide.has_value());
    attendre_pareils(*rapide, qt, "grand");
    // Guards the test itself: if the generated sheet shrank or rows were dropped by both readers,
    // the comparison above would still pass.
    EXPECT_GT(qt.courbes[0].temps.size(), 5'000u);

    std::vector<double> t(86'400), u(86'400);
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = 0.5 * double(i);
        // A charge towards 5 V with a time constant of 4.7 s, plus a ripple of 0 to 6 nV. The
        // curve soon flattens, and without the ripple most voltages would be the same number; with
        // it, neighbouring values keep differing in their last digits.
        u[i] = 5 * (1 - std::exp(-t[i] / 4.7)) + 1e-9 * double(i % 7);
    }
    DonneesClasseur donnees;
    donnees.courbe1 = {&t, &u};
    ASSERT_TRUE(ecrire_classeur(chemin("export.xlsx"), donnees));
    const std::optional<ResultatLecture> export_rapide = lire_classeur_balayeur(chemin("export.xlsx"));
    ASSERT_TRUE(export_rapide.has_value());
    attendre_pareils(*export_rapide, lire_classeur_qt(chemin("export.xlsx")), "export");
}

// What the scanner does not take, malformed or merely unusual, it leaves to Qt's reader: the
// file is then refused with Qt's message, or read by Qt, never half-read or misread.
TEST_F(LectureClasseur, TheScannerLeavesMalformedOrUnusualXmlToQtsReader) {
    // The two halves make a valid sheet with the single point (0, 1). The first stops inside an
    // open row, after cell A1, so a case can insert its oddity there and differ from a readable
    // sheet in that one respect.
    const QByteArray debut = "<worksheet " + ns_principal + "><sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c>";
    const QByteArray fin = "<c r=\"B1\"><v>1</v></c></row></sheetData></worksheet>";
    // The last column tells apart the two reasons for declining a file. "nested too deep" is
    // well-formed but goes past the 64 levels allowed, so Qt's path refuses it as well. The long
    // cell takes 40,000 bytes but has 20,000 characters: it is under the limit of 32767
    // characters, and Qt's path reads it.
    const struct {
        const char* nom;
        QByteArray feuille;
        bool lu_par_qt;  // well-formed: Qt's reader reads it
    } cas[] = {
        {"end tag mismatched", debut + "<c><v>1</v></row>" + fin, false},
        {"cut inside a tag", debut + "<c r=\"B1\"><v>1</v></c></row></sheetData></works", false},
        {"cut inside an attribute", debut + "<c r=\"B1", false},
        {"root left open", debut + "<c r=\"B1\"><v>1</v></c></row></sheetData>", false},
        {"no root", "<?xml version=\"1.0\"?>", false},
        {"unquoted attribute", debut + "<c r=B1><v>1</v></c></row></sheetData></worksheet>", false},
        {"attribute twice", debut + "<c r=\"B1\" r=\"B1\"><v>1</v></c></row></sheetData></worksheet>", false},
        {"attributes not apart", debut + "<c r=\"B1\"t=\"n\"><v>1</v></c></row></sheetData></worksheet>", false},
        {"'<' in an attribute", debut + "<c r=\"B<1\"><v>1</v></c></row></sheetData></worksheet>", false},
        {"prefix not declared", debut + "<x:c r=\"B1\"><x:v>1</x:v></x:c></row></sheetData></worksheet>", false},
        {"attribute prefix not declared", debut + "<c r=\"B1\" y:z=\"1\"><v>1</v></c></row></sheetData></worksheet>",
         false},
        {"unknown entity", debut + "<c r=\"B1\"><v>&un;</v></c></row></sheetData></worksheet>", false},
        {"reference to no character", debut + "<c r=\"B1\"><v>&#0;</v></c></row></sheetData></worksheet>", false},
        {"control character", debut + "<c r=\"B1\"><v>1\x01</v></c></row></sheetData></worksheet>", false},
        {"invalid UTF-8", debut + "<c r=\"B1\"><v>\xC3\x28</v></c></row></sheetData></worksheet>", false},
        {"']]>' in text", debut + "<c r=\"B1\"><v>1]]></v></c></row></sheetData></worksheet>", false},
        {"'--' in a comment", debut + "<!-- a -- b -->" + fin, false},
        {"two roots", debut + fin + "<worksheet/>", false},
        {"text after the root", debut + fin + "1", false},
        {"declaration not first", " <?xml version=\"1.0\"?>" + debut + fin, false},
        {"nested too deep", debut + QByteArray("<c>").repeated(70) + QByteArray("</c>").repeated(70) + fin, false},
        {"CDATA", debut + "<c r=\"B1\"><v><![CDATA[1]]></v></c></row></sheetData></worksheet>", true},
        {"DOCTYPE", "<!DOCTYPE worksheet>" + debut + fin, true},
        {"processing instruction", debut + "<?note x?>" + fin, true},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + debut + fin, true},
        {"name outside ASCII", debut + "<c r=\"B1\" \xC3\xA9=\"1\"><v>1</v></c></row></sheetData></worksheet>", true},
        {"a cell of 20,000 two-byte characters",
         debut + "<c r=\"B1\"><v>1</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>" +
             QByteArray("\xC3\xA9").repeated(20'000) + "</t></is></c></row></sheetData></worksheet>",
         true},
    };
    for (const auto& c : cas) {
        ecrire_zip(chemin("c.xlsx"), classeur_brut(c.feuille));
        // Declining is required in both groups. A result of any kind here, even an error message,
        // would mean that the scanner had judged a file it should pass on.
        EXPECT_FALSE(lire_classeur_balayeur(chemin("c.xlsx")).has_value()) << c.nom;
        const ResultatLecture qt = lire_classeur_qt(chemin("c.xlsx"));
        EXPECT_EQ(qt.ok(), c.lu_par_qt) << c.nom << ": " << qt.erreur.toStdString();
        // The general entry point must fall back to Qt's reader and return precisely what it
        // gives, its message for a refused file or its curves for a readable one.
        attendre_pareils(lire_fichier_mesures(chemin("c.xlsx")), qt, c.nom);
    }
}

// A sheet cut at every byte: whatever the scanner takes, Qt's reader reads alike; the rest is
// refused with Qt's message.
TEST_F(LectureClasseur, ASheetCutAnywhereIsReadAsQtsReaderReadsIt) {
    // Short enough to be cut at each byte, yet with a declaration, a shared string, an inline
    // string with a character reference, a comment, an exponent, a row without a number and an
    // empty cell, so the cuts fall inside each of these.
    const QByteArray feuille =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet " + ns_principal +
        "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>U&#32;(V)</t>"
        "</is></c></row><!-- x --><row r=\"2\"><c r=\"A2\"><v>0.5</v></c><c r=\"B2\"><v>1e-3</v></c></row>"
        "<row><c><v>1</v></c><c><v>2</v></c><c/></row></sheetData></worksheet>";
    // The bound is inclusive: n = 0 gives an empty sheet part, and the last turn gives the whole
    // sheet, the one length expected to read.
    for (qsizetype n = 0; n <= feuille.size(); ++n) {
        ecrire_zip(chemin("c.xlsx"), classeur_brut(feuille.left(n), "<si><t>temps</t></si>"));
        const std::optional<ResultatLecture> rapide = lire_classeur_balayeur(chemin("c.xlsx"));
        const ResultatLecture qt = lire_classeur_qt(chemin("c.xlsx"));
        // Compared before the expectation that follows, so if the scanner wrongly takes a cut
        // sheet, the report also shows how its result differs.
        if (rapide) attendre_pareils(*rapide, qt, "cut at " + std::to_string(n));
        // The last byte is the ">" that closes the root, so a sheet shorter by even one byte is an
        // unfinished document.
        EXPECT_EQ(rapide.has_value(), n == feuille.size()) << n;
        EXPECT_EQ(qt.ok(), n == feuille.size()) << n << ": " << qt.erreur.toStdString();
    }
}

}  // namespace

namespace {

// What Qt's reader reads of `xml`, token by token, with the text of consecutive comments and of
// consecutive instructions of one target joined, then its error and the line it ends on.
std::string lecture_qt(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    std::string lu;
    // The previous token's type and the last instruction's target are what allow pieces to be
    // joined again: "<!--ab-->" and "<!--a--><!--b-->" both give one Comment entry with the text
    // "ab".
    QXmlStreamReader::TokenType avant = QXmlStreamReader::NoToken;
    QString cible;
    while (!r.atEnd()) {
        const auto jeton = r.readNext();
        if (r.hasError()) break;
        // An instruction continues the one before it only if the target is the same too; two
        // neighbouring instructions with different targets stay separate entries. This has to be
        // worked out before cible is overwritten further down.
        const bool suite = (jeton == QXmlStreamReader::Comment && avant == jeton) ||
                           (jeton == QXmlStreamReader::ProcessingInstruction && avant == jeton &&
                            r.processingInstructionTarget() == cible);
        // A continued piece adds no heading of its own, just its text, which follows directly on
        // what is already written.
        if (!suite) lu += "\n" + r.tokenString().toStdString() + " " + r.qualifiedName().toString().toStdString();
        if (jeton == QXmlStreamReader::StartElement)
            for (const QXmlStreamAttribute& a : r.attributes())
                lu += " " + a.qualifiedName().toString().toStdString() + "=" + a.value().toString().toStdString();
        if (jeton == QXmlStreamReader::ProcessingInstruction) {
            // Copied into a QString because the reader returns a view that is good only until it
            // moves on, while the comparison happens at the next token.
            cible = r.processingInstructionTarget().toString();
            if (!suite) lu += cible.toStdString() + ":";
            lu += r.processingInstructionData().toString().toStdString();
        } else {
            lu += r.text().toString().toStdString();
        }
        avant = jeton;
    }
    // A malformed document is refused whole: what matters is the fault and where it is met.
    if (r.hasError()) return "erreur " + std::to_string(int(r.error())) + " ligne " + std::to_string(r.lineNumber());
    // The final line number is part of the result, so a filter that added or lost a line end would
    // be caught even when all the texts agree.
    return lu + "\nligne " + std::to_string(r.lineNumber());
}

// Where two readings part, and a few bytes of each from there.
std::string ecart(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // An empty string stands for equality, so the caller can expect "" and have the first
    // difference printed otherwise. Sixty bytes are shown because the documents compared run to
    // tens of thousands.
    if (i == a.size() && i == b.size()) return {};
    return "at " + std::to_string(i) + ": " + a.substr(i, 60) + " | " + b.substr(i, 60);
}

// `xml` through the guard in blocks of `bloc` bytes; false when refused.
bool garder(const QByteArray& xml, std::size_t bloc, std::string& sortie, fichiers::GardeXml& garde) {
    // The guard carries its state from one block to the next, so each document needs a fresh one.
    // The last block is whatever remains: 10 bytes in blocks of 4 go through as 4, 4 and 2.
    sortie.clear();
    for (qsizetype i = 0; i < xml.size(); i += qsizetype(bloc))
        if (!garde.filtrer(xml.constData() + i, std::min<std::size_t>(bloc, std::size_t(xml.size() - i)), sortie))
            return false;
    return true;
}

// `n` namespace declarations whose prefixes start with `p`.
QByteArray declarations(const char* p, int n) {
    QByteArray d;
    // Each declaration begins with a space, so the result can directly follow an element's name:
    // declarations("a", 2) gives " xmlns:a0='u' xmlns:a1='u'". Using a different letter for each
    // element keeps the prefixes distinct.
    for (int i = 0; i < n; ++i) d += " xmlns:" + QByteArray(p) + QByteArray::number(i) + "='u'";
    return d;
}

// Long comments and processing instructions, cut into pieces wherever the blocks end, read as the
// whole ones do: the same tokens, texts, errors and lines, whatever characters, line ends,
// dashes or question marks they hold.
TEST(GardeXml, CutCommentsAndInstructionsReadAsTheWholeOnes) {
    // Repeats the pattern whole until it exceeds the size asked for: "x\n" for 50,000 gives 25,001
    // copies, 50,002 bytes. A multi-byte character is therefore not cut by the construction
    // itself.
    const auto fois = [](const QByteArray& motif, qsizetype taille) { return motif.repeated(taille / motif.size() + 1); };
    // Characters of one, two, three and four bytes, the line ends CR LF, CR and LF, and single
    // dashes and question marks. It contains neither "--" nor "?>", so it is valid in a comment
    // and in an instruction. A cut has to avoid splitting a character or a CR LF pair, and a
    // comment's piece must not end on a dash.
    const QByteArray melange = fois("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E-b \r\n-x-\r\r?y??z\n", 50'000);
    // Two cases are malformed on purpose, with "--" far inside a comment and "--->" at its end:
    // after the cuts Qt must still report the same error on the same line. In the namespace case
    // the root declares 64 and each child 64 more, which is exactly 128 at once; counting closed
    // children as still in scope would reach 256 by the third. The document type has a "[" inside
    // its quoted name, which must not be mistaken for an internal subset.
    const struct {
        const char* nom;
        QByteArray xml;
    } cas[] = {
        {"comment", "<?xml version=\"1.0\"?>\n<r a=\"1\"><!--" + melange + "-->t<e/></r>\n<!--" + melange + "-->"},
        {"instruction", "<r><?cible " + melange + "?>t</r>"},
        {"three-byte characters", "<r><!--" + fois("\xE2\x82\xAC", 50'000) + "--></r>"},
        {"carriage returns", "<r><!--" + fois("\r", 50'000) + "-->\n<?p " + fois("\r", 50'000) + "?>\n<e/></r>"},
        {"dashes then the end", "<r><!--" + fois("x-", 50'000) + "x--></r>"},
        {"'--' far in a comment", "<r><!--" + fois("x\n", 50'000) + "--x--></r>"},
        {"'--->' at a comment's end", "<r><!--" + fois("x", 50'000) + "---></r>"},
        {"256 attributes", "<r" + [] {
             QByteArray a;
             // Exactly the number of attributes allowed, with 100-byte values, so the tag is about
             // 27 KB long and runs across several of the 4096-byte blocks.
             for (int i = 0; i < 256; ++i) a += " a" + QByteArray::number(i) + "='" + QByteArray(100, 'v') + "'";
             return a;
         }() + "/>"},
        {"a document type", "<!DOCTYPE r SYSTEM 'r[.dtd'><r/>"},
        // 128 namespaces in scope at most, those of closed elements no longer counted.
        {"namespaces in scope", "<r xmlns='u'" + declarations("a", 63) + "><e" + declarations("b", 64) +
                                    "/><e" + declarations("c", 64) + "><c0:f/></e><e" + declarations("d", 64) +
                                    "></e></r>"},
    };
    for (const auto& c : cas) {
        // Read once from the untouched document: the reference does not depend on the size of the
        // blocks.
        const std::string attendu = lecture_qt(c.xml);
        // One byte puts a boundary at each possible place, 7 bytes moves it across tokens and
        // characters, and the two larger sizes resemble real reading.
        for (const std::size_t bloc : {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(65536)}) {
            // Made anew for each size, since a guard that has already seen a document would start
            // with what it remembers of it.
            fichiers::GardeXml garde;
            std::string sortie;
            ASSERT_TRUE(garder(c.xml, bloc, sortie, garde)) << c.nom << ": " << garde.refus();
            EXPECT_EQ(ecart(lecture_qt(QByteArray::fromStdString(sortie)), attendu), "") << c.nom << ", blocks of " << bloc;
            if (c.xml.size() > 100'000) {
                // Each cut closes a comment or instruction and opens another, so the output must
                // be longer than the input. Without this check, a guard that let everything
                // through unchanged would pass the comparison above. It is limited to the largest
                // documents, where a cut is certain to be due.
                EXPECT_GT(sortie.size(), std::size_t(c.xml.size())) << c.nom << ": nothing was cut";
            }
        }
    }
}

// What would cost Qt's reader more than its bytes is refused, on its line.
TEST(GardeXml, RefusesWhatQtsReaderWouldReadInMoreThanItsBytes) {
    // One more than the 256 that the previous test requires to pass, which pins the limit from
    // both sides.
    QByteArray attributs;
    for (int i = 0; i < 257; ++i) attributs += " a" + QByteArray::number(i) + "=\"\"";
    // The long contents are 5 << 20 bytes, 5,242,880, over the 4 MB limit. The instruction made of
    // spaces cannot be cut, because white space after a target is not data and a piece starting
    // with it would lose it. In the last case the root has 64 namespaces and the second child adds
    // 66, 130 in all; the default one, written with spaces around "=", has to be counted too.
    const struct {
        QByteArray xml;
        const char* refus;
    } cas[] = {
        {"<r>\n\n<e" + attributs + "/></r>", "élément de plus de 256 attributs"},
        {"<r>" + QByteArray(5 << 20, 'x') + "</r>", "texte de plus de 4 Mo sans balise"},
        {"<r><e a='" + QByteArray(5 << 20, 'x') + "'/></r>", "balise de plus de 4 Mo"},
        {"<r><![CDATA[" + QByteArray(5 << 20, ']') + "]]></r>", "section CDATA de plus de 4 Mo"},
        {"<r><?p " + QByteArray(5 << 20, ' ') + "?></r>", "instruction de traitement de plus de 4 Mo sans coupure possible"},
        {"<?" + QByteArray(300, 'p') + " x?><r/>", "instruction de traitement au nom de plus de 256 caractères"},
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>", "définitions de type de document (DTD) refusées"},
        {"<r xmlns='u'" + declarations("a", 63) + "><e/><e xmlns = 'v'" + declarations("b", 65) + "/></r>",
         "plus de 128 espaces de noms déclarés à la fois"},
    };
    for (const auto& c : cas) {
        fichiers::GardeXml garde;
        std::string sortie;
        EXPECT_FALSE(garder(c.xml, 65536, sortie, garde)) << c.refus;
        // refus() is compared as a C string, in full: a case refused for some other limit than its
        // own fails.
        EXPECT_STREQ(garde.refus(), c.refus);
    }
    // The guards of the loop are gone by now, so the first case is run once more to look at the
    // line it reports.
    fichiers::GardeXml garde;
    std::string sortie;
    ASSERT_FALSE(garder(cas[0].xml, 65536, sortie, garde));
    EXPECT_EQ(garde.ligne(), 3);
    // A comment has no such limit: it is cut.
    EXPECT_TRUE(garder("<r><!--" + QByteArray(5 << 20, 'x') + "--></r>", 65536, sortie, garde = {}));
}

}  // namespace
