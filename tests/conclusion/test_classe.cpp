// The class's pooled series without its window: the safe file names made from a bench's name, the
// bench file read back, files from other benches that are cut short, huge, mistyped or many, the
// folder read through a fake reader, this bench's publication, and the class statistics with what
// the teacher left out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "conclusion/classe.h"

namespace {

// Builds one measurement per tau, a minute apart from 10:00, with `u_tau` 0.01 and `E` 5.0; the
// other fields keep their defaults. {1.02, 0.98, 1.0} gets 10:00, 10:01 and 10:02. QTime accepts
// minutes below 60 only, so distinct dates can be relied on in short series alone.
std::vector<MesureSerie> serie_de(const std::vector<double>& taus, int minute = 0) {
    std::vector<MesureSerie> s;
    for (double t : taus) {
        MesureSerie m;
        m.tau = t;
        m.u_tau = 0.01;
        m.E = 5.0;
        m.date = QDateTime(QDate(2027, 1, 4), QTime(10, minute++, 0));
        s.push_back(m);
    }
    return s;
}

// Makes a bench already read, without going through a file. Key, name and file name are the same
// text, so an exclusion can name a bench by its letter, as {"B", "C"} does in the statistics test.
PosteClasse poste(const QString& cle, const std::vector<double>& taus) {
    PosteClasse p;
    p.cle = p.nom = p.fichier = cle;
    p.mesures = serie_de(taus);
    return p;
}

// Creates the file or replaces its content. False when it cannot be opened or when fewer bytes
// than given were taken. The QFile closes as it leaves the scope, which flushes it, so the file
// can be read back as soon as this returns.
bool ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

// The functions under test take the current time as an argument. Passing this fixed one lets
// `ecrit` and `lu` be compared exactly, whatever the clock says.
const QDateTime maintenant(QDate(2027, 1, 4), QTime(16, 40, 0));

}  // namespace

// The table shows the rules. A run of other characters becomes one underscore, with none at either
// end, and a name with nothing left becomes "poste". Names that Windows reserves for devices get a
// prefix, in any case and with superscript digits too; COM10 is not reserved and stays. "nul.txt"
// needs no prefix once its dot has become an underscore. The cut at 40 characters comes before the
// last trim: 39 letters, a space and "b" would end in an underscore, so 39 letters remain.
TEST(NomFichierPoste, KeepsLettersAndDigitsAndNeverNamesAnotherPlace) {
    const QString s = suffixe_fichier_poste;
    struct Cas {
        QString poste, nom;
    } cas[] = {
        {"Groupe 3", "Groupe_3"},
        {"  Groupe   3  ", "Groupe_3"},
        {"../../etc/passwd", "etc_passwd"},
        {"..", "poste"},
        {"", "poste"},
        {"...///\\\\", "poste"},
        {"C:\\Windows\\System32", "C_Windows_System32"},
        {"a\tb\nc\x01" "d", "a_b_c_d"},
        {"con", "poste_con"},
        {"CON", "poste_CON"},
        {"Aux", "poste_Aux"},
        {"nul.txt", "nul_txt"},
        {"COM1", "poste_COM1"},
        {"lpt9", "poste_lpt9"},
        {"COM10", "COM10"},
        {"com²", "poste_com²"},
        {"Élève-B", "Élève-B"},
        {QString::fromUtf8("E\xCC\x81l\xC3\xA8ve"), "Élève"},  // a decomposed accent gives the composed name
        {QString::fromUtf8("\xF0\x9F\x98\x80 x"), "x"},
        {"x:y*z?\"<>|", "x_y_z"},
        {QString(100, QChar('a')), QString(40, QChar('a'))},
        {QString(39, QChar('a')) + " b", QString(39, QChar('a'))},
    };
    // Each case is compared with its exact name first, then with properties that hold for any
    // input, so that a new line in the table is checked for both.
    for (const Cas& c : cas) {
        const QString nom = nom_fichier_poste(c.poste);
        EXPECT_EQ(nom, c.nom + s) << c.poste.toStdString();
        // A backslash and a colon are ordinary characters in a Linux file name but separators on
        // Windows. They are refused whatever system runs the test, since a shared folder can be
        // opened from either.
        EXPECT_FALSE(nom.contains('/') || nom.contains('\\') || nom.contains("..") || nom.contains(':'));
        // The bound applies to the bench's part of the name alone; the suffix comes on top of it.
        EXPECT_LE(nom.size(), longueur_nom_poste_maxi + s.size());
        for (QChar ch : nom) EXPECT_GE(ch.unicode(), 0x20);
        // The path made from it stays in the folder.
        EXPECT_EQ(QFileInfo(QDir("/partage/classe").filePath(nom)).absolutePath(), "/partage/classe");
    }
}

