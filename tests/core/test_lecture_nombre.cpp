// The number reading shared by the Options dialog, the measurement files and the instrument's
// lines: one table of texts, what each of the three readers makes of them side by side. They
// differ on purpose: a file may write a decimal comma, quote its fields and name infinities
// (refused with their own message); the serial line gives bare fields and nothing else.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/lecture_nombre.h"
#include "fichiers/mesures_communes.h"
#include "instrument/protocole.h"
#include "ui/validation_options.h"

namespace {

using fichiers::Champ;

// What a reader gives: a number (its value), or nothing; files also tell "not finite" from text.
struct Lu {
    Champ genre = Champ::Texte;
    double valeur = 0;
};
constexpr Lu non{};
constexpr Lu infini{Champ::NonFini, 0};
constexpr Lu n(double v) { return {Champ::Nombre, v}; }

struct Cas {
    std::string texte;
    Lu options, fichier, ligne;
};

// Reads the same, whoever reads it.
Cas partout(std::string texte, Lu lu) { return {std::move(texte), lu, lu, lu}; }

const double plus_grand = std::numeric_limits<double>::max();
const double plus_petit = std::numeric_limits<double>::denorm_min();

const Cas cas[] = {
    partout("7", n(7)),
    partout("+2.5", n(2.5)),
    partout("-1", n(-1)),
    partout("-0", n(-0.0)),
    partout(".5", n(0.5)),
    partout("-.5", n(-0.5)),
    partout("5.", n(5)),
    partout("00012", n(12)),
    partout("1e3", n(1000)),
    partout("2.5E-1", n(0.25)),
    partout("-1.5e+2", n(-150)),
    partout("1E+05", n(1e5)),
    partout("0.0000e999999999999", n(0)),
    partout("0e-99999999999999999999", n(0)),
    partout("4.9e-324", n(plus_petit)),
    partout("1.7976931348623157e308", n(plus_grand)),
    // Blanks around the text: the serial line's fields never hold any, and a blank is no digit.
    {" 5", n(5), n(5), non},
    {"\t0.75  ", n(0.75), n(0.75), non},
    {"\xC2\xA0" "2", n(2), n(2), non},  // a no-break space
    // A decimal comma and quotes are a spreadsheet's; only files take them.
    {"2,5", non, n(2.5), non},
    {"-1,5e3", non, n(-1500), non},
    {"\"3.5\"", non, n(3.5), non},
    {"\" 3,5 \"", non, n(3.5), non},
    partout("\"\"", non),
    partout("1,2,3", non),
    // Values beyond a double: too large is not finite, too small is the zero it rounds to,
    // except on the serial line, where either is a garbled field.
    {"1e400", non, infini, non},
    {"-1e400", non, infini, non},
    {"1.8e308", non, infini, non},
    {"1e99999999999999999999", non, infini, non},
    {"1e-400", n(0), n(0), non},
    {"-1e-400", n(-0.0), n(-0.0), non},
    {"2e-324", n(0), n(0), non},
    {"1e-99999999999999999999", n(0), n(0), non},
    {"inf", non, infini, non},
    {"+inf", non, infini, non},
    {"-Infinity", non, infini, non},
    {"nan", non, infini, non},
    // A file's field is at most 64 characters; the other readers take any length.
    partout(std::string("1") + std::string(63, '0'), n(1e63)),
    {std::string("1") + std::string(64, '0'), n(1e64), non, n(1e64)},
    {"0." + std::string(400, '0') + "1", n(0), non, non},
    partout("", non),
    partout("   ", non),
    partout("abc", non),
    partout(".", non),
    partout("-", non),
    partout("+", non),
    partout("1.2.3", non),
    partout("1e", non),
    partout("1e+", non),
    partout("e5", non),
    partout("5 5", non),
    partout("+-5", non),
    partout("-+5", non),
    partout("++5", non),
    partout("--5", non),
    partout("0x10", non),
    partout("1_000", non),
    partout("1.5V", non),
    partout("\xD9\xA1", non),  // a digit of another script
    partout("\xFF" "1", non),  // not UTF-8
};

void verifier(const Lu& lu, const Lu& attendu, const char* lecteur) {
    SCOPED_TRACE(lecteur);
    ASSERT_EQ(lu.genre, attendu.genre);
    if (attendu.genre != Champ::Nombre) return;
    EXPECT_EQ(lu.valeur, attendu.valeur);
    EXPECT_EQ(std::signbit(lu.valeur), std::signbit(attendu.valeur));
}

Lu depuis(const std::optional<double>& v) { return v ? n(*v) : non; }

TEST(LectureNombre, EachReaderKeepsItsOwnRulesOverTheSameTexts) {
    for (const Cas& c : cas) {
        SCOPED_TRACE('"' + c.texte + '"');
        const QString texte = QString::fromUtf8(c.texte);
        verifier(depuis(lire_nombre(texte)), c.options, "Options");
        const fichiers::NombreLu f = fichiers::lire_nombre(texte);
        verifier({f.genre, f.valeur}, c.fichier, "file");
        verifier(depuis(lire_nombre(QByteArrayView(c.texte.data(), qsizetype(c.texte.size())))), c.ligne,
                 "serial line");
    }
}

// Short decimals, the bulk of every file, take a quicker road than std::from_chars: it must land
// on the same double, to the last bit, whatever the digits and the point's place.
TEST(LectureNombre, ShortDecimalsGiveTheDoubleFromCharsGives) {
    std::mt19937_64 alea(27);
    for (int i = 0; i < 200'000; ++i) {
        const int chiffres = 1 + int(alea() % 19);
        std::string texte;
        for (int k = 0; k < chiffres; ++k) texte += char('0' + alea() % 10);
        texte.insert(alea() % (texte.size() + 1), ".");
        if (texte == ".") continue;
        if (alea() % 2) texte.insert(0, "-");
        double attendu = 0;
        std::from_chars(texte.data(), texte.data() + texte.size(), attendu);
        const NombreDecimal lu = lire_decimal(texte);
        ASSERT_EQ(lu.genre, GenreNombre::Nombre) << texte;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(lu.valeur), std::bit_cast<std::uint64_t>(attendu)) << texte;
    }
}

