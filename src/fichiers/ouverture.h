#pragma once
// Opening measurement files into the curves, from the curve digits' menu, Ctrl+O, a file dropped
// on the main window and the command line. The file is read first (fichiers/lecture_mesures.h);
// a curve holding points is replaced only after the user agrees; nothing is loaded during a
// recording. After a load the curve is shown, Modéliser and Exporter are offered as after a
// recording, and the chart is redrawn, which refits its axes. UI thread only.

#include <QObject>
#include <QStringList>
#include <chrono>
#include <vector>

struct Contexte;
struct ResultatLecture;

// What a load asks of the other subsystems (the curve slots, the chart), which start-up connects.
// Made by installer_ouverture as a child of the main window and kept in Contexte::ouverture.
class OuvertureFichiers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Curve `numero` takes the points read from the file named `fichier`, moved out of `temps` and
    // `tensions` (a direct connection: the vectors are the reading's own, possibly large).
    void remplacer_courbe(int numero, std::vector<double>& temps, std::vector<double>& tensions,
                          const QString& fichier);
    void afficher_oeil(int numero);     // the loaded curve is shown
    void affiche_graphique();           // the chart is redrawn, which refits its axes to the data
    void activer_courbe(int numero);    // the active curve stayed empty: the loaded one becomes active
};

OuvertureFichiers* installer_ouverture(Contexte& ctx);

// The open-file dialog, then the chosen file into curve `numero` (1 or 2).
void ouvrir_fichier(Contexte& ctx, int numero);

// Reads the file at `chemin` into curve `numero`: a workbook gives its sheet of that curve when it
// has one, else its first. A refused file is reported and changes nothing. True once loaded.
// The file is read on a thread of its own while the event loop runs on (as under a message box):
// after half a second a progress box offers "Annuler", which stops the reading and changes
// nothing. A second load asked for meanwhile is ignored.
bool charger_fichier(Contexte& ctx, const QString& chemin, int numero);

// The files named on the command line: the first into curve 1 (a workbook's sheets "Courbe_1" and
// "Courbe_2" into their own curves), the next into curve 2. When the active curve stays empty and
// the other holds data, the other becomes active.
void charger_fichiers_demarrage(Contexte& ctx, const QStringList& fichiers);

// How long a reading runs before the progress box shows (half a second; tests show it at once).
void regler_delai_progression(std::chrono::milliseconds delai);
