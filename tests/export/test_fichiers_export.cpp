// The three exports run through their routines with scripted dialogs: the clipboard text, the
// CSV file byte for byte, and the workbook read back by an independent reader (openpyxl and the
// package's XML, tests/export/lire_classeur.py).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/contexte.h"
#include "commun/faux_dialogues.h"
#include "export/classeur.h"
#include "export/export.h"

namespace {

// Sets an export up without a window: the scripted dialogs give the chosen path and record the
// requests, messages and clipboard text. GoogleTest builds a new fixture for each test, so those
// records start empty and the counts below need no reset.
struct Export : ::testing::Test {
    FauxDialogues dialogues;
    Contexte ctx;
    QTemporaryDir dossier;

    void SetUp() override {
        ctx.dialogues = &dialogues;
        ASSERT_TRUE(dossier.isValid());
    }
    QString chemin(const QString& nom) const { return dossier.filePath(nom); }

    // The fields an export reads; none of them may change.
    struct Releve {
        // Held by value, so a reading taken before an export keeps the old contents whatever the
        // export does. The defaulted comparison goes member by member and is exact on the doubles.
        std::vector<double> t1, u1, t2, u2;
        bool f1, f2;
        QString titre;
        bool operator==(const Releve&) const = default;
    };
    Releve releve() const {
        const auto& e = ctx.etat;
        return {e.mesure_temps1, e.mesure_tension1, e.mesure_temps2,  e.mesure_tension2,
                e.focus_courbe1, e.focus_courbe2,   e.titre_graphique};
    }
    // The two flags are changed together so that exactly one curve is active; a fresh context
    // starts with curve 1.
    void activer_courbe2() {
        ctx.etat.focus_courbe1 = false;
        ctx.etat.focus_courbe2 = true;
    }
};

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    // The marker tells a file that is missing or unreadable from one that was written empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}


// A save dialog proposes a dated name in a folder that exists (never the root of the disk).
static void propose_un_nom_date(const QString& propose, const QString& extension) {
    // What the dialog receives is a full path, folder and file name together; both halves are
    // checked.
    const QFileInfo f(propose);
    EXPECT_TRUE(QDir(f.absolutePath()).exists()) << propose.toStdString();
    EXPECT_NE(f.absolutePath(), QStringLiteral("/"));
    // The pattern ends with a backslash that escapes the dot at the head of the extension, so
    // ".csv" becomes "\.csv". The extension must therefore be passed with its dot. A name such as
    // tauvolt-2024-01-31-0930.csv matches.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tauvolt-\\d{4}-\\d{2}-\\d{2}-\\d{4}\\") + extension + "$")
                    .match(f.fileName())
                    .hasMatch())
        << propose.toStdString();
}