// The quick road alone, on the forms at its edges: what it takes is the double strtod gives, to
// the last bit; what it leaves (a '+', an exponent, a comma, 2^53 passed, 20 characters) goes
// to the general reader.
TEST(LectureNombre, TheShortFormIsReadAsStrtodReadsItOrLeftAlone) {
    const struct {
        const char* texte;
        bool pris;
    } cas[] = {
        {"0.5", true}, {"-0.034", true}, {"-0", true}, {"-0.0", true}, {"5.", true}, {".5", true}, {"-.5", true},
        {"0.30000000000000004", false}, {"9007199254740992", true}, {"9007199254740993", false},
        {"900719925474099.3", false}, {"0.1234567890123456", true}, {"1234567890123456789", false},
        {"0000000000000000001", true}, {"00000000000000000001", false}, {"", false}, {".", false}, {"-", false},
        {"+1", false}, {"1e5", false}, {"1,5", false}, {"1.2.3", false}, {"--1", false}, {" 1", false},
        {"1 ", false}, {"0x10", false},
    };
    for (const auto& c : cas) {
        double v = 42;
        EXPECT_EQ(lire_decimal_court(c.texte, v), c.pris) << c.texte;
        if (c.pris) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(std::strtod(c.texte, nullptr)))
                << c.texte;
        }
    }
}

// The same form at the start of a line: where it stops, which mark it takes, and what it leaves
// (a number that goes on past 19 digits is no short number, wherever it ends).
TEST(LectureNombre, TheShortFormAtTheStartOfALineStopsWhereItEnds) {
    const struct {
        const char* texte;
        bool virgule;
        int fin;  // characters read, -1: none
        double valeur;
    } cas[] = {
        {"0,5;4,98", true, 3, 0.5},      {"0,5;4,98", false, 1, 0.0},  {"-12.5\t3", true, 5, -12.5},
        {"1.5,2.5", true, 3, 1.5},       {"1,5,6", true, 3, 1.5},      {"5,", true, 2, 5.0},
        {",5;1", true, 2, 0.5},          {"-,;1", true, -1, 0},        {";1", true, -1, 0},
        {"1e5;1", true, 1, 1.0},         {"+1;2", true, -1, 0},        {"12345678901234567890;1", true, -1, 0},
        {"123456789012345678,9;1", true, -1, 0}, {"0,123456789012345678", true, -1, 0},
        {"0,1234567890123456;1", true, 18, 0.1234567890123456},
    };
    for (const auto& c : cas) {
        const std::string_view t(c.texte);
        double v = 42;
        const char* fin = lire_decimal_court(t.data(), t.data() + t.size(), v, c.virgule);
        EXPECT_EQ(fin ? int(fin - t.data()) : -1, c.fin) << c.texte;
        if (fin) {
            EXPECT_EQ(v, c.valeur) << c.texte;
        }
    }
}

}  // namespace
