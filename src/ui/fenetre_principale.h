#pragma once
// The main window `root`: a fixed-pixel layout built once at start-up. Its widgets are its own:
// the other subsystems ask for a look through its intent methods (activer_commandes,
// montrer_enregistrement, offrir_modelisation...), each of which places ("show() at its fixed
// position") or removes ("hide()") all it involves. Canvases are QFrames; canvas text and image
// items are QLabels. UI thread only.

#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include "ui/ressources.h"

struct Contexte;

// A label that reports mouse presses with their button and screen position (the curve digits).
class LabelCliquable : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void presse(Qt::MouseButton bouton, QPoint position_ecran);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// A button that reports the press of the left mouse button (the Exporter button opens its
// menu on the press, not on the click).
class BoutonPression : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
signals:
    void presse_gauche(QPoint position_ecran);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// The red recording dot of the status bar: a filled circle.
class PointRouge : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The tooltip of every "Démonstration" button.
QString texte_aide_demonstration();

class FenetrePrincipale : public QWidget {
    Q_OBJECT
public:
    // Builds the whole window in its fixed order. `h`, `h_frame_centre`, `pad_y`, `margey` come
    // from the screen tier. Throws ErreurRessource when an image cannot be read.
    FenetrePrincipale(Contexte& ctx, const Ressources& res, int h_frame_centre, int pad_y, int margey);

    // Lets the next close request through (used by the shutdown, which destroys the window).
    void autoriser_fermeture() { fermeture_autorisee_ = true; }

    // Height of the seven rows of `fenetre` for this tier.
    static int hauteur_contenu(int h_frame_centre, int pad_y, int margey);

    // --- Intents: what the other subsystems ask of the dashboard ---
    // The window alone knows where its widgets stand; each intent places, shows or hides all that
    // it involves. Tests find the widgets by their object names.

    // The instrument is ready: Acquisition and Options become available.
    void activer_commandes();
    // The instrument is gone: Acquisition and Options turn grey again, as before the ready line.
    void desactiver_commandes();
    // The board was unplugged (true): a banner over the chart and the status bar say "Voltmètre
    // débranché", the readout shows no voltage; the window stays usable. False once it is found again.
    void montrer_debranche(bool debranche);
    // A recording starts or ends: the status text, Stop in place of Acquisition and back, the
    // curve digits disabled while it runs, the red dot gone when it ends.
    void montrer_enregistrement(bool en_cours);
    // Modéliser, Exporter: offered (the button and a black label) or not (a grey label).
    void offrir_modelisation(bool offerte);
    void offrir_export(bool offert);
    // The readout, the elapsed-time clock and the red dot of a stored sample.
    void afficher_mesure(const QString& texte);
    void afficher_horloge(const QString& texte);
    void montrer_point_rouge(bool visible);
    // The right-hand text of the status bar.
    void afficher_texte_deco(const QString& texte);
    // Working without the board: the status bar says that the board is missing and that the
    // measurements can be analysed, and offers "Démonstration" (demonstration_demandee) and, beside
    // it, "Ouvrir…" (ouvrir_fichier into the active curve, as Ctrl+O) in place of its right-hand
    // text; false brings back the idle look once a board is found.
    void montrer_carte_absente(bool absente);
    // The title names the file that the active curve was read from ("Tauvolt — mesures.csv"); an
    // empty name gives the plain title.
    void montrer_fichier(const QString& nom);
    // The active curve's digit and box turn orange, the other's go back to the background.
    void montrer_courbe_active(int numero);
    // The eye of curve `numero`: crossed (the curve is hidden, the button offers to show it) or open.
    void montrer_oeil(int numero, bool barre);
    // The white area that holds the main chart (chart/).
    QWidget* zone_graphique() const { return canvas_medias; }
    // The dashboard under the chart (the buttons, the readout, the curve slots), which the
    // Modelling dialog leaves uncovered where the screen allows (model/).
    QWidget* zone_tableau_de_bord() const { return tableau_de_bord; }

