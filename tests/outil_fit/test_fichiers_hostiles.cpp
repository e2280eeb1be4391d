// Hostile and heavy measurement files, built here at test time (tens of MB each, never committed):
// each is refused with its message, or read, by the real tauvolt-fit in a child process whose peak
// memory is taken from the kernel's accounting of that child (wait4's rusage, ru_maxrss).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

extern char** environ;

namespace {

const QByteArray outil = TAUVOLT_BINARY_DIR "/tauvolt-fit";

// Just under the readers' 64 MB cap, like the files a fault hunt would try.
constexpr qint64 presque_64_mo = 63LL * 1024 * 1024;

// Writes `taille` bytes made by repeating `motif` (after `debut`, before `fin`) through `ecrire`,
// in blocks, so that the test itself never holds the whole content.
void repeter(const std::function<void(const QByteArray&)>& ecrire, const QByteArray& debut, const QByteArray& motif,
             qint64 fois, const QByteArray& fin = {}) {
    ecrire(debut);
    if (motif.isEmpty() || fois == 0) {
        ecrire(fin);
        return;
    }
    const qint64 par_bloc = std::max<qint64>(1, (1 << 20) / motif.size());
    const QByteArray bloc = motif.repeated(par_bloc);
    qint64 reste = fois;
    for (; reste >= par_bloc; reste -= par_bloc) ecrire(bloc);
    if (reste > 0) ecrire(motif.repeated(reste));
    ecrire(fin);
}

void texte(const QString& chemin, const QByteArray& debut, const QByteArray& motif, qint64 fois) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    repeter([&f](const QByteArray& b) { f.write(b); }, debut, motif, fois);
}

// A workbook whose first sheet's XML is `debut`, `motif` repeated, then `fin`, with the shared
// strings `chaines` when given (the same way).
struct Partie {
    QByteArray debut, motif;
    qint64 fois = 0;
    QByteArray fin;
};
void classeur(const QString& chemin, const Partie& feuille, const Partie& chaines = {}) {
    zipFile zip = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const auto ajouter = [zip](const char* nom, const Partie& p) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, nom, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 1),
                  ZIP_OK);
        repeter([zip](const QByteArray& b) { zipWriteInFileInZip(zip, b.constData(), unsigned(b.size())); }, p.debut,
                p.motif, p.fois, p.fin);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    };
    ajouter("xl/workbook.xml",
            {R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
             R"(<sheets><sheet name="F" r:id="rId1"/></sheets></workbook>)"});
    ajouter("xl/_rels/workbook.xml.rels",
            {R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"});
    if (!chaines.debut.isEmpty()) ajouter("xl/sharedStrings.xml", chaines);
    ajouter("xl/worksheets/sheet1.xml", feuille);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A LibreOffice spreadsheet whose content is `debut`, `motif` repeated, then `fin`.
void ods(const QString& chemin, const Partie& contenu) {
    zipFile zip = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const QByteArray type = "application/vnd.oasis.opendocument.spreadsheet";
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "mimetype", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
    zipWriteInFileInZip(zip, type.constData(), unsigned(type.size()));
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "content.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 1),
              ZIP_OK);
    repeter([zip](const QByteArray& b) { zipWriteInFileInZip(zip, b.constData(), unsigned(b.size())); }, contenu.debut,
            contenu.motif, contenu.fois, contenu.fin);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}
const QByteArray debut_ods =
    R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:spreadsheet>)"
    R"(<table:table table:name="M">)";

struct Issue {
    int code = -1;
    QString erreur;       // what tauvolt-fit wrote on its error output
    long pic_ko = 0;      // the child's peak resident memory, kB
};

