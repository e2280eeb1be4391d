#pragma once
// The main window `root`: a fixed-pixel layout built once at start-up, whose widgets the other
// subsystems reach by name. "Placing" a widget is show() at its fixed position, "removing" it is
// hide(). Canvases are QFrames; canvas text and image items are QLabels. UI thread only.

#include "ui/ressources.h"

#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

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

class FenetrePrincipale : public QWidget {
    Q_OBJECT
public:
    // Builds the whole window in its fixed order. `h`, `h_frame_centre`, `pad_y`, `margey` come
    // from the screen tier. Throws ErreurRessource when an image cannot be read.
    FenetrePrincipale(Contexte& ctx, const Ressources& res, int h_frame_centre, int pad_y, int margey);

    // Lets the next close request through (used by the shutdown, which destroys the window).
    void autoriser_fermeture() { fermeture_autorisee_ = true; }

    // Label colours of the dashboard.
    static void colorer_label(QLabel* label, bool actif);  // black when active, #525252 otherwise
    // Background colour of a canvas or label (the curve boxes and digits follow the active curve).
    static void colorer_fond(QWidget* widget, const QColor& couleur);

    // Height of the seven rows of `fenetre` for this tier.
    static int hauteur_contenu(int h_frame_centre, int pad_y, int margey);

    const Ressources& res;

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
    QPushButton* btn_oeil1 = nullptr;  // clicks are connected by the curve slots (acquisition/)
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

protected:
    void closeEvent(QCloseEvent* e) override;  // runs fermer_fenetre unless the shutdown allowed it
    void resizeEvent(QResizeEvent* e) override;  // keeps `fenetre` at its size, centred at the top

private:
    Contexte& ctx_;
    bool fermeture_autorisee_ = false;
};