    const Ressources& res;

signals:
    // What the user asks of the program from this window; start-up connects each request to the
    // subsystem that does it (app/application.cpp).
    void debut_enregistrement();                    // Acquisition (or Space)
    void stop_enregistrement();                     // Stop (or Space)
    void option();                                  // Options
    void modelisation();                            // Modéliser (or Ctrl+M)
    void menu_context_exporter(QPoint position_ecran);  // Exporter (or Ctrl+E): the export menu there
    void activer_courbe(int numero);                // a curve digit (or the key 1, 2)
    void effacer_courbe(int numero);                // a curve digit's menu: "Effacer la courbe"
    void ouvrir_fichier(int numero);                // a digit's menu, Ctrl+O, "Ouvrir…": the file dialog, the load
    void charger_fichier(const QString& chemin, int numero);  // a file dropped on the window
    void detacher_graphique();                      // F11 (a click on the chart is the chart's own)
    void annuler_courbe();                          // Ctrl+Z
    void retablir_courbe();                         // Ctrl+Shift+Z, Ctrl+Y
    void fermer_fenetre();                          // the close box: the quit question
    // The eye button of curve `numero` was clicked (the curve slots decide what it does).
    void oeil_clique(int numero);
    // The status bar's "Démonstration" was clicked while the board is missing.
    void demonstration_demandee();

protected:
    void closeEvent(QCloseEvent* e) override;    // runs fermer_fenetre unless the shutdown allowed it
    void resizeEvent(QResizeEvent* e) override;  // keeps `fenetre` at its size, centred at the top

private:
    // The keyboard shortcuts and file drops press the window's own buttons (ui/entrees_fenetre.cpp).
    friend void installer_entrees_fenetre(FenetrePrincipale& fenetre, Contexte& ctx);

    // Label colours of the dashboard: black when active, #525252 otherwise.
    static void colorer_label(QLabel* label, bool actif);
    // Background colour of a canvas or label (the curve boxes and digits follow the active curve).
    static void colorer_fond(QWidget* widget, const QColor& couleur);

    Contexte& ctx_;
    bool fermeture_autorisee_ = false;

    QWidget* fenetre = nullptr;
    QFrame* canvas_titre = nullptr;
    QLabel* label_titre = nullptr;
    QLabel* canvas_image_logo_app = nullptr;
    QFrame* frame_centre = nullptr;
    QFrame* canvas_medias = nullptr;  // holds the main chart (chart/)
    QFrame* tableau_de_bord = nullptr;

    QFrame* canvas_bouton_gauche = nullptr;
    QFrame* frame_tension = nullptr;
    QFrame* frame_boutons_courbes = nullptr;
    QFrame* canvas_bouton_droit = nullptr;

    QFrame* canvas_tension = nullptr;
    QLabel* valeur_mesure = nullptr;

    QFrame* canvas_courbe1 = nullptr;
    QFrame* canvas_oeil1 = nullptr;
    QFrame* canvas_courbe2 = nullptr;
    QFrame* canvas_oeil2 = nullptr;
    LabelCliquable* numero_courbe1 = nullptr;
    LabelCliquable* numero_courbe2 = nullptr;
    QPushButton* btn_oeil1 = nullptr;  // clicks become oeil_clique(1)
    QPushButton* btn_oeil2 = nullptr;
    QLabel* label_courbes = nullptr;
    QMenu* menu_effacer1 = nullptr;  // "Effacer la courbe 1" -> effacer_courbe1
    QMenu* menu_effacer2 = nullptr;

    QFrame* canvas_deco = nullptr;
    QLabel* spectre_fond = nullptr;
    QLabel* text_deco = nullptr;
    QLabel* text_deco_gauche = nullptr;
    QLabel* text_deco_temps = nullptr;
    PointRouge* btn_rouge = nullptr;
    QPushButton* btn_demonstration_deco = nullptr;  // "Démonstration" while the board is missing
    QPushButton* btn_ouvrir_deco = nullptr;         // "Ouvrir…" beside it, at the same times
    QLabel* bandeau_debranche = nullptr;            // over the chart while the board is unplugged

    QPushButton* btn_acquisition_actif = nullptr;
    QLabel* label_btn1 = nullptr;
    QPushButton* btn_acquisition_desactive = nullptr;
    QPushButton* btn_stop_actif = nullptr;
    QPushButton* btn_option_actif = nullptr;
    QLabel* label_option = nullptr;
    QPushButton* btn_option_desactive = nullptr;

    QPushButton* btn_modelisation_actif = nullptr;
    QLabel* label_modelisation = nullptr;
    BoutonPression* btn_exporter_actif = nullptr;
    QLabel* label_exporter = nullptr;
    QLabel* btn_modelisation_desactive = nullptr;  // image item, stays drawn under the button
    QLabel* btn_exporter_desactive = nullptr;      // image item, hidden once Exporter is placed
};
