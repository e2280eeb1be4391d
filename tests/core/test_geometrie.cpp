// Screen tiers, the main window's geometry text, font scaling and the centring offsets.

#include <gtest/gtest.h>

#include "core/geometrie.h"

namespace {

// Heights go in pairs, one at each end of a row, and a bound belongs to the row below it: 1081
// gives a window height of 900, while 1080 already gives 890.
TEST(Palier, EachBoundPicksASingleRow) {
    struct Cas {
        int hauteur_ecran, h, h_frame_centre, pad_y, margey;
        double dim_grap_Y;
    };
    // The window height does not simply shrink with the screen: 961 gives 890 but 960 gives 936,
    // so rows cannot be reordered or interpolated by h.
    const Cas cas[] = {
        {1200, 900, 550, 20, 60, 5.4}, {1081, 900, 550, 20, 60, 5.4}, {1080, 890, 550, 20, 50, 5.4},
        {961, 890, 550, 20, 50, 5.4},  {960, 936, 550, 20, 40, 5.4},  {865, 936, 550, 20, 40, 5.4},
        {864, 810, 450, 10, 30, 4.4},  {769, 810, 450, 10, 30, 4.4},  {768, 768, 450, 2, 20, 4.4},
        {600, 768, 450, 2, 20, 4.4},
    };
    for (const auto& c : cas) {
        const Palier p = palier_pour_hauteur(c.hauteur_ecran);
        SCOPED_TRACE(c.hauteur_ecran);
        EXPECT_EQ(p.h, c.h);
        EXPECT_EQ(p.h_frame_centre, c.h_frame_centre);
        EXPECT_EQ(p.pad_y, c.pad_y);
        EXPECT_EQ(p.margey, c.margey);
        EXPECT_DOUBLE_EQ(p.dim_grap_Y, c.dim_grap_Y);
    }
}

// Each offset is half of the screen size less the window size: on 1920 x 1080, (1920 - 1024) / 2 =
// 448 and (1080 - 890) / 2 = 95. The plus is a fixed separator, so an offset of -18 is written
// "+-18".
TEST(TexteGeometrie, OffsetsTruncateTowardZeroAndANegativeSignFollowsThePlus) {
    struct Cas {
        int largeur, hauteur;
        const char* attendu;
    };
    const Cas cas[] = {
        {1920, 1080, "1024x890+448+95"}, {1920, 1200, "1024x900+448+150"},
        {1366, 768, "1024x768+171+0"},   {1280, 1024, "1024x890+128+67"},
        {1600, 900, "1024x936+288+-18"}, {1280, 800, "1024x810+128+-5"},
        {1280, 720, "1024x768+128+-24"}, {800, 600, "1024x768+-112+-84"},
        {1920, 1079, "1024x890+448+94"},  // 94.5 drops to 94
        {1366, 767, "1024x768+171+0"},    // -0.5 goes to 0, not -1
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.attendu);
        // The window height is taken from palier_pour_hauteur, so a change to its table also
        // changes the vertical offsets expected here.
        EXPECT_EQ(texte_geometrie(c.largeur, c.hauteur, 1024, palier_pour_hauteur(c.hauteur).h),
                  QString::fromLatin1(c.attendu));
    }
}

// The factor is 96 over the density. At 128 it is exactly 0.75, which produces true halves: 14
// gives 10.5 and goes to 10, 18 gives 13.5 and goes to 14. Plain rounding up would turn the first
// into 11.
TEST(Scaled, RoundsToEvenForTheDensity) {
    struct Cas {
        double ppp;
        int taille, attendu;
    };
    const Cas cas[] = {
        {96, 32, 32},  {96, 12, 12},  {120, 32, 26}, {120, 30, 24}, {120, 22, 18}, {120, 20, 16}, {120, 18, 14},
        {120, 14, 11}, {120, 12, 10}, {128, 14, 10}, {128, 18, 14}, {128, 22, 16}, {128, 30, 22}, {144, 32, 21},
        {144, 30, 20}, {144, 22, 15}, {144, 18, 12}, {144, 14, 9},  {144, 12, 8},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.ppp << " ppp, " << c.taille);
        EXPECT_EQ(scaled(96.0 / c.ppp, c.taille), c.attendu);
    }
}

