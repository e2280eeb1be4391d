#pragma once
// The class's pooled series: every bench's measurements, read from the files the benches keep in a
// folder the class shares (one file per bench, each written by its own bench alone, docs/classe.md)
// or imported from series files brought on a stick. Here: the bench file's format, the safe file
// name made from a bench's name, the bounded reading of files nobody here controls, the class
// statistics with what the teacher left out, and the class table's text exports.
// Pure, apart from the folder reader and publier_poste, which touch files; any thread (the window
// calls the file routines on a worker thread, see partage_classe.h).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "conclusion/serie.h"
#include "core/ecriture_fichier.h"
#include "core/resultats.h"

// The bench file's format and version ("format": "tauvolt-classe", "version": 1). A reader refuses
// a later version rather than guess what its fields mean.
inline constexpr int version_fichier_poste = 1;
// The end of every bench file's name: the folder's other files (the writers' temporary files, a
// teacher's own documents) are not read.
inline const QString suffixe_fichier_poste = QStringLiteral(".classe.json");

// What one reading takes from the folder, whatever it holds: a class of benches many times over,
// each with a practical's measurements many times over. A file beyond a bound is ignored whole
// and named; the folder's files beyond the count are counted, not read.
inline constexpr std::size_t postes_maxi = 100;
inline constexpr std::size_t mesures_poste_maxi = 1000;
// A thousand entries take about 200 kB.
inline constexpr qint64 taille_fichier_poste_maxi = 1024 * 1024;
// Names listed at most in the folder, bench files or not: a folder of a million files is not walked.
inline constexpr std::size_t entrees_dossier_maxi = 20000;
// The longest bench name kept (characters), and the longest file name made from it (before the suffix).
inline constexpr qsizetype longueur_nom_poste_maxi = 40;

// The file name of the bench called `poste`: letters and digits kept, every other character (blanks,
// separators, dots, control and reserved characters) made '_', runs of '_' made one, at most
// longueur_nom_poste_maxi characters, "poste" when nothing is left, and a Windows device name
// (CON, PRN, AUX, NUL, COM1…9, LPT1…9, whatever the case) prefixed with "poste_"; then the suffix.
// The result is a plain name: it never names a folder, a parent folder or another drive.
QString nom_fichier_poste(const QString& poste);

// A bench name as shown: control characters and line breaks made blanks, blanks trimmed, bounded to
// longueur_nom_poste_maxi characters. Used on what the user types and on what a file says.
QString nom_poste_lisible(const QString& texte);

// This bench as its file names it: the name the user chose, and a random identity kept in the
// settings, by which a bench tells its own file from another bench's that took the same name.
struct IdentitePoste {
    QString poste;
    QString identifiant;
};

// The bench file: the format, the version, the bench, when it was written, and the series as the
// series file writes it.
QByteArray contenu_fichier_poste(const IdentitePoste& identite, const std::vector<MesureSerie>& serie,
                                 const QDateTime& maintenant);

// One bench of the class, as one file gave it.
struct PosteClasse {
    QString cle;                       // unique in the class: the file's name, or "import:" and its path
    QString nom;                       // shown: the name the file gives, else the file's own name
    QString fichier;                   // the file's name as shown to the user
    QString identifiant;               // the writer's identity; empty for a plain series file
    std::vector<MesureSerie> mesures;  // the entries kept
    int refusees = 0;                  // entries refused (broken, out of range, beyond the bound)
    QString probleme;                  // non-empty: the file is ignored whole, and why (French)
    QDateTime ecrit;                   // when its bench last wrote it, when the file says so
    QDateTime lu;                      // when it was read here
    bool importe = false;              // brought by "Importer…", not read from the folder
};

// A bench file, a series file (serie_mesures.json) or a series CSV that Tauvolt saved, read with the
// series file's care (serie.h: each entry on its own), at most mesures_poste_maxi entries. `fichier`
// is the file's name, used for the bench's name when the file gives none.
PosteClasse lire_contenu_poste(const QByteArray& contenu, const QString& fichier);

