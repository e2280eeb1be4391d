#pragma once
// The "Classe" tab of the series window: every bench's measurements read from the class folder
// (and from files imported by hand), the class statistics (N, mean, s, u = s/√N), their histogram
// and the comparison of the class mean with R·C; benches and lines left out of the statistics
// without deleting anything; Copy and CSV of the class table. It also keeps this bench's own file
// in the class folder up to date ("Mettre en commun…"). Every file access runs on a worker thread
// (travaux_classe.h); what shows is the last result posted back. Built by FenetreSerie; UI thread.

#include <QWidget>
#include <vector>

#include "conclusion/classe.h"
#include "core/contexte.h"

class QCPBars;
class QCustomPlot;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class QTimer;
class ModeleClasse;
class TravauxClasse;

class OngletClasse : public QWidget {
    Q_OBJECT
public:
    // `serie`: this bench's series as it stands, published when sharing starts.
    OngletClasse(Contexte& ctx, QWidget* parent, const std::vector<MesureSerie>& serie);
    ~OngletClasse() override;

    // How often the folder is read again while the window shows (shares do not notify).
    static constexpr int periode_actualisation_ms = 4000;

    void serie_changee(const std::vector<MesureSerie>& serie);  // this bench's series after a change: published
    void mettre_en_commun();                  // the folder and bench name, asked in a small dialog
    void importer();                          // the open dialog, several files
    void importer_fichiers(const QStringList& chemins);  // read off the UI thread, then shown
    void actualiser();                        // reads the folder again (unless a reading is under way)
    void afficher();                          // the table, statistics, histogram and comparison from what was read
    void copier();
    void enregistrer_csv();

    const std::vector<PosteClasse>& postes() const { return postes_; }
    const std::vector<LigneClasse>& lignes() const { return lignes_; }
    const QString& dossier() const { return dossier_; }
    bool lecture_en_cours() const { return lecture_en_cours_; }

    // Tests and benchmarks only: the folder is reached through `lecteur` (null: the real disk). Set
    // before any reading starts; the reader must outlive the readings.
    static void remplacer_lecteur(LecteurDossier* lecteur);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void partager(const QString& dossier, const QString& poste);  // starts (or, with an empty folder, stops) sharing
    void publier();                   // this bench's series to its file, one write at a time
    void lecture_finie(ClasseLue lue);
    void reunir();                    // folder and imports into postes_, lines from the exclusions
    void recompter();                 // after an exclusion: the lines' counts, then compter()
    void compter();                   // statistics, histogram, comparison of the lines counted
    void poste_coche(QListWidgetItem* item);
    void dire_etat();

    // The widgets, each named after its member (tests find them by that name).
    QLabel* label_etat_classe = nullptr;     // the folder, this bench, the last reading, what failed
    QPushButton* btn_mettre_en_commun = nullptr;
    QPushButton* btn_importer_classe = nullptr;
    QPushButton* btn_actualiser_classe = nullptr;
    QListWidget* liste_postes_classe = nullptr;  // the benches read (a box each to leave one out), the files ignored
    QTableView* tableau_classe = nullptr;
    ModeleClasse* modele_ = nullptr;
    QLabel* label_statistiques_classe = nullptr;
    QLabel* label_comparaison_classe = nullptr;
    QCustomPlot* histogramme_classe = nullptr;
    QCPBars* barres = nullptr;
    QPushButton* btn_copier_classe = nullptr;
    QPushButton* btn_csv_classe = nullptr;
    QTimer* minuterie_ = nullptr;
    TravauxClasse* travaux_ = nullptr;

    Contexte& ctx_;
    QString dossier_;                    // the class folder; empty: not shared
    IdentitePoste identite_;             // this bench
    std::vector<MesureSerie> serie_;     // this bench's series, as last published or to publish
    bool ecriture_en_cours_ = false;
    bool a_publier_ = false;             // a change (or a failed write) waits for the next write
    QString etat_publication_;           // the last write's failure, said in the tab; empty when fine
    bool lecture_en_cours_ = false;
    bool relire_ = false;                // this bench wrote during a reading: read again once it ends
    ClasseLue lue_;                      // the last reading of the folder
    std::vector<PosteClasse> importes_;  // files imported by hand, kept for the run
    QString erreur_lecture_;             // the last reading failed (folder gone, refused): why
    std::vector<PosteClasse> postes_;    // the folder's benches, then the imported ones
    std::vector<LigneClasse> lignes_;
    ExclusionsClasse exclusions_;
};
