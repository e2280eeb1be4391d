#pragma once
// What Qt's XML reader is given of a workbook's part, so that reading it costs time and memory in
// proportion to its size whatever it holds. QXmlStreamReader checks that an element's attributes
// differ by comparing each with all those before it (the cost grows as the square of their
// number), keeps a comment, a processing instruction, a text or a CDATA section whole in memory
// (twice its size in UTF-16, more while it grows), and applies a document type's declared
// attributes to every element. The guard sits between the inflated bytes and that reader:
//   - it passes the bytes on unchanged, except that a long comment or processing instruction is
//     cut into consecutive ones of at most `morceau` bytes (`<!--a--><!--b-->` for `<!--ab-->`),
//     which reads alike and keeps Qt's own checks of their content;
//   - it refuses a start tag of more than `attributs_maxi` attributes, more than `espaces_maxi`
//     namespace declarations in scope (Qt's reader looks each prefix up among them one by one),
//     a tag, text or CDATA section longer than `longueur_maxi` bytes, and a document type with
//     an internal subset (which no spreadsheet program writes).
// Measurement files are far within these limits, and so is every part the scanner (BalayeurXml)
// takes, so that both ways of reading a workbook still read it alike. The guard follows XML's
// markup only as far as these rules need: once the bytes are malformed, Qt's reader stops at the
// fault and what the guard makes of the rest is never read. UTF-8 or any ASCII-compatible
// encoding. Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fichiers {

class GardeXml {
public:
    static constexpr std::size_t attributs_maxi = 256;
    // Namespace declarations in scope at once (the open elements' and the start tag's). The
    // scanner takes at most 64 prefixes and one default namespace a level, 64 levels deep.
    static constexpr std::size_t espaces_maxi = 128;
    // Elements open at once that the guard follows: Qt's reader stops far sooner (64).
    static constexpr std::size_t profondeur_maxi = 1024;
    static constexpr std::size_t longueur_maxi = std::size_t(4) << 20;
    static constexpr std::size_t morceau = std::size_t(16) << 10;
    // A processing instruction whose target is longer is refused rather than cut (its target
    // would be repeated in each piece).
    static constexpr std::size_t cible_maxi = 256;

    // Appends to `sortie` what Qt's reader is to see of the next `n` bytes. False once refused:
    // `sortie` then ends just before the refused construct's end, refus() says why (in French)
    // and ligne() on which line.
    bool filtrer(const char* octets, std::size_t n, std::string& sortie);

    const char* refus() const { return refus_; }
    long long ligne() const { return ligne_; }

private:
    enum class Etat {
        Texte,        // character data, or between markup
        Ouvrant,      // after '<'
        Bang,         // after "<!": which declaration it is
        Commentaire,  // within "<!--" … "-->"
        CData,        // within "<![CDATA[" … "]]>"
        Doctype,      // within "<!DOCTYPE" … '>'
        Autre,        // any other "<!…>", to its '>'
        Cible,        // a processing instruction's target
        Instruction,  // a processing instruction's data, to "?>"
        Balise,       // a start tag, outside the attribute values
        Valeur,       // an attribute's value, within its quotes
        BaliseFin,    // an end tag
    };

    bool refuser(const char* pourquoi) {
        refus_ = pourquoi;
        return false;
    }

    Etat etat_ = Etat::Texte;
    char precedent_ = 0;        // the byte before the one being read
    char guillemet_ = 0;        // the quote that opened the value or literal being read
    std::size_t longueur_ = 0;  // bytes of the current construct (or piece of it) so far
    std::size_t attributs_ = 0;
    std::size_t retard_ = 0;    // bytes read since a piece was due to end
    int tirets_ = 0;            // '-', '?' or ']' just read, for the end of a comment, PI or CDATA
    std::string debut_;         // after "<!", the bytes that tell the declaration
    std::string cible_;         // the processing instruction's target
    bool declaration_ = false;  // that target is "xml": the declaration, never cut
    // In a start tag: the attribute name being read (its first 6 bytes), whether one may start
    // (after a blank), and whether the last one declares a namespace.
    std::string nom_;
    bool attend_nom_ = false, dans_nom_ = false, xmlns_ = false;
    std::size_t declarations_ = 0;       // the namespaces the start tag declares
    std::vector<std::uint32_t> portee_;  // those of each open element
    std::size_t en_portee_ = 0;          // their sum
    long long ligne_ = 1;
    const char* refus_ = nullptr;
};

}  // namespace fichiers