// The series CSV (contenu_csv_serie) read back: the header line, then one measurement a line.
LectureSerie lire_csv_serie(const QByteArray& contenu);

// How files are reached: the real folder, or in tests a folder that is slow, full or gone.
class LecteurDossier {
public:
    virtual ~LecteurDossier() = default;
    struct Liste {
        QString erreur;             // non-empty: the folder cannot be listed, and why (French)
        QStringList noms;           // the names ending in suffixe_fichier_poste, at most `maxi`, sorted
        std::size_t en_trop = 0;    // bench files beyond `maxi`
        bool tronquee = false;      // more than entrees_dossier_maxi names: the rest was not looked at
    };
    virtual Liste lister(const QString& dossier, std::size_t maxi);
    struct Lu {
        QString erreur;       // non-empty: not read, and why (French)
        QByteArray octets;
    };
    // A plain file of at most `maxi` bytes (no folder, link, device or pipe).
    virtual Lu lire(const QString& chemin, qint64 maxi);
};

// The reader of the real disk (one for the program, shared by the threads: it keeps no state).
LecteurDossier& lecteur_disque();

// One reading of the class folder.
struct ClasseLue {
    QString dossier;
    QString erreur;                  // the folder cannot be read (not mounted, gone, refused)
    std::vector<PosteClasse> postes; // in the order of their file names; the ignored ones carry a probleme
    std::size_t en_trop = 0;         // bench files beyond postes_maxi, not read
    bool tronquee = false;           // the folder holds too many names to look at them all
    QDateTime quand;
};
ClasseLue lire_dossier_classe(const QString& dossier, LecteurDossier& lecteur, const QDateTime& maintenant);

// Writes this bench's file in the class folder. Never another bench's: the file of that name is
// replaced only when it is absent or carries this bench's identity.
struct Publication {
    ResultatEcriture ecriture;  // the write's outcome (dossier_absent when the folder is not there)
    bool nom_pris = false;      // a file of this name belongs to another bench: nothing written
    QString chemin;             // the file written
    bool operator!() const { return nom_pris || !ecriture; }
};
Publication publier_poste(const QString& dossier, const IdentitePoste& identite, const std::vector<MesureSerie>& serie,
                          const QDateTime& maintenant, LecteurDossier& lecteur);

// The one-line French text of a failed publication, for the Classe tab.
QString texte_echec_publication(const Publication& p);

// What the teacher left out of the class statistics: whole benches, single lines. Nothing is deleted.
struct ExclusionsClasse {
    std::set<QString> postes;  // PosteClasse::cle
    std::set<QString> lignes;  // cle_ligne
};
// A line's identity that holds across readings (a deletion on its bench moves the lines below it).
QString cle_ligne(const PosteClasse& p, const MesureSerie& m);

// One line of the class table.
struct LigneClasse {
    std::size_t poste = 0;   // index in the benches
    std::size_t mesure = 0;  // index in that bench's measurements
    bool comptee = true;     // counted in the statistics
};
// Every measurement of the benches that were read, bench by bench; those of an ignored file are absent.
std::vector<LigneClasse> lignes_classe(const std::vector<PosteClasse>& postes, const ExclusionsClasse& exclusions);
// The measurements counted in the class statistics.
std::vector<MesureSerie> mesures_comptees(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes);

// The R and C every one of `mesures` was measured with, as the comparison reads typed values (the
// tolerances of a first run), when they all carry the same ones; nothing otherwise. The teacher's
// PC, where nobody typed R and C, still compares the class mean with the bench's components.
std::optional<SaisieRC> composants_communs(const std::vector<MesureSerie>& mesures);

// The class table as text: a header line then one line per measurement with its bench and whether
// it is counted; the clipboard's tab-separated decimal commas and the CSV's semicolons, decimal points,
// CR LF, as the series' own exports.
QString texte_presse_papiers_classe(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes);
QByteArray contenu_csv_classe(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes);
