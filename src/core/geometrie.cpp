// Screen tiers, geometry texts and font scaling. Everything but `centrefenetre` is a pure
// function, safe on any thread; `centrefenetre` moves a window and belongs to the UI thread.

#include "core/geometrie.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

Palier palier_pour_hauteur(int hauteur_ecran) {
    if (hauteur_ecran > 1080) return {900, 550, 5.4, 20, 60};
    if (hauteur_ecran > 960) return {890, 550, 5.4, 20, 50};
    if (hauteur_ecran > 864) return {936, 550, 5.4, 20, 40};
    if (hauteur_ecran > 768) return {810, 450, 4.4, 10, 30};
    return {768, 450, 4.4, 2, 20};
}

QString texte_geometrie(int largeur_ecran, int hauteur_ecran, int w, int h) {
    // The offsets are worked out as fractions and then cut toward zero, so a window one pixel
    // taller than an odd screen lands at 0 rather than -1.
    const auto x = static_cast<long long>(std::trunc(largeur_ecran / 2.0 - w / 2.0));
    const auto y = static_cast<long long>(std::trunc(hauteur_ecran / 2.0 - h / 2.0));
    return QStringLiteral("%1x%2+%3+%4").arg(w).arg(h).arg(x).arg(y);
}

int scaled(double scale, int pixels) {
    // nearbyint follows the default rounding mode, round-half-to-even: 10.5 -> 10, 13.5 -> 14.
    return static_cast<int>(std::nearbyint(scale * pixels));
}

QPoint garder_dans_l_ecran(const QRect& disponible, const QSize& taille, QPoint voulu) {
    const int x_maxi = disponible.left() + disponible.width() - taille.width();
    const int y_maxi = disponible.top() + disponible.height() - taille.height();
    return {std::max(disponible.left(), std::min(voulu.x(), x_maxi)),
            std::max(disponible.top(), std::min(voulu.y(), y_maxi))};
}

std::optional<QRect> place_a_cote(const QRect& disponible, const QSize& voulue, const QSize& minimale,
                                  const QRect& voisin) {
    // The four bands of the room beside the neighbour, in the order of preference.
    const int gauche = disponible.left(), haut = disponible.top();
    const int droite = disponible.left() + disponible.width(), bas = disponible.top() + disponible.height();
    const int v_gauche = voisin.left(), v_haut = voisin.top();
    const int v_droite = voisin.left() + voisin.width(), v_bas = voisin.top() + voisin.height();
    struct Bande {
        QRect zone;
        bool horizontale;  // beside the neighbour (aligned with its top) rather than over or under it
    };
    const Bande bandes[] = {
        {QRect(QPoint(v_droite, haut), QPoint(droite - 1, bas - 1)), true},
        {QRect(QPoint(gauche, haut), QPoint(v_gauche - 1, bas - 1)), true},
        {QRect(QPoint(gauche, v_bas), QPoint(droite - 1, bas - 1)), false},
        {QRect(QPoint(gauche, haut), QPoint(droite - 1, v_haut - 1)), false},
    };
    auto placer = [&](const Bande& b, QSize taille) {
        taille = taille.boundedTo(b.zone.size());
        // Beside the neighbour, at the top of the screen: the main window's dashboard, at its
        // bottom, stays in view as long as the window's height allows.
        QPoint voulu = b.horizontale ? QPoint(b.zone.left(), haut) : QPoint(v_gauche, b.zone.top());
        // Against the neighbour: on its left, the window's right edge touches it; above, its bottom.
        if (b.zone.right() < v_gauche) voulu.setX(b.zone.right() + 1 - taille.width());
        if (b.zone.bottom() < v_haut) voulu.setY(b.zone.bottom() + 1 - taille.height());
        return QRect(garder_dans_l_ecran(b.zone, taille, voulu), taille);
    };
    for (const Bande& b : bandes)
        if (b.zone.isValid() && b.zone.width() >= voulue.width() && b.zone.height() >= voulue.height())
            return placer(b, voulue);
    std::optional<QRect> meilleure;
    for (const Bande& b : bandes) {
        if (!b.zone.isValid() || b.zone.width() < minimale.width() || b.zone.height() < minimale.height()) continue;
        const QRect r = placer(b, voulue);
        if (!meilleure || r.width() * r.height() > meilleure->width() * meilleure->height()) meilleure = r;
    }
    return meilleure;
}

bool placer_a_cote(QWidget* fenetre, const QWidget* voisin, const QSize& minimale) {
    QScreen* ecran = voisin->screen();
    if (!ecran) return false;
    // The decoration the window manager puts round the neighbour, which this window will get too.
    const QRect cadre_voisin = voisin->frameGeometry(), client_voisin = voisin->geometry();
    const QSize decor = cadre_voisin.size() - client_voisin.size();
    const QSize cadre = fenetre->size() + decor;
    const std::optional<QRect> place =
        place_a_cote(ecran->availableGeometry(), cadre, (minimale + decor).boundedTo(cadre), cadre_voisin);
    if (!place) return false;
    fenetre->resize(place->size() - decor);
    // A window not shown yet has no frame: the window manager puts its frame round the position
    // asked, so the client goes where the frame's inside will be.
    fenetre->move(fenetre->isVisible() ? place->topLeft()
                                       : place->topLeft() + (client_voisin.topLeft() - cadre_voisin.topLeft()));
    return true;
}

std::array<int, 2> position_centree(int largeur_ecran, int hauteur_ecran, int l, int h) {
    auto division_basse = [](int a, int b) {
        int q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
        return q;
    };
    return {division_basse(largeur_ecran - l, 2), division_basse(hauteur_ecran - h, 2)};
}

void centrefenetre(QWidget* fenetre) {
    if (!fenetre) return;
    QScreen* ecran = fenetre->screen();
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    if (!ecran) return;
    const QRect zone = ecran->geometry();
    // Hidden while it moves so that a shown window never flashes at its old place.
    const qreal opacite = fenetre->windowOpacity();
    fenetre->setWindowOpacity(0.0);
    const auto [x, y] = position_centree(zone.width(), zone.height(), fenetre->width(), fenetre->height());
    fenetre->move(zone.x() + x, zone.y() + y);
    fenetre->setWindowOpacity(opacite > 0.0 ? opacite : 1.0);
}