TEST_F(Export, ClipboardTakesTheActiveCurveOnly) {
    ctx.etat.mesure_temps1 = {0.0, 1.5};
    ctx.etat.mesure_tension1 = {0.12, 4.98};
    exporter_presse_papiers(ctx);
    // Clipboard text has tabs, decimal commas, plain line feeds and no units row, unlike the CSV
    // file with its semicolons, decimal points and CR LF.
    EXPECT_EQ(dialogues.texte_presse_papiers, "temps\tTension\n0,0\t0,12\n1,5\t4,98\n");

    activer_courbe2();
    ctx.etat.mesure_temps1.clear();
    ctx.etat.mesure_tension1.clear();
    // Values small enough to be written with an exponent: the comma must replace the point inside
    // 1.5e-05, and 1e-05, which has no point, must stay as it is.
    ctx.etat.mesure_temps2 = {1e-05};
    ctx.etat.mesure_tension2 = {1.5e-05};
    exporter_presse_papiers(ctx);
    EXPECT_EQ(dialogues.texte_presse_papiers, "temps\tTension\n1e-05\t1,5e-05\n");
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(Export, CsvFileHoldsTheActiveCurveWithCrLfRecords) {
    // A decoy in the inactive curve: a 9 in the file would show that the wrong curve was exported.
    ctx.etat.mesure_temps1 = {9.0};
    ctx.etat.mesure_tension1 = {9.0};
    activer_courbe2();
    ctx.etat.mesure_temps2 = {0.0, 1.5};
    ctx.etat.mesure_tension2 = {0.12, 4.98};
    dialogues.fichier_choisi = chemin(QStringLiteral("mesures é.csv"));
    const Releve avant = releve();
    exporter_csv(ctx);

    // The accented name also checks that the path reaches the file system unchanged.
    EXPECT_EQ(lire(chemin(QStringLiteral("mesures é.csv"))),
              QByteArray("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n"));
    EXPECT_TRUE(dialogues.messages.empty());
    // Compares the state with the reading made before the export: data, active curve and title
    // must be the same.
    EXPECT_TRUE(releve() == avant);
    ASSERT_EQ(dialogues.demandes_fichier.size(), 1u);
    const auto& d = dialogues.demandes_fichier[0];
    EXPECT_EQ(d.titre, QStringLiteral("Sélectionner un fichier"));
    propose_un_nom_date(d.dossier, QStringLiteral(".csv"));
    EXPECT_EQ(d.filtres,
              QStringList({QStringLiteral("Format CSV (*.csv)"), QStringLiteral("Tous les fichiers (*.*)")}));
    EXPECT_EQ(d.extension, QStringLiteral(".csv"));
}

TEST_F(Export, CsvOfAnEmptyCurveReplacesALongerFile) {
    QFile ancien(chemin("vide.csv"));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    // The expected file is 20 bytes long. Without truncation the rest of the 500 would remain
    // after the header rows.
    ancien.write(QByteArray(500, 'x'));
    ancien.close();
    dialogues.fichier_choisi = chemin("vide.csv");
    exporter_csv(ctx);
    // An empty curve is no error: the file is written with its two header rows and no record.
    EXPECT_EQ(lire(chemin("vide.csv")), QByteArray("temps;Tension\r\ns;V\r\n"));
}

TEST_F(Export, CancelledDialogWritesAndShowsNothing) {
    ctx.etat.mesure_temps1 = {0.0};
    ctx.etat.mesure_tension1 = {1.0};
    // An empty path is how the scripted dialog reports a cancelled choice.
    dialogues.fichier_choisi.clear();
    exporter_csv(ctx);
    exporter_excel(ctx);
    exporter_csv_deux_courbes(ctx);
    // Three requests prove that each export did reach its dialog; the empty folder below would
    // otherwise prove little.
    EXPECT_EQ(dialogues.demandes_fichier.size(), 3u);
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_TRUE(QDir(dossier.path()).isEmpty());
}

TEST_F(Export, FailuresShowTheErrorBoxAndCanBeRetried) {
    ctx.etat.mesure_temps1 = {0.0, 1.5};
    ctx.etat.mesure_tension1 = {0.12, 4.98};
    const Releve avant = releve();
    // Two failures at different moments, on Linux paths: no folder can be created under /proc, so
    // the file cannot even be opened, while /dev/full accepts the opening and answers every write
    // with "no space left". The second catches an export that ignores errors at write or close
    // time.
    const struct {
        const char* nom;
        const char* chemin;
        ResultatEcriture::Cause cause;
    } cas[] = {
        {"folder that cannot exist", "/proc/tauvolt-absent/mesures", ResultatEcriture::Cause::dossier_absent},
        {"device that refuses every write", "/dev/full", ResultatEcriture::Cause::disque_plein},
    };
    for (const auto& c : cas) {
        for (const bool classeur : {false, true}) {
            // Messages add up in the scripted dialogs, so they are emptied before each export for
            // the count of one to hold.
            dialogues.messages.clear();
            dialogues.fichier_choisi = QString::fromLatin1(c.chemin);
            if (classeur)
                exporter_excel(ctx);
            else
                exporter_csv(ctx);
            ASSERT_EQ(dialogues.messages.size(), 1u) << c.nom << (classeur ? " (workbook)" : " (CSV)");
            EXPECT_EQ(dialogues.messages[0].genre, QStringLiteral("erreur"));
            EXPECT_EQ(dialogues.messages[0].titre, QString());
            // The expected text comes from the program's own message function, given the cause and
            // an empty detail. The test thus checks that the right cause was found and that no
            // system detail was added, and it survives a change of wording.
            EXPECT_EQ(dialogues.messages[0].texte,
                      message_echec_enregistrement(dialogues.fichier_choisi, {c.cause, QString()}));
            EXPECT_TRUE(releve() == avant);
        }
    }
    // The same context is used again after four failures: none of them may leave a state that
    // blocks the next export.
    dialogues.messages.clear();
    dialogues.fichier_choisi = chemin("reprise.csv");
    exporter_csv(ctx);
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(lire(chemin("reprise.csv")), QByteArray("temps;Tension\r\ns;V\r\n0.0;0.12\r\n1.5;4.98\r\n"));
}

// Runs the independent reader over a written workbook.
QJsonObject lire_classeur(const QString& fichier) {
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral(TAUVOLT_SOURCE_DIR "/tests/export/lire_classeur.py"), fichier});
    // The first test also covers a Python that could not be started; the exit code is read last
    // because it has a meaning only after a normal exit.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Turns a JSON array into strings that compare easily. A missing value or one that is not an array
