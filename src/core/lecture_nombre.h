#pragma once
// The one parser behind every number Tauvolt reads from text: a field of the Options dialog (and
// the chart reading back the voltage top it kept), a cell or field of a measurement file, a field
// of the instrument's lines, the components typed for the comparison. Each caller keeps its
// own rules around it (blanks, quotes, which kinds it accepts); the digits are read here alone,
// with std::from_chars: exactly (the double nearest to the text), whatever the system locale.
// Pure; any thread.

#include <QStringView>
#include <string_view>

enum class GenreNombre {
    Nombre,     // a finite value
    TropPetit,  // a value too close to zero for a double: `valeur` is the zero it rounds to, sign kept
    NonFini,    // "inf", "infinity", "nan" (any case) or a value beyond the double range
    Texte,      // anything else
};

struct NombreDecimal {
    GenreNombre genre = GenreNombre::Texte;
    double valeur = 0;
};

// Reads the whole of `texte`: an optional sign ('+' or '-'), digits with at most one decimal mark
// and at least one digit, an optional exponent ("1e-3", "2.5E+2"). With `virgule_decimale`, a
// comma is a decimal mark too ("2,5"). No blank, no second sign ("+-2") and no other character.
NombreDecimal lire_decimal(std::string_view texte, bool virgule_decimale = false);

// The usual form alone: an optional '-', at most 19 digits with at most one point, no exponent
// ("12.5", "-0.034"), read as lire_decimal() reads it, to the bit, in a fraction of its time;
// false for any other text, which lire_decimal() may still read.
bool lire_decimal_court(std::string_view texte, double& valeur);

// The same form at the start of [debut, fin), a comma as the decimal mark too with
// `virgule_decimale`, for a reader that splits its line as it reads ("0,5;4,98"): returns where
// the number ends (what follows is the caller's to judge), or nullptr when no number of that form
// starts there, or when it goes on past 19 digits. A number it reads, lire_decimal() reads alike
// once the comma is a point.
const char* lire_decimal_court(const char* debut, const char* fin, double& valeur, bool virgule_decimale);

// The same over UTF-16 text: a character outside ASCII makes it text.
NombreDecimal lire_decimal(QStringView texte, bool virgule_decimale = false);