// The rows fix an order of preference: right, then left at full size, then a side narrowed no
// further than the minimum, then below, then above. A window placed at a side starts at the top of
// the room, not at its neighbour's height.
TEST(PlaceACote, PutsAWindowBesideItsNeighbourShrinkingItOnlyWhereNoSideHasRoom) {
    // The Modelling dialog's frames at the two screen sizes, and the series window (1100 x 585
    // with its title bar) and the comparison window beside them.
    const QRect grand(0, 0, 1920, 1080), petit(0, 0, 1366, 768);
    // The first dialog ends at 877 + 552 = 1429, leaving 491 pixels on its right, less than the
    // minimum of 720, so the window takes the 877 on its left. The second ends at 815 + 551 =
    // 1366, the very edge of the small screen.
    const QRect dialogue_grand(877, 312, 552, 426), dialogue_petit(815, 143, 551, 424);
    // Where voulue equals minimale the window cannot shrink, so it is either placed whole or not
    // at all. The comparison window ends against its neighbour: 815 - 627 = 188.
    const struct Cas {
        const char* quoi;
        QRect ecran, voisin;
        QSize voulue, minimale;
        std::optional<QRect> attendu;
    } cas[] = {
        {"room on the right: against the neighbour, at the top", grand, QRect(100, 300, 500, 400), {1100, 585},
         {720, 420}, QRect(600, 0, 1100, 585)},
        {"no room on the right, room on the left: against its left edge", grand, QRect(1300, 300, 500, 400),
         {1100, 585}, {720, 420}, QRect(200, 0, 1100, 585)},
        {"no side for the whole window: the left one, narrowed", grand, dialogue_grand, {1100, 585}, {720, 420},
         QRect(0, 0, 877, 585)},
        {"the small screen: narrowed on the left", petit, dialogue_petit, {1100, 585}, {720, 420},
         QRect(0, 0, 815, 585)},
        {"the comparison window on the small screen", petit, dialogue_petit, {627, 349}, {627, 349},
         QRect(188, 0, 627, 349)},
        {"a room that does not start at 0 (a panel above)", QRect(0, 30, 1920, 1050), dialogue_grand, {627, 349},
         {627, 349}, QRect(250, 30, 627, 349)},
        {"below when the sides are full", QRect(0, 0, 800, 1000), QRect(0, 0, 800, 300), {600, 400}, {600, 400},
         QRect(0, 300, 600, 400)},
        {"above, its bottom against the neighbour", QRect(0, 0, 800, 1000), QRect(0, 600, 800, 400), {600, 400},
         {600, 400}, QRect(0, 200, 600, 400)},
        {"no side has room even for the smallest", petit, QRect(200, 100, 1000, 600), {1100, 585}, {720, 420},
         std::nullopt},
    };
    // In the last row the room is 200 on the left, 166 on the right, 100 above and 68 below, all
    // under the 720 x 420 minimum, hence no place.
    for (const Cas& c : cas) EXPECT_EQ(place_a_cote(c.ecran, c.voulue, c.minimale, c.voisin), c.attendu) << c.quoi;
}

// The furthest corner allowed is the room less the window: 1366 - 570 = 796 across and 728 - 370 =
// 358 down. For a window of 1500 that limit is -134, and the left edge of the room wins over it.
TEST(GarderDansLEcran, MovesAWindowBackInsideTheRoomLeft) {
    const QRect ecran(0, 0, 1366, 728);  // a 1366 × 768 screen above a 40-pixel panel
    const struct {
        QPoint voulu;
        QSize taille;
        QPoint attendu;
    } cas[] = {
        {{856, 162}, {570, 370}, {796, 162}},    // past the right edge: moved left
        {{100, 500}, {570, 370}, {100, 358}},    // past the panel: moved up
        {{-20, -5}, {570, 370}, {0, 0}},         // above and left of the screen
        {{200, 100}, {570, 370}, {200, 100}},    // inside: where it was asked
        {{300, 300}, {1500, 900}, {0, 0}},       // larger than the screen: its corner inside
    };
    for (const auto& c : cas) EXPECT_EQ(garder_dans_l_ecran(ecran, c.taille, c.voulu), c.attendu) << c.voulu.x();
    // The limits count from the screen's own origin, as for a second screen on the right: 1920 +
    // 1366 - 570 = 2716.
    EXPECT_EQ(garder_dans_l_ecran(QRect(1920, 0, 1366, 768), {570, 370}, {3000, 10}), QPoint(2716, 10));
}

// Halves go down here, even below zero, whereas texte_geometrie drops them toward zero: a
// difference of -1 gives -1 here and 0 there.
TEST(PositionCentree, DividesRoundingDown) {
    EXPECT_EQ(position_centree(1920, 1080, 700, 410), (std::array<int, 2>{610, 335}));
    EXPECT_EQ(position_centree(1920, 1080, 700, 200), (std::array<int, 2>{610, 440}));
    // The odd pixel goes to the right and the bottom: 1920 - 701 = 1219 leaves 609 on the left and
    // 610 on the right.
    EXPECT_EQ(position_centree(1920, 1080, 701, 411), (std::array<int, 2>{609, 334}));
    // A window larger than the screen goes above and left of it, rounding down.
    EXPECT_EQ(position_centree(800, 600, 1025, 601), (std::array<int, 2>{-113, -1}));
}

}  // namespace