// gives an empty list, and an element that is not a string gives an empty string.
QStringList noms(const QJsonValue& v) {
    QStringList l;
    for (const QJsonValue& x : v.toArray()) l << x.toString();
    return l;
}

// Runs the independent reader of the both-curves exports over a file ("csv" or "presse-papiers").
QJsonObject lire_deux_courbes(const QString& fichier, const char* genre) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral(TAUVOLT_SOURCE_DIR "/tests/export/lire_deux_courbes.py"), fichier, QString::fromLatin1(genre)});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Both curves, of different lengths, read back by Python's csv module: each column holds its
// curve's doubles exactly, the shorter one's cells empty below its end; the CSV file keeps the
// active curve's conventions (its dialog, a dated name, a units row) and both curves count as saved.
TEST_F(Export, BothCurvesReadBackColumnByColumn) {
    // 0.1 + 0.2 is 0.30000000000000004 and 1.1 − 1.0 is 0.10000000000000009. Written with 15
    // digits they would read back as 0.3 and 0.1, so the exact comparison below fails if the
    // export rounds.
    ctx.etat.mesure_temps1 = {0.0, 0.01, 0.1 + 0.2, 1.1 - 1.0};
    ctx.etat.mesure_tension1 = {0.12, 1.5e-05, 4.98, 5.0};
    ctx.etat.mesure_temps2 = {0.0, 0.5};
    ctx.etat.mesure_tension2 = {5.0, 2.5};
    activer_courbe2();
    std::vector<int> sauvees;
    // Connected before the export, since a signal emitted earlier would be lost. The handler notes
    // the curve numbers in the order they arrive.
    QObject::connect(installer_export(ctx), &ExportationCourbes::marquer_sauvee, [&](int n) { sauvees.push_back(n); });
    const Releve avant = releve();

    dialogues.fichier_choisi = chemin(QStringLiteral("deux courbes é.csv"));
    exporter_csv_deux_courbes(ctx);
    ASSERT_TRUE(dialogues.messages.empty());
    ASSERT_EQ(dialogues.demandes_fichier.size(), 1u);
    const auto& d = dialogues.demandes_fichier[0];
    EXPECT_EQ(d.titre, QStringLiteral("Sélectionner un fichier"));
    propose_un_nom_date(d.dossier, QStringLiteral(".csv"));
    EXPECT_EQ(d.filtres, QStringList({QStringLiteral("Format CSV (*.csv)"), QStringLiteral("Tous les fichiers (*.*)")}));
    // Checked before the clipboard export, so these two marks are due to the CSV file alone.
    EXPECT_EQ(sauvees, (std::vector<int>{1, 2}));

    exporter_presse_papiers_deux_courbes(ctx);
    QFile copie(chemin("presse-papiers.txt"));
    ASSERT_TRUE(copie.open(QIODevice::WriteOnly));
    // The reader takes a file, so the clipboard text goes through one. Latin-1 is enough for its
    // digits, separators and plain headers.
    copie.write(dialogues.texte_presse_papiers.toLatin1());
    copie.close();
    EXPECT_TRUE(releve() == avant);

    // Arranged by column, t1, u1, t2, u2. Curve 2 has two points against four, so its last two
    // cells are null: empty, not zero.
    const QJsonArray attendu{
        QJsonArray{0.0, 0.01, 0.1 + 0.2, 1.1 - 1.0},
        QJsonArray{0.12, 1.5e-05, 4.98, 5.0},
        QJsonArray{0.0, 0.5, QJsonValue::Null, QJsonValue::Null},
        QJsonArray{5.0, 2.5, QJsonValue::Null, QJsonValue::Null},
    };
    const QJsonObject csv = lire_deux_courbes(chemin(QStringLiteral("deux courbes é.csv")), "csv");
    EXPECT_EQ(csv["entetes"].toArray(), (QJsonArray{QJsonArray{"t1", "u1", "t2", "u2"}, QJsonArray{"s", "V", "s", "V"}}));
    EXPECT_EQ(csv["colonnes"].toArray(), attendu);
    const QJsonObject texte = lire_deux_courbes(chemin("presse-papiers.txt"), "presse-papiers");
    // One header row here against two in the CSV file: the clipboard has no units.
    EXPECT_EQ(texte["entetes"].toArray(), (QJsonArray{QJsonArray{"t1", "u1", "t2", "u2"}}));
    EXPECT_EQ(texte["colonnes"].toArray(), attendu);
}

