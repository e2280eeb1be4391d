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
