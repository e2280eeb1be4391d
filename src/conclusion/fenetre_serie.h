#pragma once
// The window "Série de mesures": the measurements added from the Modelling dialog, one line each
// (a line can be deleted, the whole series cleared), their statistics (N, mean tau, standard
// deviation s, type-A uncertainty u = s / √N), a histogram of tau and the comparison of the mean
// with R·C. The series is written to its file after every change and read back at start-up; it
// can be copied to the clipboard and saved as CSV. A second tab, "Classe", pools the series of every
// bench of the class (onglet_classe.h); series files dropped on the window go there. Built once,
// then shown and hidden. UI thread.

#include <QWidget>
#include <vector>

#include "conclusion/serie.h"
#include "core/contexte.h"

class QCPBars;
class QCustomPlot;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class ModeleSerie;
class OngletClasse;

class FenetreSerie : public QWidget {
    Q_OBJECT
public:
    // `fichier`: where the series is kept (read as ouvrir_fichier_serie says: nothing the user had is
    // lost, and the window says what became of a file it could not read whole).
    FenetreSerie(Contexte& ctx, QWidget* parent, const QString& fichier);
    ~FenetreSerie() override;

    // The smallest the window is made when it opens beside the Modelling dialog.
    static const QSize taille_minimale_serie;

    void ouvrir();                          // shown (or raised), refreshed; beside the Modelling dialog when it shows
    bool ajouter(const MesureSerie& m);     // appended, written, shown; false when it was already the last one
    void supprimer_lignes();                // the selected lines go
    void tout_effacer();                    // after a question
    void copier();                          // clipboard
    void enregistrer_csv();                 // save dialog, then the file
    void actualiser();                      // table, statistics, histogram, comparison from the series

    const std::vector<MesureSerie>& serie() const { return serie_; }
    const QString& fichier() const { return fichier_; }
    OngletClasse* classe() const { return onglet_classe; }

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Escape closes the window, as in a dialog
    void dragEnterEvent(QDragEnterEvent* e) override;  // files: taken for the Classe tab
    void dropEvent(QDropEvent* e) override;

private:
    void sauver();

    // The widgets, each named after its member (tests find them by that name).
    QLabel* label_avis_serie = nullptr;        // what became of a file that could not be read whole
    QTableView* tableau_serie = nullptr;
    ModeleSerie* modele_ = nullptr;
    QLabel* label_statistiques = nullptr;      // N, mean, s, u
    QLabel* label_comparaison_serie = nullptr; // the mean against R·C
    QCustomPlot* histogramme_serie = nullptr;
    QCPBars* barres = nullptr;
    QPushButton* btn_supprimer_ligne = nullptr;
    QPushButton* btn_tout_effacer = nullptr;
    QPushButton* btn_copier_serie = nullptr;
    QPushButton* btn_csv_serie = nullptr;
    QPushButton* btn_fermer_serie = nullptr;
    QTabWidget* onglets_serie = nullptr;       // this bench's series, then the class
    OngletClasse* onglet_classe = nullptr;

    Contexte& ctx_;
    QString fichier_;
    std::vector<MesureSerie> serie_;
    bool lecture_seule_ = false;  // the file could not be read: it is not written this run
    bool a_enregistrer_ = false;  // the last save failed: the file holds less than the window
};

// Where the series is kept for this user: "serie_mesures.json" in the application's data folder.
QString fichier_serie_utilisateur();
