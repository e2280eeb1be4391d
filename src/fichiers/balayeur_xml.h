#pragma once
// A pull reader for the XML that spreadsheet programs write (a workbook's sheets and shared
// strings), over UTF-8 bytes fed a block at a time, without allocating per element or per text.
// It is strict rather than complete: it takes well-formed UTF-8 XML made of elements, attributes,
// text with the predefined and numeric entities, comments and an XML declaration, checks what
// makes such a document well-formed (matching tags, one root, attribute syntax and uniqueness,
// declared namespace prefixes, valid characters and entities), and gives up on anything else (a
// DOCTYPE, CDATA, a processing instruction, another encoding, a name outside ASCII, a malformed or
// truncated document, nesting deeper than `profondeur_maxi`, more than `attributs_maxi`
// attributes on an element or `prefixes_maxi` prefixes in scope). Giving up says nothing about the
// document: the caller then reads it with a complete XML reader. Pure; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fichiers {

class BalayeurXml {
public:
    enum class Jeton {
        Debut,        // a start tag (also for an empty element, whose Fin follows)
        Fin,          // an end tag
        Texte,        // character data within the root element
        Manque,       // the bytes end within a token: add more with place() and ajoute()
        FinDocument,  // the document ended, well-formed
        Abandon,      // given up (malformed, truncated, or outside what this reader takes)
    };

    struct Attribut {
        std::string_view nom;   // as written, prefix included ("r", "x14ac:dyDescent")
        std::string_view brut;  // between the quotes, entities and line ends not replaced
        bool simple = true;     // brut is the value: no entity, tab, line end
    };

    static constexpr int profondeur_maxi = 64;
    static constexpr std::size_t attributs_maxi = 32;
    // Namespace prefixes declared in scope at once.
    static constexpr std::size_t prefixes_maxi = 64;
    // An unfinished token held longer than this (a text or tag of a megabyte) is given up on,
    // so that the bytes kept stay bounded.
    static constexpr std::size_t attente_maxi = std::size_t(1) << 20;

    // Where to write up to `n` more bytes; ajoute(k) then says how many were written. The views
    // given by the last token are invalid afterwards.
    char* place(std::size_t n);
    void ajoute(std::size_t k) { taille_ += k; }
    // No more bytes will come.
    void terminer() { fin_flux_ = true; }

    Jeton suivant();

    // After Debut or Fin: the element's local name (without its prefix). After Debut, the depth
    // counts the element (the root is 1); after Fin, it no longer does.
    std::string_view nom() const { return local_; }
    int profondeur() const { return profondeur_; }
    // After Debut: the attribute of that qualified name, or nullptr.
    const Attribut* attribut(std::string_view nom_qualifie) const;
    // After Texte: the text as written (entities not replaced) and whether it is its own value.
    std::string_view texte_brut() const { return texte_; }
    bool texte_simple() const { return texte_simple_; }
    // After Texte: appends the text's value to `sortie` (entities replaced, line ends made LF).
    void ajouter_texte(std::string& sortie) const;
    // An attribute's value as XML gives it (entities replaced, blanks and line ends made spaces).
    static void valeur(const Attribut& a, std::string& sortie);

private:
    Jeton abandon() {
        abandonne_ = true;
        return Jeton::Abandon;
    }
    Jeton manque();
    Jeton debut(const char* p, const char* e);
    Jeton fin(const char* p, const char* e);
    Jeton declaration(const char* p, const char* e);
    Jeton commentaire(const char* p, const char* e);
    bool declarer(const Attribut& a);
    bool espaces_de_nom(std::string_view qualifie, std::string_view& prefixe, std::string_view& local);
    bool prefixe_connu(std::string_view prefixe) const;

    std::string tampon_;
    std::size_t pos_ = 0, taille_ = 0;  // the bytes [pos_, taille_) of tampon_ are still to read
    bool fin_flux_ = false, abandonne_ = false, racine_vue_ = false, debut_document_ = true;
    bool fin_en_attente_ = false;  // an empty element: its Fin comes next

    int profondeur_ = 0;
    std::string noms_;  // the open elements' qualified names, end to end
    std::array<std::uint32_t, profondeur_maxi + 1> debuts_noms_{};
    // The namespace prefixes declared, with the depth of the element declaring them.
    std::vector<std::pair<std::string, int>> prefixes_;

    std::string_view local_, texte_;
    bool texte_simple_ = true;
    std::array<Attribut, attributs_maxi> attributs_;
    std::size_t nombre_attributs_ = 0;
};

}  // namespace fichiers