// The readable name is for display, so unlike the file name it keeps its spaces. White space of
// any kind shrinks to one space between words and goes at both ends.
TEST(NomPosteLisible, DropsLineBreaksAndDirectionMarksAndBoundsTheLength) {
    EXPECT_EQ(nom_poste_lisible("  Groupe\n3\r\t "), "Groupe 3");
    // The literal is split before "def" because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and d, e and f are such digits.
    EXPECT_EQ(nom_poste_lisible(QString::fromUtf8("abc\xE2\x80\xAE" "def")), "abc def");  // right-to-left override
    EXPECT_EQ(nom_poste_lisible(QString(500, 'x')).size(), longueur_nom_poste_maxi);
}

// A round trip through contenu_fichier_poste and lire_contenu_poste. The name comes back as
// "Groupe 3", with its space, so it was read from the content and not from the file name
// "Groupe_3".
TEST(LireContenuPoste, GivesBackWhatThisBenchWrote) {
    const auto serie = serie_de({1.02, 0.98, 1.0});
    const PosteClasse p = lire_contenu_poste(contenu_fichier_poste({"Groupe 3", "id-1"}, serie, maintenant), "Groupe_3.classe.json");
    EXPECT_TRUE(p.probleme.isEmpty()) << p.probleme.toStdString();
    EXPECT_EQ(p.nom, "Groupe 3");
    EXPECT_EQ(p.identifiant, "id-1");
    EXPECT_EQ(p.ecrit, maintenant);
    ASSERT_EQ(p.mesures.size(), 3u);
    // Compared with no tolerance: the number's text in the file must read back as the very same
    // double.
    EXPECT_EQ(p.mesures[1].tau, 0.98);
    EXPECT_EQ(p.mesures[2].date, serie[2].date);
    EXPECT_EQ(p.refusees, 0);
}

// Two outcomes are told apart. A file that cannot be understood as a whole sets `probleme` and
// keeps nothing; otherwise each bad entry adds one to `refusees` and the good ones stay. In the
// mistyped case, seven entries give one kept (tau 1.5) and six refused. A version, when there is
// one, must be the number 1, but a file with neither format nor version is still read.
TEST(LireContenuPoste, HostileFilesCostTheirOwnBadEntriesOrAreIgnoredWithTheReason) {
    // Three measurements. Cutting at the last "tau" key leaves two whole entries and the start of
    // a third, hence two kept and one refused. The quotes in the searched text keep it from
    // matching inside a longer key such as "u_tau".
    const QByteArray bon = contenu_fichier_poste({"Groupe 1", "id"}, serie_de({1, 2, 3}), maintenant);
    struct Cas {
        const char* quoi;
        QByteArray contenu;
        bool ignore;      // the file is left out whole
        std::size_t gardees;
        int refusees;
        QString nom;
    } cas[] = {
        {"cut short inside the last entry", bon.left(bon.lastIndexOf("\"tau\"")), false, 2, 1, "Groupe_1"},
        {"not JSON at all", "\x89PNG\r\n\x1a\n garbage", true, 0, 0, "Groupe_1"},
        {"empty", "", true, 0, 0, "Groupe_1"},
        {"a list where the measurements should be an object",
         R"({"format":"tauvolt-classe","version":1,"serie_de_mesures":{"tau":1}})", true, 0, 0, "Groupe_1"},
        {"mistyped fields", R"({"format":"tauvolt-classe","version":1,"poste":42,"identifiant":[1],"serie_de_mesures":[
            {"tau":"1.0","loi":"charge"},{"tau":1.0,"loi":7},{"tau":1.0,"E":"5","loi":"charge"},{"tau":1e300,"loi":"charge"},
            {"tau":1.5,"loi":"decharge"},[],null]})",
         false, 1, 6, "Groupe_1"},
        {"a version written as text", R"({"format":"tauvolt-classe","version":"1","serie_de_mesures":[]})", true, 0, 0, "Groupe_1"},
        {"a later version", R"({"format":"tauvolt-classe","version":2,"serie_de_mesures":[{"tau":1,"loi":"charge"}]})", true, 0, 0, "Groupe_1"},
        {"a bench name with a line break and a path", R"({"poste":"../x\n\u0007y","serie_de_mesures":[{"tau":1,"loi":"charge"}]})",
         false, 1, 0, "../x y"},
        {"the series file of a bench", R"({"serie_de_mesures":[{"tau":1,"loi":"charge"}]})", false, 1, 0, "Groupe_1"},
    };
    for (const Cas& c : cas) {
        // The file name, less its ".classe.json" ending, stands in for the bench's name when the
        // content gives none or one of the wrong type, such as 42.
        const PosteClasse p = lire_contenu_poste(c.contenu, "Groupe_1.classe.json");
        EXPECT_EQ(!p.probleme.isEmpty(), c.ignore) << c.quoi << ": " << p.probleme.toStdString();
        EXPECT_EQ(p.mesures.size(), c.gardees) << c.quoi;
        EXPECT_EQ(p.refusees, c.refusees) << c.quoi;
        // Checked for ignored files as well: they too carry a name, so that the reason can be
        // shown next to it.
        EXPECT_EQ(p.nom, c.nom) << c.quoi;
    }
}