TEST_F(Export, WorkbookWithCurveTwoOnlyHasItsOneSheetLaidOut) {
    // Curve 1 is left empty. It must give no sheet, and curve 2 must be exported although it is
    // not the active one.
    ctx.etat.mesure_temps2 = {0.0, 1.5, 3.0};
    ctx.etat.mesure_tension2 = {0.12, 4.98, 1e-05};
    dialogues.fichier_choisi = chemin("classeur.xlsx");
    const Releve avant = releve();
    exporter_excel(ctx);  // curve 1, empty, is the active one
    ASSERT_TRUE(dialogues.messages.empty());
    EXPECT_TRUE(releve() == avant);
    ASSERT_EQ(dialogues.demandes_fichier.size(), 1u);
    EXPECT_EQ(dialogues.demandes_fichier[0].filtres,
              QStringList({QStringLiteral("Excel (*.xlsx)"), QStringLiteral("Tous les fichiers (*.*)")}));
    EXPECT_EQ(dialogues.demandes_fichier[0].extension, QStringLiteral(".xlsx"));
    propose_un_nom_date(dialogues.demandes_fichier[0].dossier, QStringLiteral(".xlsx"));

    const QJsonObject c = lire_classeur(chemin("classeur.xlsx"));
    EXPECT_EQ(noms(c["feuilles"]), QStringList{QStringLiteral("Courbe_2")});
    const QJsonObject f = c["Courbe_2"].toObject();

    EXPECT_EQ(noms(f["fusions"]), QStringList{QStringLiteral("B3:P3")});
    const QJsonObject b = f["banniere"].toObject();
    EXPECT_EQ(b["valeur"].toString(), QStringLiteral("Tauvolt"));
    EXPECT_TRUE(b["gras"].toBool());
    EXPECT_EQ(b["taille"].toDouble(), 22);
    EXPECT_EQ(b["couleur"].toString(), QStringLiteral("FFFFAE00"));
    EXPECT_EQ(b["h"].toString(), QStringLiteral("center"));
    EXPECT_EQ(b["v"].toString(), QStringLiteral("center"));
    // One entry for each of the four sides.
    EXPECT_EQ(noms(b["bordures"]), QStringList(4, QStringLiteral("medium")));
    EXPECT_EQ(b["couleur_bordure"].toString(), QStringLiteral("FF969696"));
    EXPECT_EQ(b["bordure_P3"].toString(), QStringLiteral("medium"));  // the border wraps the whole merge
    EXPECT_EQ(f["hauteur_ligne_3"].toDouble(), 30);
    // B and C at 18 characters, stored with Excel's padding of 5/7 of a character.
    const QJsonArray colonnes = f["colonnes"].toArray();
    ASSERT_EQ(colonnes.size(), 1);
    // Column widths count from 1, so 2 to 3 means B to C, stored as one range because both have
    // the same width.
    EXPECT_EQ(colonnes[0].toArray()[0].toInt(), 2);
    EXPECT_EQ(colonnes[0].toArray()[1].toInt(), 3);
    EXPECT_NEAR(colonnes[0].toArray()[2].toDouble(), 18.71, 0.01);

    for (const QJsonValue& e : f["entetes"].toArray()) {
        EXPECT_TRUE(e["gras"].toBool());
        EXPECT_EQ(e["h"].toString(), QStringLiteral("center"));
    }
    EXPECT_EQ(f["entetes"][0]["valeur"].toString(), QStringLiteral("Temps (s)"));
    EXPECT_EQ(f["entetes"][1]["valeur"].toString(), QStringLiteral("Tension (V)"));
    EXPECT_EQ(f["donnees"].toArray(), (QJsonArray{QJsonArray{0, 0.12}, QJsonArray{1.5, 4.98}, QJsonArray{3, 1e-05}}));
    // Six data cells give a single entry, so the formats are listed without repeats and the cells
    // all share this one: centred, not bold.
    EXPECT_EQ(noms(f["formats_donnees"]), QStringList{QStringLiteral(R"({"gras": false, "h": "center", "v": null})")});

    const QJsonArray images = f["images"].toArray();
    ASSERT_EQ(images.size(), 1);
    // Anchors count from 0, unlike the column widths above: column 1, row 0 is cell B1, and the
    // offsets are counted from its corner.
    EXPECT_EQ(images[0]["col"].toInt(), 1);
    EXPECT_EQ(images[0]["ligne"].toInt(), 0);
    EXPECT_EQ(images[0]["dx"].toInt(), 10);
    EXPECT_EQ(images[0]["dy"].toInt(), 2);

    const QJsonArray graphiques = f["graphiques"].toArray();
    ASSERT_EQ(graphiques.size(), 1);
    const QJsonObject g = graphiques[0].toObject();
    EXPECT_EQ(g["col"].toInt(), 3);  // D6
    EXPECT_EQ(g["ligne"].toInt(), 5);
    EXPECT_EQ(g["dx"].toInt(), 20);
    EXPECT_EQ(g["dy"].toInt(), 10);
    EXPECT_EQ(g["largeur"].toInt(), 800);
    EXPECT_EQ(g["hauteur"].toInt(), 500);
    EXPECT_EQ(g["style"].toString(), QStringLiteral("smoothMarker"));
    EXPECT_EQ(g["titre"].toString(), QStringLiteral("Tension en fonction du temps"));
    // The whole object is compared, so an extra property, such as a fixed maximum, fails as surely
    // as a wrong one.
    EXPECT_EQ(g["axe_x"].toObject(), (QJsonObject{{"nom", "Temps (s)"}, {"grille", true}, {"min", 0}}));
    EXPECT_EQ(g["axe_y"]["nom"].toString(), QStringLiteral("Tension (V)"));
    // The default of −1 makes a missing minimum fail; without it an absent value would read as 0
    // and pass.
    EXPECT_EQ(g["axe_y"]["min"].toDouble(-1), 0);
    const QJsonArray series = g["series"].toArray();
    ASSERT_EQ(series.size(), 1);
    // Three points from row 7 end at row 9.
    EXPECT_EQ(series[0].toObject(),
              (QJsonObject{
                  {"x", "Courbe_2!$B$7:$B$9"}, {"y", "Courbe_2!$C$7:$C$9"}, {"couleur", "FF0000"}, {"lisse", true}}));
}

