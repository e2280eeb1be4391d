#pragma once
// Screen-dependent start-up values and the small geometry routines shared by the windows:
// the screen-height tiers, the main window's geometry text, `scaled` for font sizes, and
// `centrefenetre`. Pure functions except
// `centrefenetre`, which moves a window (UI thread).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

class QWidget;

struct Palier {       // one row of the screen-height tier table
    int h;            // main window height (px)
    int h_frame_centre;
    double dim_grap_Y;  // main chart height (inches)
    int pad_y;
    int margey;
};

Palier palier_pour_hauteur(int hauteur_ecran);

// "%dx%d+%d+%d" of w, h, x, y with x = W/2 - w/2 and y = H/2 - h/2 truncated toward zero.
QString texte_geometrie(int largeur_ecran, int hauteur_ecran, int w, int h);

// Round half to even of scale * pixels.
int scaled(double scale, int pixels);

// Top-left corner that centres a window of l x h on a screen of W x H (floor division).
std::array<int, 2> position_centree(int largeur_ecran, int hauteur_ecran, int l, int h);

// The top-left corner nearest to `voulu` that keeps a window of `taille` (its frame) inside
// `disponible`, the screen's room without its panels; a window larger than the room keeps its
// top-left corner in it.
QPoint garder_dans_l_ecran(const QRect& disponible, const QSize& taille, QPoint voulu);

// Where a window of `voulue` size (its frame) goes within `disponible` without covering `voisin`
// (another window's frame): to its right or left at the top of the room, or below or above it
// along its left edge, kept in the room. A side where the whole window fits comes first, in that order; else
// the window shrinks, down to `minimale`, on the side that leaves it the largest. Nothing when no
// side has room even for `minimale`.
std::optional<QRect> place_a_cote(const QRect& disponible, const QSize& voulue, const QSize& minimale,
                                  const QRect& voisin);

// Moves (and if needed shrinks, down to `minimale`) the top-level window `fenetre`, shown or not, so
// that it covers none of the window `voisin`, which shows; `fenetre` is assumed to get the same
// frame as `voisin` from the window manager. False, leaving it where it is, when no side has room.
bool placer_a_cote(QWidget* fenetre, const QWidget* voisin, const QSize& minimale);

// Centres a top-level window whose size is already set on the screen that shows it.
void centrefenetre(QWidget* fenetre);