// Entries past the bound do not condemn the file. The first ones are kept and the 25 others are
// counted as refused, so the loss stays visible.
TEST(LireContenuPoste, KeepsAtMostTheBoundOfEntries) {
    std::vector<double> taus(mesures_poste_maxi + 25, 1.0);
    const PosteClasse p = lire_contenu_poste(contenu_fichier_poste({"G", "id"}, serie_de(taus), maintenant), "G.classe.json");
    EXPECT_EQ(p.mesures.size(), mesures_poste_maxi);
    EXPECT_EQ(p.refusees, 25);
}

TEST(LireCsvSerie, ReadsBackTheSeriesCsvAndRefusesBrokenLines) {
    auto serie = serie_de({1.5, 0.000123});
    serie[0].R = 10000;
    serie[0].C = 1e-4;
    // NaN means that the uncertainty is unknown. It has to come back as NaN, which isnan checks
    // because NaN is not equal even to itself.
    serie[1].u_tau = NAN;
    serie[1].charge = false;
    QByteArray csv = contenu_csv_serie(serie);
    // Two broken lines follow the two good ones: the first has "abc" as its tau, the second stops
    // after five of the eight fields. This relies on the exported text ending with a line break;
    // without it the first addition would run into the last good line.
    const LectureSerie l = lire_csv_serie(csv + "3;abc;;;charge;;;\r\n4;1.0;;;charge\r\n");
    ASSERT_EQ(l.mesures.size(), 2u);
    EXPECT_EQ(l.mesures[0].tau, 1.5);
    EXPECT_EQ(l.mesures[0].R, 10000);
    EXPECT_EQ(l.mesures[0].C, 1e-4);
    EXPECT_EQ(l.mesures[0].date, serie[0].date);
    EXPECT_EQ(l.mesures[1].tau, 0.000123);
    EXPECT_TRUE(std::isnan(l.mesures[1].u_tau));
    EXPECT_FALSE(l.mesures[1].charge);
    EXPECT_EQ(l.refus.size(), 2);
    // With other column titles the whole text is declared unreadable, instead of its lines being
    // refused one by one.
    EXPECT_TRUE(lire_csv_serie("temps;tension\r\n1;2\r\n").illisible);
    // As an imported file: the bench is named after the file.
    const PosteClasse p = lire_contenu_poste(csv, "groupe4.csv");
    EXPECT_EQ(p.nom, "groupe4");
    // The same reader takes a bench's JSON and a series' CSV, so both kinds of file can give
    // measurements.
    EXPECT_EQ(p.mesures.size(), 2u);
}