TEST_F(Export, WorkbookWithBothCurvesHasOneSheetAndChartEach) {
    // Ten points here push the last row to 16, so the range has two digits and a different length
    // from curve 2's.
    ctx.etat.mesure_temps1.resize(10);
    ctx.etat.mesure_tension1.assign(10, 1.0);
    for (int i = 0; i < 10; ++i) ctx.etat.mesure_temps1[i] = i * 0.5;
    ctx.etat.mesure_temps2 = {0.0, 1.0};
    ctx.etat.mesure_tension2 = {5.0, 2.5};
    // The active curve has no say in the workbook: both curves are expected, in the order of their
    // numbers.
    activer_courbe2();
    ctx.etat.titre_graphique = QStringLiteral("Décharge du condensateur");
    dialogues.fichier_choisi = chemin(QStringLiteral("deux courbes é.xlsx"));
    exporter_excel(ctx);
    ASSERT_TRUE(dialogues.messages.empty());

    const QJsonObject c = lire_classeur(chemin(QStringLiteral("deux courbes é.xlsx")));
    EXPECT_EQ(noms(c["feuilles"]), (QStringList{QStringLiteral("Courbe_1"), QStringLiteral("Courbe_2")}));
    const struct {
        const char* feuille;
        const char* x;
        const char* y;
        int n;
    } attendus[] = {
        {"Courbe_1", "Courbe_1!$B$7:$B$16", "Courbe_1!$C$7:$C$16", 10},
        {"Courbe_2", "Courbe_2!$B$7:$B$8", "Courbe_2!$C$7:$C$8", 2},
    };
    for (const auto& a : attendus) {
        const QJsonObject f = c[a.feuille].toObject();
        EXPECT_EQ(f["donnees"].toArray().size(), a.n) << a.feuille;
        ASSERT_EQ(f["graphiques"].toArray().size(), 1) << a.feuille;
        const QJsonObject g = f["graphiques"][0].toObject();
        EXPECT_EQ(g["titre"].toString(), QStringLiteral("Décharge du condensateur")) << a.feuille;
        EXPECT_EQ(g["series"][0]["x"].toString(), QString::fromLatin1(a.x));
        EXPECT_EQ(g["series"][0]["y"].toString(), QString::fromLatin1(a.y));
    }
    // The tenth point, index 9: 9 × 0.5 = 4.5 s at 1 V.
    EXPECT_EQ(c["Courbe_1"]["donnees"][9].toArray(), (QJsonArray{4.5, 1}));
}

