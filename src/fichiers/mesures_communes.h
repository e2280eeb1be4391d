#pragma once
// Pieces shared by the text and workbook readers: the number reading and the messages.
// Pure; any thread.

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

namespace fichiers {

// What a field holds once read as a number.
enum class Champ { Nombre, NonFini, Texte };

struct NombreLu {
    Champ genre = Champ::Texte;
    double valeur = 0;
};

// Reads a whole field as a decimal number, point or comma as the decimal mark, with an optional
// sign and exponent; surrounding blanks and double quotes are ignored. Reads exactly (the double
// nearest to the text), so that a number written in the shortest form reads back unchanged.
NombreLu lire_nombre(QStringView champ);
// The same over UTF-8 bytes (a text file read without decoding it).
NombreLu lire_nombre(std::string_view champ);

// Blanks are Unicode's (QChar::isSpace: spaces, tabs, line ends, no-break spaces...), whether
// the text is UTF-16 or UTF-8. In UTF-8, a byte that starts no well-formed sequence is no blank.
// How many bytes the blank at `p` takes (0 when `p` starts no blank); `fin` ends the text.
int blanc_utf8(const char* p, const char* fin);
// `texte` without the blanks at either end.
std::string_view rogner_lent(std::string_view texte);
inline std::string_view rogner(std::string_view texte) {
    // Most fields start and end with a visible ASCII character: nothing to look at then.
    const auto visible = [](char c) { return c > ' ' && c < 0x7F; };
    if (!texte.empty() && visible(texte.front()) && visible(texte.back())) return texte;
    return rogner_lent(texte);
}
inline QStringView rogner(QStringView texte) { return texte.trimmed(); }
// The text of a field for a message or a header's words (bytes as UTF-8, a byte-order mark
// within them kept as the character it is).
inline QString en_texte(QStringView texte) { return texte.toString(); }
QString en_texte(std::string_view texte);

// "Fichier « nom »" + the rest: every message names the file first.
QString message(const QString& nom, const QString& detail);

// "Fichier « nom », ligne N : detail" (or "feuille S, ligne N" for a workbook).
QString message_ligne(const QString& nom, const QString& lieu, long long ligne, const QString& detail);

}  // namespace fichiers