namespace {

// A folder that exists only in memory, and remembers what was asked of it.
struct DossierFaux : LecteurDossier {
    // What the listing gives, independent of `fichiers`. A name present here and absent there
    // plays a file deleted between the listing and the reading.
    QStringList noms;
    std::map<QString, QByteArray> fichiers;
    // The paths asked for, in order. A path is noted before the lookup, so failed reads appear too
    // and a file that was never opened can be proved absent.
    QStringList lus;
    // Gives the first `maxi` names and counts the rest. The difference is taken in signed numbers
    // and floored at zero: 4 names for a maximum of 100 give -96, which would turn into a huge
    // count if converted directly.
    Liste lister(const QString&, std::size_t maxi) override {
        Liste l;
        l.noms = noms.mid(0, static_cast<qsizetype>(maxi));
        l.en_trop = static_cast<std::size_t>(std::max<qsizetype>(0, noms.size() - static_cast<qsizetype>(maxi)));
        return l;
    }
    // Looks the content up by file name alone, whatever the folder, and ignores the size limit,
    // which the tests on a real disk cover.
    Lu lire(const QString& chemin, qint64) override {
        lus << chemin;
        Lu lu;
        const auto f = fichiers.find(QFileInfo(chemin).fileName());
        if (f == fichiers.end()) lu.erreur = "le fichier a disparu";
        else lu.octets = f->second;
        return lu;
    }
};

}  // namespace

// The four benches come back in the order of the listing, each with its own outcome: read, name
// refused, content unreadable, file gone. One failure does not stop the following files from being
// read.
TEST(LireDossierClasse, ReadsEveryBenchAndNamesTheFilesItIgnored) {
    DossierFaux d;
    d.noms = {"A.classe.json", "../dehors.classe.json", "B.classe.json", "C.classe.json"};
    d.fichiers["A.classe.json"] = contenu_fichier_poste({"Groupe A", "a"}, serie_de({1, 2}), maintenant);
    d.fichiers["B.classe.json"] = "{ not json";
    const ClasseLue c = lire_dossier_classe("/partage", d, maintenant);
    EXPECT_TRUE(c.erreur.isEmpty());
    ASSERT_EQ(c.postes.size(), 4u);
    EXPECT_EQ(c.postes[0].nom, "Groupe A");
    EXPECT_EQ(c.postes[0].mesures.size(), 2u);
    EXPECT_EQ(c.postes[0].lu, maintenant);
    EXPECT_EQ(c.postes[1].probleme, "nom de fichier refusé");
    EXPECT_FALSE(c.postes[2].probleme.isEmpty());
    EXPECT_EQ(c.postes[3].probleme, "le fichier a disparu");
    // A file that could not be read keeps its name, so that the message can say which one it was.
    EXPECT_EQ(c.postes[3].fichier, "C.classe.json");
    // The name that leaves the folder was never opened.
    EXPECT_EQ(d.lus, (QStringList{"/partage/A.classe.json", "/partage/B.classe.json", "/partage/C.classe.json"}));
    // Only what was read counts.
    EXPECT_EQ(lignes_classe(c.postes, {}).size(), 2u);
}

TEST(LireDossierClasse, OnTheDiskTakesAHundredOfTenThousandFilesAndRefusesHugeFilesAndLinks) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QDir d(dossier.path());
    const QByteArray petit = contenu_fichier_poste({"P", "p"}, serie_de({1}), maintenant);
    // Five digits padded with zeros make the order of the names the order of the numbers, and "p"
    // sorts after "0", which leaves the first two places to the files added below.
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(ecrire(d.filePath(QStringLiteral("p%1.classe.json").arg(i, 5, 10, QChar('0'))), petit));
    // Sorted first: these are among the hundred read.
    ASSERT_TRUE(ecrire(d.filePath("0-enorme.classe.json"), QByteArray(taille_fichier_poste_maxi + 1, ' ')));
    ASSERT_TRUE(QFile::link("/etc/passwd", d.filePath("0-lien.classe.json")));
    // This name lacks the benches' suffix, so it is neither read nor counted: the total checked
    // below is 10002, the 10000 small files plus the huge one and the link.
    ASSERT_TRUE(ecrire(d.filePath("notes du professeur.txt"), "pas une série"));

    const ClasseLue c = lire_dossier_classe(dossier.path(), lecteur_disque(), maintenant);
    EXPECT_TRUE(c.erreur.isEmpty());
    ASSERT_EQ(c.postes.size(), postes_maxi);
    EXPECT_EQ(c.en_trop, 10002 - postes_maxi);
    // One byte over the limit is enough to be refused.
    EXPECT_TRUE(c.postes[0].probleme.startsWith("fichier trop grand")) << c.postes[0].probleme.toStdString();
    EXPECT_EQ(c.postes[1].probleme, "c'est un lien, pas un fichier");
    EXPECT_EQ(c.postes[2].mesures.size(), 1u);
    // The two refused files still take up places among those read, so two fewer benches give a
    // line.
    EXPECT_EQ(lignes_classe(c.postes, {}).size(), postes_maxi - 2);
}