TEST_F(Export, WorkbookChartTitleIsAlwaysPlainText) {
    ctx.etat.mesure_temps1 = {0.0, 1.0};
    ctx.etat.mesure_tension1 = {0.0, 1.0};
    const struct {
        const char* titre;
        // The expected text of the first case starts with a zero-width space. It is invisible, but
        // keeps the equals sign from coming first, where it would announce a formula.
        const char* montre;  // the title text in the chart; nullptr: no title at all
    } cas[] = {
        {"=Courbe_1!$B$6", "\u200B=Courbe_1!$B$6"},  // not a reference to a cell
        {"", nullptr},                               // not replaced by the series' name
    };
    int i = 0;
    for (const auto& t : cas) {
        ctx.etat.titre_graphique = QString::fromUtf8(t.titre);
        // A file name for each case, so that one workbook cannot be mistaken for the other.
        dialogues.fichier_choisi = chemin(QStringLiteral("titre%1.xlsx").arg(i++));
        exporter_excel(ctx);
        ASSERT_TRUE(dialogues.messages.empty()) << t.titre;
        const QJsonObject c = lire_classeur(dialogues.fichier_choisi);
        const QJsonObject g = c.value("Courbe_1").toObject().value("graphiques").toArray().at(0).toObject();
        EXPECT_FALSE(g["formule_titre"].toBool()) << t.titre;
        if (t.montre) {
            EXPECT_EQ(g["titre"].toString(), QString::fromUtf8(t.montre));
        } else {
            EXPECT_TRUE(g["titre"].isNull());
            EXPECT_TRUE(g["titre_supprime"].toBool());
        }
    }
}

TEST_F(Export, WorkbookWithoutItsLogoKeepsTheRestOfTheSheet) {
    QFile faux_logo(chemin("logo.png"));
    ASSERT_TRUE(faux_logo.open(QIODevice::WriteOnly));
    // The file exists but holds no image, while absent.png does not exist at all: two ways for a
    // logo to be unusable, with the same result expected.
    faux_logo.write("not a picture");
    faux_logo.close();
    // Declared outside the loop because the workbook data points to them on both passes.
    const std::vector<double> temps{0.0, 1.0}, tensions{0.5, 2.0};
    for (const QString& logo : {chemin("absent.png"), chemin("logo.png")}) {
        DonneesClasseur d;
        d.courbe1 = {&temps, &tensions};
        d.titre = QStringLiteral("Charge");
        d.logo = logo;
        // Calls the writer directly in order to choose the logo's path. It must report success, as
        // a logo that cannot be used is no reason to lose the data.
        ASSERT_TRUE(ecrire_classeur(chemin("sans_logo.xlsx"), d)) << logo.toStdString();
        const QJsonObject f = lire_classeur(chemin("sans_logo.xlsx"))["Courbe_1"].toObject();
        EXPECT_TRUE(f["images"].toArray().isEmpty());
        EXPECT_EQ(f["donnees"].toArray(), (QJsonArray{QJsonArray{0, 0.5}, QJsonArray{1, 2}}));
        EXPECT_EQ(f["graphiques"].toArray().size(), 1);
    }
}

TEST_F(Export, WorkbookWithoutDataIsStillWritten) {
    dialogues.fichier_choisi = chemin("vide.xlsx");
    exporter_excel(ctx);
    EXPECT_TRUE(dialogues.messages.empty());
    const QJsonObject c = lire_classeur(chemin("vide.xlsx"));
    // A workbook needs at least one sheet to open, so some sheet may be there; the test asks only
    // that it does not bear a curve's name.
    EXPECT_FALSE(noms(c["feuilles"]).contains(QStringLiteral("Courbe_1")));
    EXPECT_FALSE(noms(c["feuilles"]).contains(QStringLiteral("Courbe_2")));
}

}  // namespace