Issue executer(const QString& fichier) {
    Issue issue;
    QTemporaryDir dossier;
    const QByteArray sortie = QFile::encodeName(dossier.filePath(QStringLiteral("erreur.txt")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, sortie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray chemin = QFile::encodeName(fichier);
    char* arguments[] = {const_cast<char*>(outil.constData()), const_cast<char*>(chemin.constData()), nullptr};
    pid_t pid = 0;
    const int lance = posix_spawn(&pid, outil.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (lance != 0) return issue;
    int etat = 0;
    rusage usage{};
    if (wait4(pid, &etat, 0, &usage) != pid) return issue;
    issue.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    issue.pic_ko = usage.ru_maxrss;
    QFile f(QString::fromLocal8Bit(sortie));
    if (f.open(QIODevice::ReadOnly)) issue.erreur = QString::fromUtf8(f.readAll());
    return issue;
}

struct Cas {
    const char* nom;
    std::function<void(const QString&)> creer;
    const char* extrait;  // in the refusal; nullptr for a file that is read
    long limite_mo;
};

TEST(FichiersHostiles, EachIsRefusedOrReadWithinItsMemory) {
    QTemporaryDir dossier;
    const QByteArray ligne = "<row><c><v>1</v></c><c><v>2</v></c></row>";
    const std::vector<Cas> cas{
        {"ouvertes.xlsx", [](const QString& c) { classeur(c, {"<worksheet><sheetData><row>", "<c>", 21'000'000}); },
         "éléments imbriqués sur plus de 64 niveaux", 100},
        {"fermees.xlsx",
         [](const QString& c) { classeur(c, {"<worksheet><sheetData><row>", "<c></c>", 2'000'000, "</row>"}); },
         "plus de 16384 colonnes", 100},
        {"cellules.xlsx",
         [](const QString& c) { classeur(c, {"<worksheet><sheetData><row>", "<c><v>1</v></c>", 4'100'000, "</row>"}); },
         "plus de 16384 colonnes", 100},
        {"lignes.xlsx",
         [&ligne](const QString& c) { classeur(c, {"<worksheet><sheetData>", ligne, 1'600'000, "</sheetData>"}); },
         "ligne 1048577 : au-delà de la dernière ligne d'une feuille", 100},
        {"chaines.xlsx",
         [](const QString& c) {
             classeur(c, {"<worksheet><sheetData>", {}, 0, "</sheetData></worksheet>"}, {"<sst>", "<si/>", 13'000'000});
         },
         "plus de 1000000 textes partagés", 100},
        // Inflating to 100 MB inside one comment or processing instruction, which Qt's XML
        // reader would hold whole (in UTF-16) up to the parts' cap.
        {"commentaire.ods", [](const QString& c) { ods(c, {debut_ods + "<!--", "x", 100'000'000, "-->"}); },
         "classeur trop volumineux pour des mesures", 100},
        {"instruction.ods", [](const QString& c) { ods(c, {debut_ods + "<?cible ", "x", 100'000'000, "?>"}); },
         "classeur trop volumineux pour des mesures", 100},
        {"point_virgules.csv", [](const QString& c) { texte(c, {}, ";", presque_64_mo); },
         "ligne 1 : ligne de plus de 100000 caractères", 100},
        {"champs.csv", [](const QString& c) { texte(c, {}, "1 ", presque_64_mo / 2); },
         "ligne 1 : ligne de plus de 100000 caractères", 100},
        {"decharge.csv",
         [](const QString& c) {
             QFile f(c);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("t (s);u (V)\n");
             QByteArray bloc;
             for (int i = 0; i < 1'000'000; ++i) {
                 const double t = i * 0.001;
                 bloc += QByteArray::number(t, 'f', 3) + ';' + QByteArray::number(5 * std::exp(-t / 200), 'f', 5) + '\n';
                 if (bloc.size() > (1 << 20)) f.write(std::exchange(bloc, {}));
             }
             f.write(bloc);
         },
         nullptr, 300},
    };
    for (const Cas& c : cas) {
        const QString chemin = dossier.filePath(QString::fromUtf8(c.nom));
        c.creer(chemin);
        const Issue issue = executer(chemin);
        std::printf("%-20s exit %d, peak %ld MB\n", c.nom, issue.code, issue.pic_ko / 1024);
        if (c.extrait) {
            EXPECT_EQ(issue.code, 2) << c.nom;
            EXPECT_TRUE(issue.erreur.contains(QString::fromUtf8(c.extrait))) << c.nom << ": " << issue.erreur.toStdString();
        } else {
            EXPECT_EQ(issue.code, 0) << c.nom << ": " << issue.erreur.toStdString();
        }
        // Under AddressSanitizer the freed blocks wait in its quarantine and every allocation
        // carries shadow memory, so the peak says nothing about the reader; the refusals and
        // messages above are still checked there.
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LE(issue.pic_ko, c.limite_mo * 1024) << c.nom;
#endif
        QFile::remove(chemin);
    }
}

}  // namespace