// A missing folder is a failure of the whole reading and goes in `erreur`, whereas a bad file only
// marks its own bench in `probleme`.
TEST(LireDossierClasse, SaysPlainlyWhenTheFolderIsNotThere) {
    const ClasseLue c = lire_dossier_classe("/nulle/part/classe", lecteur_disque(), maintenant);
    EXPECT_TRUE(c.erreur.startsWith("le dossier de la classe est introuvable")) << c.erreur.toStdString();
    EXPECT_TRUE(c.postes.empty());
}

// What makes a file this bench's own is the identifier written in it, not its name. The same
// identifier may replace the file; a different or empty one gets `nom_pris` and changes nothing.
TEST(PublierPoste, WritesItsOwnFileAndNeverAnotherBenchs) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const IdentitePoste moi{"Groupe 3", "moi"};
    Publication p = publier_poste(dossier.path(), moi, serie_de({1, 2}), maintenant, lecteur_disque());
    ASSERT_FALSE(!p);
    EXPECT_EQ(p.chemin, QDir(dossier.path()).filePath("Groupe_3.classe.json"));
    // Written again after a deletion: the same file follows.
    ASSERT_FALSE(!publier_poste(dossier.path(), moi, serie_de({2}), maintenant, lecteur_disque()));
    const ClasseLue c = lire_dossier_classe(dossier.path(), lecteur_disque(), maintenant);
    ASSERT_EQ(c.postes.size(), 1u);
    // One measurement, not three: each publication replaces the whole content and adds nothing to
    // the former one.
    EXPECT_EQ(c.postes[0].mesures.size(), 1u);
    // Hidden files are listed too, since a temporary file often has a name starting with a dot.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left

    // Another bench that took the same name: its file stays byte for byte.
    QFile f(p.chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray avant = f.readAll();
    f.close();
    for (const QString& autre : {QString("un autre"), QString()}) {
        p = publier_poste(dossier.path(), {"Groupe 3", autre}, serie_de({9}), maintenant, lecteur_disque());
        EXPECT_TRUE(p.nom_pris);
        EXPECT_TRUE(texte_echec_publication(p).startsWith("Un autre poste a déjà un fichier à ce nom"));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), avant);

    // A missing folder is reported and not created, with a cause distinct from a name already
    // taken.
    p = publier_poste(dossier.path() + "/absent", moi, serie_de({1}), maintenant, lecteur_disque());
    EXPECT_EQ(p.ecriture.cause, ResultatEcriture::Cause::dossier_absent);
    EXPECT_TRUE(texte_echec_publication(p).startsWith("Le dossier de la classe est introuvable"));
}

