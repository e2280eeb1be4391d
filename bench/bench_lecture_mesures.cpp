// Reading measurement files back: the CSV export of a curve, the same with decimal commas (what a
// French spreadsheet writes: "0,5;4,98") and the workbook the export writes, read from files as the
// program reads them, the text reader alone on bytes already in memory, and
// spreadsheets holding an element of 100,000 attributes.
// Run from the repository's folder (the workbook's logo).
//
// bench_lecture_mesures --fichiers=DIR writes the files it measures into DIR (m_N.csv, v_N.csv,
// m_N.xlsx) and stops: bench/comparer_lecteurs.py times numpy, pandas and openpyxl on the very
// same files.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "export/classeur.h"
#include "export/texte_export.h"
#include "fichiers/lecture_mesures.h"

namespace {

// A charge sampled every 0.5 s, as long as the argument says.
void courbe(std::size_t n, std::vector<double>& temps, std::vector<double>& tensions) {
    temps.resize(n);
    tensions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        temps[i] = 0.5 * double(i);
        tensions[i] = std::round(500.0 * (1 - std::exp(-temps[i] / 4.7))) / 100.0;
    }
}

constexpr long tailles[] = {60, 7200, 86400, 1'000'000};
// A workbook of a million rows is past what the workbook reader takes: text files only there.
constexpr long classeur_maxi = 86400;

// The files of `n` points in `dossier`: the CSV export, the same with decimal commas, and the
// workbook export.
bool ecrire(const QString& dossier, long n) {
    std::vector<double> t, u;
    courbe(std::size_t(n), t, u);
    const QByteArray points = contenu_csv(t, u);
    QFile csv(QDir(dossier).filePath(QStringLiteral("m_%1.csv").arg(n)));
    if (!csv.open(QIODevice::WriteOnly) || csv.write(points) < 0) return false;
    QFile virgules(QDir(dossier).filePath(QStringLiteral("v_%1.csv").arg(n)));
    if (!virgules.open(QIODevice::WriteOnly) || virgules.write(QByteArray(points).replace('.', ',')) < 0) return false;
    if (n > classeur_maxi) return true;
    DonneesClasseur donnees;
    donnees.courbe1 = {&t, &u};
    return ecrire_classeur(QDir(dossier).filePath(QStringLiteral("m_%1.xlsx").arg(n)), donnees);
}

// Where main() wrote the files; empty when they could not be written.
QString dossier_fichiers;
const QString& dossier() { return dossier_fichiers; }

void lire(benchmark::State& state, const QString& extension, const char* prefixe = "m") {
    if (dossier().isEmpty()) {
        state.SkipWithError("files not written (run from the repository's folder)");
        return;
    }
    const QString chemin =
        QDir(dossier()).filePath(QStringLiteral("%1_%2.").arg(QLatin1String(prefixe)).arg(state.range(0)) + extension);
    for (auto _ : state) {
        ResultatLecture r = lire_fichier_mesures(chemin);
        if (!r.ok() || r.courbes.front().temps.size() != std::size_t(state.range(0))) {
            state.SkipWithError("file not read back whole");
            return;
        }
        benchmark::DoNotOptimize(r.courbes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FichierCsv(benchmark::State& state) { lire(state, QStringLiteral("csv")); }
BENCHMARK(BM_FichierCsv)->Arg(60)->Arg(7200)->Arg(86400)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FichierCsvVirgules(benchmark::State& state) { lire(state, QStringLiteral("csv"), "v"); }
BENCHMARK(BM_FichierCsvVirgules)->Arg(7200)->Arg(86400)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FichierClasseur(benchmark::State& state) { lire(state, QStringLiteral("xlsx")); }
BENCHMARK(BM_FichierClasseur)->Arg(60)->Arg(7200)->Arg(86400)->Unit(benchmark::kMillisecond);

// An element of 100,000 attributes (in an .ods sheet and in a workbook's sheet), which Qt's XML
// reader would check pair by pair: the time to refuse the file, since the guard in front of
// Qt's reader refuses such an element as soon as it passes its limit.
bool ecrire_attributs(const QString& dossier) {
    QByteArray attributs;
    for (int i = 0; i < 100'000; ++i) attributs += " a" + QByteArray::number(i) + "=\"1\"";
    const auto zip = [](const QString& chemin, const std::vector<std::pair<const char*, QByteArray>>& parties) {
        zipFile z = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
        if (!z) return false;
        bool ok = true;
        for (const auto& [nom, contenu] : parties)
            ok = ok &&
                 zipOpenNewFileInZip64(z, nom, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
                 zipWriteInFileInZip(z, contenu.constData(), unsigned(contenu.size())) == ZIP_OK &&
                 zipCloseFileInZip(z) == ZIP_OK;
        return zipClose(z, nullptr) == ZIP_OK && ok;
    };
    return zip(QDir(dossier).filePath(QStringLiteral("attributs.ods")),
               {{"content.xml",
                 R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                 R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:spreadsheet>)"
                 R"(<table:table table:name="M"><table:table-row><table:table-cell)" +
                     attributs +
                     "/></table:table-row></table:table></office:spreadsheet></office:body>"
                     "</office:document-content>"}}) &&
           zip(QDir(dossier).filePath(QStringLiteral("attributs.xlsx")),
               {{"xl/workbook.xml",
                 R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                 R"(<sheets><sheet name="F" r:id="rId1"/></sheets></workbook>)"},
                {"xl/_rels/workbook.xml.rels",
                 R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
                {"xl/worksheets/sheet1.xml",
                 "<worksheet><sheetData><row><c" + attributs + "><v>1</v></c></row></sheetData></worksheet>"}});
}

void BM_ElementDeCentMilleAttributs(benchmark::State& state, const char* nom) {
    if (dossier().isEmpty()) {
        state.SkipWithError("files not written (run from the repository's folder)");
        return;
    }
    const QString chemin = QDir(dossier()).filePath(QString::fromUtf8(nom));
    for (auto _ : state) {
        ResultatLecture r = lire_fichier_mesures(chemin);
        if (r.ok()) {
            state.SkipWithError("file read, not refused");
            return;
        }
        benchmark::DoNotOptimize(r.erreur.data());
    }
}
BENCHMARK_CAPTURE(BM_ElementDeCentMilleAttributs, ods, "attributs.ods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ElementDeCentMilleAttributs, xlsx, "attributs.xlsx")->Unit(benchmark::kMillisecond);

// The text reader alone, without the file.
void BM_TexteCsv(benchmark::State& state) {
    std::vector<double> t, u;
    courbe(std::size_t(state.range(0)), t, u);
    const QByteArray octets = contenu_csv(t, u);
    for (auto _ : state) {
        ResultatLecture r = lire_texte_mesures(octets, QStringLiteral("m.csv"));
        benchmark::DoNotOptimize(r.courbes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TexteCsv)->Arg(60)->Arg(7200)->Arg(86400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--fichiers=", 11) == 0) {
            const QString cible = QString::fromLocal8Bit(argv[i] + 11);
            for (long n : tailles)
                if (!ecrire(cible, n)) {
                    std::fprintf(stderr, "files not written in %s (run from the repository's folder)\n", argv[i] + 11);
                    return 1;
                }
            return 0;
        }
    QTemporaryDir dossier;
    bool ecrits = dossier.isValid();
    for (long n : tailles) ecrits = ecrits && ecrire(dossier.path(), n);
    ecrits = ecrits && ecrire_attributs(dossier.path());
    if (ecrits) dossier_fichiers = dossier.path();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
