// The text reader, line by line: a table of awkward measurement lines (decimal commas, the three
// separators, signs, exponents, blanks, quotes, forms that only look like numbers) with what the
// reader gives for each, written down from the reader as it was before the usual lines with
// decimal commas took the quick road. Every line is read twice: as the file's first measurement
// (always the general road) and after one (where the quick road may take it), with LF and CR LF
// line ends, so that the two roads are held to the very same doubles and the same messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "fichiers/lecture_mesures.h"

namespace {

using namespace std::literals;

// What a reading gives, as text: "ok" and the bits of every time and voltage, or the message.
std::string issue(const QByteArray& contenu) {
    // The reader is fed from memory, with no file on disk. The name given here comes back in the
    // messages (« l.csv »), so it is part of the expected texts: change it and each "erreur" entry
    // of the table must follow.
    const ResultatLecture r = lire_texte_mesures(contenu, QStringLiteral("l.csv"));
    if (!r.ok()) return "erreur " + r.erreur.toStdString();
    // A reading that holds no measurement would stay at a bare "ok". It could not pass for a
    // refusal, nor for a reading with values.
    std::string s = "ok";
    // Room for one value: a blank, 16 hexadecimal digits and the closing zero take 18 of the 20
    // bytes. A longer format on the snprintf below would be cut off without an error.
    char bits[20];
    // Values come out as time, voltage, time, voltage, in reading order, and curves follow one
    // another with no mark between them. The index runs over the times and serves for the voltages
    // too, so a curve must hold at least as many voltages as times.
    for (const CourbeLue& c : r.courbes)
        for (std::size_t i = 0; i < c.temps.size(); ++i)
            for (const double x : {c.temps[i], c.tensions[i]}) {
                // Bits are compared rather than values, because == takes -0 and 0 for equal while
                // the text tells 8000000000000000 from 0000000000000000. A difference in the last
                // place shows as well. The width is fixed, padded with zeros, and the random test
                // below counts on it when it cuts the last two values from the end. The cast to
                // unsigned long long matches %llx, as std::uint64_t may be another type on some
                // platforms.
                std::snprintf(bits, sizeof bits, " %016llx",
                              static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
                s += bits;
            }
    return s;
}

// The header names the unit, so that whole-number times are not taken for milliseconds.
constexpr const char* entete = "t (s);u (V)";

// The size is passed along because some lines of the table hold a zero byte, such as "1;2\x00".
// Built from the pointer alone, the array would stop at that byte and the case would test plain
// "1;2".
QByteArray octets(std::string_view texte) { return QByteArray(texte.data(), qsizetype(texte.size())); }

// `ligne` twice after the header: the first is the file's first measurement.
QByteArray deux_fois(std::string_view ligne, const char* fin) {
    return QByteArray(entete) + fin + octets(ligne) + fin + octets(ligne) + fin;
}

// `ligne` after a first measurement whose time comes before any other.
QByteArray apres_mesure(std::string_view ligne, const char* fin) {
    return QByteArray(entete) + fin + "-1e300;0" + fin + octets(ligne) + fin;
}

// One awkward line and its two expected results, filled by position in the table, so the order of
// the fields matters. The last two fields bear the names of the functions that build the files: in
// the test, deux_fois(...) is the call and cas.deux_fois the expected text. The views own nothing;
// they point at string literals, which live as long as the program.
struct CasLigne {
    // The line without its end, which the builders add. It is written with the sv suffix so that a
    // zero byte counts in its length. Where a digit or a letter from a to f follows a \x escape,
    // the literal must be split, as in "\xC2\xA0" "1,5;2", because the escape would otherwise take
    // the next characters as more hexadecimal digits.
    std::string_view ligne;
    std::string_view deux_fois;     // issue() of deux_fois(ligne)
    // After a measurement, the same unreadable time is refused by name: "abc;1" gives « ligne 3 ».
    // A line with nothing but a separator, ";", is passed over instead, and only the -1e300
    // measurement remains. An entry can therefore differ between the two fields by more than the
    // line number.
    std::string_view apres_mesure;  // issue() of apres_mesure(ligne)
};

// The separator decides what a comma means: "1,5;2,5" is 1.5 and 2.5, while "1,5" alone is 1 and
// 5, and "0,5,1,5" is four columns. One separator at the end is allowed, a third value is not.
// Rounding is to the nearest double, ties to even: 9007199254740993 is 2^53 + 1 and gives
// 4340000000000000, which is 2^53. Too small a number becomes a zero that keeps its sign
// ("-1e-400"), too large a one is refused ("1,8e308"). Messages quote the cell as read, unseen
// characters included, so an editor that tidies blanks can break entries.
const CasLigne lignes_attendues[] = {
    {"0,5;1,234"sv,
     "ok 3fe0000000000000 3ff3be76c8b43958 3fe0000000000000 3ff3be76c8b43958"sv,
     "ok fe37e43c8800759c 0000000000000000 3fe0000000000000 3ff3be76c8b43958"sv},
    {"-0,5;-1,234"sv,
     "ok bfe0000000000000 bff3be76c8b43958 bfe0000000000000 bff3be76c8b43958"sv,
     "ok fe37e43c8800759c 0000000000000000 bfe0000000000000 bff3be76c8b43958"sv},
    {"0;0"sv,
     "ok 0000000000000000 0000000000000000 0000000000000000 0000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 0000000000000000 0000000000000000"sv},
    {"-0;-0,0"sv,
     "ok 8000000000000000 8000000000000000 8000000000000000 8000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 8000000000000000 8000000000000000"sv},
    {"0,0;-0"sv,
     "ok 0000000000000000 8000000000000000 0000000000000000 8000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 0000000000000000 8000000000000000"sv},
    {"-0,0;-0,000"sv,
     "ok 8000000000000000 8000000000000000 8000000000000000 8000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 8000000000000000 8000000000000000"sv},
    {"1,5e3;2,5E-2"sv,
     "ok 4097700000000000 3f9999999999999a 4097700000000000 3f9999999999999a"sv,
     "ok fe37e43c8800759c 0000000000000000 4097700000000000 3f9999999999999a"sv},
    {"1,5e+3;2"sv,
     "ok 4097700000000000 4000000000000000 4097700000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 4097700000000000 4000000000000000"sv},
    {"1e5;1e-5"sv,
     "ok 40f86a0000000000 3ee4f8b588e368f1 40f86a0000000000 3ee4f8b588e368f1"sv,
     "ok fe37e43c8800759c 0000000000000000 40f86a0000000000 3ee4f8b588e368f1"sv},
    {"+1,5;+2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"+0,5;2"sv,
     "ok 3fe0000000000000 4000000000000000 3fe0000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fe0000000000000 4000000000000000"sv},
    {"1.234,5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1.234,5 » n'est pas un nombre."sv},
    {"1,234.5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1,234.5 » n'est pas un nombre."sv},
    {"1,234,5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1,234,5 » n'est pas un nombre."sv},
    {"1;1.234,5"sv,
     "erreur Fichier « l.csv », ligne 2 : « 1.234,5 » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1.234,5 » n'est pas un nombre."sv},
    {",5;5,"sv,
     "ok 3fe0000000000000 4014000000000000 3fe0000000000000 4014000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fe0000000000000 4014000000000000"sv},
    {"-,5;-5,"sv,
     "ok bfe0000000000000 c014000000000000 bfe0000000000000 c014000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 bfe0000000000000 c014000000000000"sv},
    {".5;5."sv,
     "ok 3fe0000000000000 4014000000000000 3fe0000000000000 4014000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fe0000000000000 4014000000000000"sv},
    {"-.5;-5."sv,
     "ok bfe0000000000000 c014000000000000 bfe0000000000000 c014000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 bfe0000000000000 c014000000000000"sv},
    {"-,;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « -, » n'est pas un nombre."sv},
    {",;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « , » n'est pas un nombre."sv},
    {".;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « . » n'est pas un nombre."sv},
    {"1,5 ;2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {" 1,5;2,5 "sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5;\t2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5\t;2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"\"1,5\";\"2,5\""sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"\"1,5\";2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5;\"2,5\""sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"\" 1,5 \";2"sv,
     "ok 3ff8000000000000 4000000000000000 3ff8000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4000000000000000"sv},
    {"1,5;2,5;"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5;2,5;3"sv,
     "erreur Fichier « l.csv », ligne 2 : 3 colonnes ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : 3 colonnes ; il en faut deux, le temps puis la tension."sv},
    {"1,5;;2,5"sv,
     "erreur Fichier « l.csv », ligne 2 : 3 colonnes ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : 3 colonnes ; il en faut deux, le temps puis la tension."sv},
    {";1,5"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : le temps manque."sv},
    {"1,5;"sv,
     "erreur Fichier « l.csv », ligne 2 : une seule colonne ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : une seule colonne ; il en faut deux, le temps puis la tension."sv},
    {";"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "ok fe37e43c8800759c 0000000000000000"sv},
    {"0,30000000000000004;0,1"sv,
     "ok 3fd3333333333334 3fb999999999999a 3fd3333333333334 3fb999999999999a"sv,
     "ok fe37e43c8800759c 0000000000000000 3fd3333333333334 3fb999999999999a"sv},
    {"0.30000000000000004;0.1"sv,
     "ok 3fd3333333333334 3fb999999999999a 3fd3333333333334 3fb999999999999a"sv,
     "ok fe37e43c8800759c 0000000000000000 3fd3333333333334 3fb999999999999a"sv},
    {"9007199254740992;1"sv,
     "ok 4340000000000000 3ff0000000000000 4340000000000000 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 4340000000000000 3ff0000000000000"sv},
    {"9007199254740993;1"sv,
     "ok 4340000000000000 3ff0000000000000 4340000000000000 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 4340000000000000 3ff0000000000000"sv},
    {"9007199254740993,0;1"sv,
     "ok 4340000000000000 3ff0000000000000 4340000000000000 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 4340000000000000 3ff0000000000000"sv},
    {"900719925474099,3;1"sv,
     "ok 430999999999999a 3ff0000000000000 430999999999999a 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 430999999999999a 3ff0000000000000"sv},
    {"1234567890123456789;1"sv,
     "ok 43b12210f47de981 3ff0000000000000 43b12210f47de981 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 43b12210f47de981 3ff0000000000000"sv},
    {"12345678901234567890;1"sv,
     "ok 43e56a95319d63e1 3ff0000000000000 43e56a95319d63e1 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 43e56a95319d63e1 3ff0000000000000"sv},
    {"123456789012345678,9;1"sv,
     "ok 437b69b4ba630f35 3ff0000000000000 437b69b4ba630f35 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 437b69b4ba630f35 3ff0000000000000"sv},
    {"0,123456789012345678;1"sv,
     "ok 3fbf9add3746f65f 3ff0000000000000 3fbf9add3746f65f 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fbf9add3746f65f 3ff0000000000000"sv},
    {"0,12345678901234567;1"sv,
     "ok 3fbf9add3746f65e 3ff0000000000000 3fbf9add3746f65e 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fbf9add3746f65e 3ff0000000000000"sv},
    {"0,0000000000000000001;1"sv,
     "ok 3bfd83c94fb6d2ac 3ff0000000000000 3bfd83c94fb6d2ac 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3bfd83c94fb6d2ac 3ff0000000000000"sv},
    {"0,00000000000000000001;1"sv,
     "ok 3bc79ca10c924223 3ff0000000000000 3bc79ca10c924223 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3bc79ca10c924223 3ff0000000000000"sv},
    {"1,7976931348623157e308;1"sv,
     "ok 7fefffffffffffff 3ff0000000000000 7fefffffffffffff 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 7fefffffffffffff 3ff0000000000000"sv},
    {"1,8e308;1"sv,
     "erreur Fichier « l.csv », ligne 2 : « 1,8e308 » n'est pas une valeur finie."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1,8e308 » n'est pas une valeur finie."sv},
    {"1e-400;1,0"sv,
     "ok 0000000000000000 3ff0000000000000 0000000000000000 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 0000000000000000 3ff0000000000000"sv},
    {"-1e-400;-0,0"sv,
     "ok 8000000000000000 8000000000000000 8000000000000000 8000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 8000000000000000 8000000000000000"sv},
    {"inf;1"sv,
     "erreur Fichier « l.csv », ligne 2 : « inf » n'est pas une valeur finie."sv,
     "erreur Fichier « l.csv », ligne 3 : « inf » n'est pas une valeur finie."sv},
    {"nan;1"sv,
     "erreur Fichier « l.csv », ligne 2 : « nan » n'est pas une valeur finie."sv,
     "erreur Fichier « l.csv », ligne 3 : « nan » n'est pas une valeur finie."sv},
    {"-inf;1"sv,
     "erreur Fichier « l.csv », ligne 2 : « -inf » n'est pas une valeur finie."sv,
     "erreur Fichier « l.csv », ligne 3 : « -inf » n'est pas une valeur finie."sv},
    {"1;abc"sv,
     "erreur Fichier « l.csv », ligne 2 : « abc » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « abc » n'est pas un nombre."sv},
    {"abc;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « abc » n'est pas un nombre."sv},
    {"1,5;2,5 "sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {" 1,5;2"sv,
     "ok 3ff8000000000000 4000000000000000 3ff8000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4000000000000000"sv},
    {"1 234,5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1 234,5 » n'est pas un nombre."sv},
    {"1;2,5,6"sv,
     "erreur Fichier « l.csv », ligne 2 : « 2,5,6 » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « 2,5,6 » n'est pas un nombre."sv},
    {"1,5"sv,
     "ok 3ff0000000000000 4014000000000000 3ff0000000000000 4014000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4014000000000000"sv},
    {"1,5,6"sv,
     "erreur Fichier « l.csv », ligne 2 : 3 colonnes ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : 3 colonnes ; il en faut deux, le temps puis la tension."sv},
    {"1,5,"sv,
     "ok 3ff0000000000000 4014000000000000 3ff0000000000000 4014000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4014000000000000"sv},
    {"1.5,2.5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1.5, 2.5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"-1.5,-2.5"sv,
     "ok bff8000000000000 c004000000000000 bff8000000000000 c004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 bff8000000000000 c004000000000000"sv},
    {"1.5,-2,5"sv,
     "erreur Fichier « l.csv », ligne 2 : 3 colonnes ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : 3 colonnes ; il en faut deux, le temps puis la tension."sv},
    {"1,5.5"sv,
     "ok 3ff0000000000000 4016000000000000 3ff0000000000000 4016000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4016000000000000"sv},
    {"1.5,2"sv,
     "ok 3ff8000000000000 4000000000000000 3ff8000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4000000000000000"sv},
    {"1,2"sv,
     "ok 3ff0000000000000 4000000000000000 3ff0000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4000000000000000"sv},
    {"0,5,1,5"sv,
     "erreur Fichier « l.csv », ligne 2 : 4 colonnes ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : 4 colonnes ; il en faut deux, le temps puis la tension."sv},
    {"1,5\t2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"\t1,5\t2,5"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : 3 colonnes ; il en faut deux, le temps puis la tension."sv},
    {"1,5\t2,5\t"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1.5\t2.5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5\t2.5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1\t2"sv,
     "ok 3ff0000000000000 4000000000000000 3ff0000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4000000000000000"sv},
    {"1,5\t2,5\t3"sv,
     "erreur Fichier « l.csv », ligne 2 : 3 colonnes ; il en faut deux, le temps puis la tension."sv,
     "erreur Fichier « l.csv », ligne 3 : 3 colonnes ; il en faut deux, le temps puis la tension."sv},
    {"1,5 2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5  -2,5"sv,
     "ok 3ff8000000000000 c004000000000000 3ff8000000000000 c004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 c004000000000000"sv},
    {"1.5 2.5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5 2.5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"0x1p3;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 0x1p3 » n'est pas un nombre."sv},
    {"1E;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1E » n'est pas un nombre."sv},
    {"1e+;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1e+ » n'est pas un nombre."sv},
    {"1,5e;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1,5e » n'est pas un nombre."sv},
    {"1,5e-;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1,5e- » n'est pas un nombre."sv},
    {"e5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « e5 » n'est pas un nombre."sv},
    {"1,5e5,5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1,5e5,5 » n'est pas un nombre."sv},
    {"+-1;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « +-1 » n'est pas un nombre."sv},
    {"--1;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « --1 » n'est pas un nombre."sv},
    {"1-;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1- » n'est pas un nombre."sv},
    {"1+;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1+ » n'est pas un nombre."sv},
    {"-;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « - » n'est pas un nombre."sv},
    {"+;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « + » n'est pas un nombre."sv},
    {"00,5;01,0"sv,
     "ok 3fe0000000000000 3ff0000000000000 3fe0000000000000 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fe0000000000000 3ff0000000000000"sv},
    {"0,50000000000000000000;1"sv,
     "ok 3fe0000000000000 3ff0000000000000 3fe0000000000000 3ff0000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3fe0000000000000 3ff0000000000000"sv},
    {"007;8"sv,
     "ok 401c000000000000 4020000000000000 401c000000000000 4020000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 401c000000000000 4020000000000000"sv},
    {"1;2;"sv,
     "ok 3ff0000000000000 4000000000000000 3ff0000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4000000000000000"sv},
    {"1,;2,"sv,
     "ok 3ff0000000000000 4000000000000000 3ff0000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4000000000000000"sv},
    {"1,0;2,0"sv,
     "ok 3ff0000000000000 4000000000000000 3ff0000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff0000000000000 4000000000000000"sv},
    {"12,5;3,04"sv,
     "ok 4029000000000000 400851eb851eb852 4029000000000000 400851eb851eb852"sv,
     "ok fe37e43c8800759c 0000000000000000 4029000000000000 400851eb851eb852"sv},
    {"86399,5;4,98"sv,
     "ok 40f517f800000000 4013eb851eb851ec 40f517f800000000 4013eb851eb851ec"sv,
     "ok fe37e43c8800759c 0000000000000000 40f517f800000000 4013eb851eb851ec"sv},
    {"3600;0,001"sv,
     "ok 40ac200000000000 3f50624dd2f1a9fc 40ac200000000000 3f50624dd2f1a9fc"sv,
     "ok fe37e43c8800759c 0000000000000000 40ac200000000000 3f50624dd2f1a9fc"sv},
    {"0,001;3600"sv,
     "ok 3f50624dd2f1a9fc 40ac200000000000 3f50624dd2f1a9fc 40ac200000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3f50624dd2f1a9fc 40ac200000000000"sv},
    {"1e3;1,5"sv,
     "ok 408f400000000000 3ff8000000000000 408f400000000000 3ff8000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 408f400000000000 3ff8000000000000"sv},
    {"1,5;1e3"sv,
     "ok 3ff8000000000000 408f400000000000 3ff8000000000000 408f400000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 408f400000000000"sv},
    {"1,5;1E+03"sv,
     "ok 3ff8000000000000 408f400000000000 3ff8000000000000 408f400000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 408f400000000000"sv},
    {"-1,5e-3;2"sv,
     "ok bf589374bc6a7efa 4000000000000000 bf589374bc6a7efa 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 bf589374bc6a7efa 4000000000000000"sv},
    {"1;-"sv,
     "erreur Fichier « l.csv », ligne 2 : « - » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « - » n'est pas un nombre."sv},
    {"1;+"sv,
     "erreur Fichier « l.csv », ligne 2 : « + » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « + » n'est pas un nombre."sv},
    {"1;\xD9\xA3"sv,
     "erreur Fichier « l.csv », ligne 2 : « ٣ » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « ٣ » n'est pas un nombre."sv},
    {"\xEF\xBC\x91;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « １ » n'est pas un nombre."sv},
    {"1;2\xE2\x80\x8B"sv,
     "erreur Fichier « l.csv », ligne 2 : « 2​ » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « 2​ » n'est pas un nombre."sv},
    {"1,5;2,5\xC2\xA0"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"\xC2\xA0" "1,5;2"sv,
     "ok 3ff8000000000000 4000000000000000 3ff8000000000000 4000000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4000000000000000"sv},
    {"1\xC2\xA0" "234,5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1 234,5 » n'est pas un nombre."sv},
    {"1\xE2\x80\xAF" "234,5;1"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1 234,5 » n'est pas un nombre."sv},
    {"1,5;\xE2\x80\x83" "2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5\xC2\xA0" "2,5"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1;2\x00"sv,
     "erreur Fichier « l.csv », ligne 2 : « 2\x00 » n'est pas un nombre."sv,
     "erreur Fichier « l.csv », ligne 3 : « 2\x00 » n'est pas un nombre."sv},
    {"1\x00;2"sv,
     "erreur Fichier « l.csv » : aucune mesure (deux colonnes de nombres : le temps puis la tension)."sv,
     "erreur Fichier « l.csv », ligne 3 : « 1\x00 » n'est pas un nombre."sv},
    {"1,5;2,5\x0B"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
    {"1,5;2,5\x0C"sv,
     "ok 3ff8000000000000 4004000000000000 3ff8000000000000 4004000000000000"sv,
     "ok fe37e43c8800759c 0000000000000000 3ff8000000000000 4004000000000000"sv},
};

// Each line goes through four files: two positions, each with two line ends. There is one expected
// text per position, not per line end, so a CR must leave no trace: "1;abc" before CR LF still has
// to quote « abc » and give the same line number as before LF.
TEST(LireTexteMesures, EveryAwkwardLineReadsAsBefore) {
    // The entries do not depend on one another, since each reading builds its own file. A new case
    // can go anywhere in the table.
    for (const CasLigne& cas : lignes_attendues)
        for (const char* fin : {"\n", "\r\n"}) {
            // The line end is printed by name, since the raw characters would only break up the
            // failure message. The first character is enough to tell the two apart.
            const char* nom_fin = fin[0] == '\r' ? "CR LF" : "LF";
            // EXPECT rather than ASSERT, so one wrong entry does not hide the following ones. The
            // comparison covers the full length of both texts, so a zero byte quoted in a message
            // is compared too, as is what follows it. PrintToString shows tabs, zero bytes and the
            // like as escapes, without which several lines of the table would look the same in a
            // failure.
            EXPECT_EQ(issue(deux_fois(cas.ligne, fin)), cas.deux_fois) << testing::PrintToString(std::string(cas.ligne)) << ' ' << nom_fin;
            // Checked apart from the file above, as the two can fail separately: when only this
            // one differs, the fault lies in how a line is read once a measurement has come before
            // it.
            EXPECT_EQ(issue(apres_mesure(cas.ligne, fin)), cas.apres_mesure) << testing::PrintToString(std::string(cas.ligne)) << ' ' << nom_fin;
        }
}

// The start of a file: a byte-order mark before decimal-comma measurements, with or without a
// header, a one-column header (which makes "1,5" one number with a decimal comma, hence refused),
// and a file that starts with a measurement.
TEST(LireTexteMesures, TheFirstLinesDecideAsBefore) {
    // Whole files here, since it is their first lines that are tested and the builders above would
    // put the usual header in front. No content holds a zero byte, so plain pointers are enough.
    // "0,5" alone gives time 0 and voltage 5, whereas "1,5" under the header "tension" is a single
    // column and is refused. The same header followed by "1;2" does not prevent two columns. The
    // byte-order mark must not stick to the first cell: without a header, 0,5 has to be read as
    // the first time. Its literal is split before the 0, which the last escape would otherwise
    // take in.
    const std::pair<const char*, const char*> cas[] = {
        {"\xEF\xBB\xBF" "0,5;1,25\n1,5;2,5\n",
         "ok 3fe0000000000000 3ff4000000000000 3ff8000000000000 4004000000000000"},
        {"\xEF\xBB\xBFt (s);u\r\n0,5;1,25\r\n1,5;2,5\r\n",
         "ok 3fe0000000000000 3ff4000000000000 3ff8000000000000 4004000000000000"},
        {"tension\n1,5\n",
         "erreur Fichier « l.csv », ligne 2 : une seule colonne ; il en faut deux, le temps puis la tension."},
        {"tension\n1;2\n1,5;2,5\n", "ok 3ff0000000000000 4000000000000000 3ff8000000000000 4004000000000000"},
        {"t;u\n0,5;1\n1,5;2\n", "ok 3fe0000000000000 3ff0000000000000 3ff8000000000000 4000000000000000"},
        {"0,5\n", "ok 0000000000000000 4014000000000000"},
    };
    // The left side is a std::string, so the comparison is on the characters, not on the addresses
    // of the two literals.
    for (const auto& [contenu, attendu] : cas) EXPECT_EQ(issue(contenu), attendu) << testing::PrintToString(contenu);
}

// Many random numbers of the usual form, each separator with the decimal marks it allows: read
// where they are, they give what strtod gives for the same text with points, and what the general
// road gives when a blank in front of the separator sends each line there.
TEST(LireTexteMesures, RandomUsualLinesGiveWhatTheGeneralRoadGives) {
    // A fixed seed, and plain remainders in place of the standard distributions, whose results may
    // differ from one library to another: the same lines come out on each run and platform, so a
    // failure can be played again. Adding or removing a draw changes all the numbers that come
    // after it.
    std::mt19937_64 hasard(42);
    // Writes one number with the given decimal mark, as text, so that the forms themselves vary
    // and not only the values. The generator is captured by reference: each call goes on from
    // where the last one stopped.
    const auto nombre = [&hasard](char marque) {
        // About one number in four is negative. Zeros can come out with a minus too, and since
        // bits are compared, a lost sign on "-0" would be seen.
        std::string s = hasard() % 4 == 0 ? "-" : "";
        // From 1 to 19 digits. Nineteen nines stay below 2^64, about 1.8e19, but are far above
        // 2^53, from where a double no longer holds each whole number. The draw therefore covers
        // both numbers whose digits fit a double exactly and numbers that must be rounded.
        const int chiffres = int(hasard() % 19) + 1;
        // The number of digits in front of the mark, from 0 to all of them. With the digits 123,
        // position 0 gives ",123", position 1 gives "1,23", and position 3 gives "123" or "123,".
        const int position = int(hasard() % std::uint64_t(chiffres + 1));
        for (int i = 0; i < chiffres; ++i) {
            // The mark goes in before digit i, so at most one is written, and position 0 puts it
            // right after the sign, if there is one.
            if (i == position) s += marque;
            s += char('0' + hasard() % 10);
        }
        // The loop stops before i reaches chiffres, so a mark at the very end is added here, half
        // of the time. Otherwise the number stays whole, without a mark. As there is at least one
        // digit, a mark never stands alone.
        if (position == chiffres && hasard() % 2) s += marque;
        return s;
    };
    // The comma as separator goes only with points: with decimal commas, "1,5,2,5" would be four
    // columns. The other two separators leave the comma free, and the two columns may then use
    // different marks, as in "1.5;2,5".
    const struct {
        char separateur, marque_temps, marque_tension;
    } formes[] = {{';', ',', ','}, {';', '.', ','}, {'\t', ',', ','}, {'\t', ',', '.'}, {',', '.', '.'}};
    // Five forms of 2000 lines make 10000 random lines, each read twice.
    for (const auto& f : formes) {
        for (int i = 0; i < 2000; ++i) {
            // The two numbers are drawn one after the other, in this order, and kept apart from
            // the joined line because strtod needs each of them alone.
            const std::string t = nombre(f.marque_temps), u = nombre(f.marque_tension);
            const std::string ligne = t + f.separateur + u;
            // The blank must not change the value: the table has "1,5 ;2,5" reading the same as
            // "1,5;2,5". With a tab or a comma as separator it must not make an extra column
            // either.
            const std::string ligne_generale = t + ' ' + f.separateur + u;
            // The line comes after a measurement, as a first one would take the general road and
            // the two readings would no longer differ in their road. Each random line has a file
            // to itself, so its two values are the last ones in the result.
            const std::string lu = issue(apres_mesure(ligne, "\n"));
            // This alone does not prove that the line was read, as two equal refusals would also
            // pass. The checks further down settle that.
            EXPECT_EQ(lu, issue(apres_mesure(ligne_generale, "\n"))) << ligne;
            // Takes its text by value, so the replacement leaves the drawn numbers as they were
            // for the failure messages. It is given one number at a time, never the whole line,
            // where a comma could be the separator.
            const auto en_points = [](std::string x) {
                std::replace(x.begin(), x.end(), ',', '.');
                // strtod follows the locale of the program and takes the point as decimal mark in
                // the "C" locale, which the test counts on. The drawn forms, ".5" and "5." among
                // them, are all ones it reads to the end, so the end pointer is not asked for.
                return std::strtod(x.c_str(), nullptr);
            };
            // The two values take 34 characters and the closing zero one more, well within the 60.
            char attendu[60];
            // The same format as in issue(), leading blank included. The two must change together,
            // or the comparison below fails on good readings.
            std::snprintf(attendu, sizeof attendu, " %016llx %016llx",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(en_points(t))),
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(en_points(u))));
            // rfind from position 0 only looks at the start of the text, so this checks that it
            // begins with "ok". It has to be an ASSERT: it ends the test before the cut below is
            // made on a refusal, where the last 34 characters would be a piece of a message.
            ASSERT_EQ(lu.rfind("ok", 0), 0u) << ligne << ": " << lu;
            // Two values of 17 characters each, a blank and 16 digits, make 34. A good result is
            // "ok", then 34 characters for the -1e300 measurement, then 34 for the tested line, 70
            // in all. If the line had been passed over, the cut would fall on fe37e43c8800759c and
            // the comparison would fail.
            EXPECT_EQ(lu.substr(lu.size() - 34), attendu) << ligne;
        }
    }
}

}  // namespace