// By hand, the second case keeps 1, 2 and 3: mean 2, s = 1, u = 1 / √3. The third keeps 1 and 2:
// mean 1.5, s = √0.5, u = 0.5.
TEST(StatistiquesClasse, CountEveryBenchButWhatWasLeftOut) {
    const std::vector<PosteClasse> postes{poste("A", {1.0, 2.0}), poste("B", {3.0, 6.0}), poste("C", {100.0})};
    std::vector<PosteClasse> avec_mauvais = postes;
    // The measurement of 100 is still in this bench; the problem alone must keep it out of the
    // mean.
    avec_mauvais[2].probleme = "fichier trop grand";
    struct Cas {
        const char* quoi;
        // A reference: the vectors named in the table have to outlive it.
        const std::vector<PosteClasse>& postes;
        ExclusionsClasse exclusions;
        int n;
        double moyenne, s, u;
    } cas[] = {
        // s = √((4 + 1 + 0 + 9) / 3) = 2.1602, u = s / 2
        {"two benches, a bad file", avec_mauvais, {}, 4, 3.0, 2.1602469, 1.0801234},
        {"a line left out", avec_mauvais, {{}, {cle_ligne(postes[1], postes[1].mesures[1])}}, 3, 2.0, 1.0, 0.5773503},
        {"a bench left out", postes, {{"B", "C"}, {}}, 2, 1.5, 0.7071068, 0.5},
        {"everything left out", postes, {{"A", "B", "C"}, {}}, 0, NAN, NAN, NAN},
    };
    for (const Cas& c : cas) {
        const auto lignes = lignes_classe(c.postes, c.exclusions);
        // lignes_classe marks which lines count, mesures_comptees gathers those, and statistiques
        // sees nothing else.
        const StatistiquesSerie s = statistiques(mesures_comptees(c.postes, lignes));
        EXPECT_EQ(s.n, c.n) << c.quoi;
        if (c.n == 0) continue;
        EXPECT_NEAR(s.moyenne, c.moyenne, 1e-6) << c.quoi;
        EXPECT_NEAR(s.ecart_type, c.s, 1e-6) << c.quoi;
        EXPECT_NEAR(s.u_a, c.u, 1e-6) << c.quoi;
    }
    // A line left out stays in the table, and follows its measurement when a line above it goes.
    std::vector<PosteClasse> apres = postes;
    // The key is made from the bench and the measurement, not from a position. Once the 3.0 is
    // erased, the lines are 1, 2, 6 and 100, and the exclusion must still fall on the 6, now at
    // index 2.
    const ExclusionsClasse sans_6{{}, {cle_ligne(postes[1], postes[1].mesures[1])}};
    apres[1].mesures.erase(apres[1].mesures.begin());
    const auto lignes = lignes_classe(apres, sans_6);
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_FALSE(lignes[2].comptee);
}

// A leading equals sign would make a spreadsheet evaluate the name as a formula, so an apostrophe
// goes before it. The quotes and the semicolon, which could shift the columns, become spaces. The
// line left out is still exported, with "non" in its last column.
TEST(TexteClasse, NamesEachLinesBenchWithoutBreakingTheColumns) {
    std::vector<PosteClasse> postes{poste("=HYPERLINK(\"x\");1", {1.25})};
    const auto lignes = lignes_classe(postes, {{}, {cle_ligne(postes[0], postes[0].mesures[0])}});
    const QByteArray csv = contenu_csv_classe(postes, lignes);
    EXPECT_EQ(csv, "poste;tau (s);u(tau) (s);E (V);loi;R (ohm);C (F);heure;comptee\r\n"
                   "'=HYPERLINK( x ) 1;1.25;0.01;5.0;charge;;;2027-01-04 10:00:00;non\r\n");
    // The clipboard text has tabs between columns and decimal commas, where the CSV has semicolons
    // and decimal points. Index 1 is the line after the titles.
    EXPECT_EQ(texte_presse_papiers_classe(postes, lignes).split('\n')[1],
              "'=HYPERLINK( x ) 1\t1,25\t0,01\t5,0\tcharge\t\t\t2027-01-04 10:00:00\tnon");
}

TEST(ComposantsCommuns, GiveTheComponentsEveryMeasurementSharesAndNothingElse) {
    auto avec = [](double R, double C) {
        MesureSerie m = serie_de({4.7})[0];
        m.R = R;
        m.C = C;
        return m;
    };
    // Equal components on every measurement give an entry that comparer accepts as it is: 47000 ×
    // 1e-4 = 4.7 s.
    const auto communs = composants_communs({avec(47000, 1e-4), avec(47000, 1e-4)});
    ASSERT_TRUE(communs);
    const Comparaison c = comparer(*communs, 4.7, 0.05);
    EXPECT_EQ(c.genre, Comparaison::Genre::TauTheorique);
    EXPECT_NEAR(c.R, 47000, 1e-9);
    EXPECT_NEAR(c.C, 1e-4, 1e-15);
    // One differing resistance is enough to give nothing at all, not even the capacitance they
    // share.
    EXPECT_FALSE(composants_communs({avec(47000, 1e-4), avec(10000, 1e-4)}));
    // An unknown R gives nothing either, even when no other measurement disagrees with it.
    EXPECT_FALSE(composants_communs({avec(NAN, 1e-4)}));
    EXPECT_FALSE(composants_communs({}));
}
