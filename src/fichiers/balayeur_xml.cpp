#include "fichiers/balayeur_xml.h"

#include <cstring>

namespace fichiers {

namespace {

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names are taken in ASCII only; one with another character is given up on. A table says which
// bytes may start a name and which may follow, so that a name is walked in one test per byte.
constexpr unsigned char debut_de_nom = 1, suite_de_nom = 2;
struct TableNoms {
    unsigned char classe[256] = {};
    constexpr TableNoms() {
        for (int c = 0; c < 256; ++c) {
            const bool lettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (lettre || c == '_' || c == ':') classe[c] = debut_de_nom | suite_de_nom;
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') classe[c] = suite_de_nom;
        }
    }
};
constexpr TableNoms table_noms;
bool debut_nom(char c) { return table_noms.classe[static_cast<unsigned char>(c)] & debut_de_nom; }
bool suite_nom(char c) { return table_noms.classe[static_cast<unsigned char>(c)] & suite_de_nom; }
// The end of the name starting at `p` (at most `e`).
const char* fin_nom(const char* p, const char* e) {
    while (p < e && suite_nom(*p)) ++p;
    return p;
}

// The characters XML allows in a document.
bool caractere_xml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The well-formed UTF-8 sequence at `p`: its length (0 when there is none) and its code point.
int utf8(const char* p, const char* e, char32_t& c) {
    const auto o = [](char x) { return static_cast<unsigned char>(x); };
    const auto suite = [&](int k) { return p + k < e && (o(p[k]) & 0xC0) == 0x80; };
    const unsigned char c0 = o(p[0]);
    if (c0 < 0xC2) return 0;
    if (c0 < 0xE0) {
        if (!suite(1)) return 0;
        c = char32_t(((c0 & 0x1F) << 6) | (o(p[1]) & 0x3F));
        return 2;
    }
    if (c0 < 0xF0) {
        if (!suite(1) || !suite(2)) return 0;
        c = char32_t(((c0 & 0x0F) << 12) | ((o(p[1]) & 0x3F) << 6) | (o(p[2]) & 0x3F));
        return c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) ? 0 : 3;
    }
    if (c0 < 0xF5) {
        if (!suite(1) || !suite(2) || !suite(3)) return 0;
        c = char32_t(((c0 & 0x07) << 18) | ((o(p[1]) & 0x3F) << 12) | ((o(p[2]) & 0x3F) << 6) | (o(p[3]) & 0x3F));
        return c < 0x10000 || c > 0x10FFFF ? 0 : 4;
    }
    return 0;
}

void ajouter_utf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
}

// The entity at `p` ('&'): the character it stands for and where it ends, or nullptr when it is
// none of the five predefined ones nor a reference to a character XML allows. A reference longer
// than a dozen bytes (leading zeros) is given up on too.
const char* entite(const char* p, const char* e, char32_t& c) {
    const auto* pv = static_cast<const char*>(std::memchr(p, ';', std::size_t(std::min<std::ptrdiff_t>(e - p, 12))));
    if (!pv) return nullptr;
    const std::string_view n(p + 1, std::size_t(pv - p - 1));
    if (n == "amp")
        c = '&';
    else if (n == "lt")
        c = '<';
    else if (n == "gt")
        c = '>';
    else if (n == "quot")
        c = '"';
    else if (n == "apos")
        c = '\'';
    else if (n.size() >= 2 && n[0] == '#') {
        const bool hexa = n[1] == 'x';
        const std::string_view chiffres = n.substr(hexa ? 2 : 1);
        if (chiffres.empty()) return nullptr;
        std::uint32_t v = 0;
        for (const char d : chiffres) {
            int k;
            if (d >= '0' && d <= '9')
                k = d - '0';
            else if (hexa && d >= 'a' && d <= 'f')
                k = d - 'a' + 10;
            else if (hexa && d >= 'A' && d <= 'F')
                k = d - 'A' + 10;
            else
                return nullptr;
            v = v * (hexa ? 16 : 10) + std::uint32_t(k);
            if (v > 0x10FFFF) return nullptr;
        }
        c = char32_t(v);
        if (!caractere_xml(c)) return nullptr;
    } else {
        return nullptr;
    }
    return pv + 1;
}

// Checks the characters of [p, e): text (`attribut` false) or an attribute's value. `simple`
// becomes false when the value is not the bytes themselves.
bool verifier(const char* p, const char* e, bool attribut, bool& simple) {
    for (const char* q = p; q < e;) {
        const auto c = static_cast<unsigned char>(*q);
        if (c >= 0x20 && c < 0x80) {
            if (c == '&') {
                char32_t v;
                q = entite(q, e, v);
                if (!q) return false;
                simple = false;
                continue;
            }
            if (attribut && c == '<') return false;
            if (!attribut && c == ']' && e - q >= 3 && q[1] == ']' && q[2] == '>') return false;
            ++q;
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r') {
            if (attribut || c == '\r') simple = false;
            ++q;
            continue;
        }
        if (c < 0x20) return false;
        char32_t v;
        const int n = utf8(q, e, v);
        if (n == 0 || !caractere_xml(v)) return false;
        q += n;
    }
    return true;
}

// Checks the characters of a comment: any XML character, nothing replaced.
bool verifier_caracteres(const char* p, const char* e) {
    for (const char* q = p; q < e;) {
        const auto c = static_cast<unsigned char>(*q);
        if (c >= 0x20 && c < 0x80) {
            ++q;
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r') {
            ++q;
            continue;
        }
        char32_t v;
        const int n = c < 0x20 ? 0 : utf8(q, e, v);
        if (n == 0 || !caractere_xml(v)) return false;
        q += n;
    }
    return true;
}

// The value of checked text or of an attribute, as XML gives it: entities replaced, a line end
// (CR LF or a lone CR) made LF, and in an attribute every tab or line end made a space.
void decoder(std::string_view brut, bool attribut, std::string& s) {
    const char* q = brut.data();
    const char* const e = q + brut.size();
    while (q < e) {
        const char c = *q;
        if (c == '&') {
            char32_t v = 0;
            q = entite(q, e, v);
            ajouter_utf8(s, v);
            continue;
        }
        if (c == '\r') {
            s += attribut ? ' ' : '\n';
            ++q;
            if (q < e && *q == '\n') ++q;
            continue;
        }
        s += attribut && (c == '\t' || c == '\n') ? ' ' : c;
        ++q;
    }
}

// A qualified name's prefix and local name; false when it has an empty part or two colons.
bool separer(std::string_view nom, std::string_view& prefixe, std::string_view& local) {
    const std::size_t deux_points = nom.find(':');
    if (deux_points == std::string_view::npos) {
        prefixe = {};
        local = nom;
        return true;
    }
    prefixe = nom.substr(0, deux_points);
    local = nom.substr(deux_points + 1);
    return !prefixe.empty() && !local.empty() && local.find(':') == std::string_view::npos;
}

}  // namespace

char* BalayeurXml::place(std::size_t n) {
    if (pos_ > 0) {
        std::memmove(tampon_.data(), tampon_.data() + pos_, taille_ - pos_);
        taille_ -= pos_;
        pos_ = 0;
    }
    if (tampon_.size() < taille_ + n) tampon_.resize(taille_ + n);
    return tampon_.data() + taille_;
}

const BalayeurXml::Attribut* BalayeurXml::attribut(std::string_view nom_qualifie) const {
    for (std::size_t i = 0; i < nombre_attributs_; ++i)
        if (attributs_[i].nom == nom_qualifie) return &attributs_[i];
    return nullptr;
}

void BalayeurXml::ajouter_texte(std::string& sortie) const {
    if (texte_simple_)
        sortie.append(texte_);
    else
        decoder(texte_, false, sortie);
}

void BalayeurXml::valeur(const Attribut& a, std::string& sortie) {
    if (a.simple)
        sortie.append(a.brut);
    else
        decoder(a.brut, true, sortie);
}

BalayeurXml::Jeton BalayeurXml::manque() {
    if (fin_flux_ || taille_ - pos_ > attente_maxi) return abandon();
    return Jeton::Manque;
}

bool BalayeurXml::prefixe_connu(std::string_view prefixe) const {
    for (const auto& [p, niveau] : prefixes_)
        if (p == prefixe) return true;
    return false;
}

BalayeurXml::Jeton BalayeurXml::suivant() {
    if (abandonne_) return Jeton::Abandon;
    if (fin_en_attente_) {
        // The end of an empty element.
        fin_en_attente_ = false;
        --profondeur_;
        noms_.resize(debuts_noms_[std::size_t(profondeur_)]);
        while (!prefixes_.empty() && prefixes_.back().second > profondeur_) prefixes_.pop_back();
        return Jeton::Fin;
    }
    for (;;) {
        const char* const b = tampon_.data();
        const char* p = b + pos_;
        const char* const e = b + taille_;
        if (debut_document_) {
            // A byte-order mark, then perhaps the XML declaration.
            if (e - p < 6 && !fin_flux_) return manque();
            if (e - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
                p += 3;
                pos_ += 3;
            }
            debut_document_ = false;
            if (e - p >= 6 && std::memcmp(p, "<?xml", 5) == 0 && blanc(p[5])) {
                const Jeton j = declaration(p, e);
                if (j != Jeton::Texte) {
                    if (j == Jeton::Manque) debut_document_ = true, pos_ = std::size_t(p - b);
                    return j;
                }
                continue;
            }
        }
        if (p == e) {
            if (!fin_flux_) return manque();
            if (profondeur_ != 0 || !racine_vue_) return abandon();
            return Jeton::FinDocument;
        }
        if (*p != '<') {
            const auto* lt = static_cast<const char*>(std::memchr(p, '<', std::size_t(e - p)));
            if (!lt) {
                if (!fin_flux_) return manque();
                lt = e;
            }
            bool simple = true;
            if (!verifier(p, lt, false, simple)) return abandon();
            pos_ = std::size_t(lt - b);
            if (profondeur_ == 0) {
                // Outside the root element, blanks only.
                for (const char* q = p; q < lt; ++q)
                    if (!blanc(*q)) return abandon();
                continue;
            }
            texte_ = std::string_view(p, std::size_t(lt - p));
            texte_simple_ = simple;
            return Jeton::Texte;
        }
        if (e - p < 2) return manque();
        if (p[1] == '/') return fin(p, e);
        if (p[1] == '?') return abandon();  // a processing instruction
        if (p[1] == '!') {
            const Jeton j = commentaire(p, e);
            if (j != Jeton::Texte) return j;
            continue;
        }
        return debut(p, e);
    }
}

// The XML declaration at `p`: version 1.0, UTF-8 if an encoding is named, standalone or not.
// Texte when read (nothing to give), Manque or Abandon otherwise.
BalayeurXml::Jeton BalayeurXml::declaration(const char* p, const char* e) {
    const char* fin_decl = nullptr;
    for (const char* q = p + 5; q + 1 < e; ++q)
        if (q[0] == '?' && q[1] == '>') {
            fin_decl = q;
            break;
        }
    if (!fin_decl) return manque();
    const char* q = p + 5;
    // One pseudo-attribute: blanks, its name, '=', its quoted value.
    const auto pseudo = [&](std::string_view nom, std::string_view& valeur) {
        const char* r = q;
        if (r == fin_decl || !blanc(*r)) return false;
        while (r < fin_decl && blanc(*r)) ++r;
        if (std::size_t(fin_decl - r) < nom.size() || std::string_view(r, nom.size()) != nom) return false;
        r += nom.size();
        while (r < fin_decl && blanc(*r)) ++r;
        if (r == fin_decl || *r != '=') return false;
        ++r;
        while (r < fin_decl && blanc(*r)) ++r;
        if (r == fin_decl || (*r != '"' && *r != '\'')) return false;
        const char guillemet = *r++;
        const char* debut_valeur = r;
        while (r < fin_decl && *r != guillemet) ++r;
        if (r == fin_decl) return false;
        valeur = std::string_view(debut_valeur, std::size_t(r - debut_valeur));
        q = r + 1;
        return true;
    };
    std::string_view v;
    if (!pseudo("version", v) || v != "1.0") return abandon();
    if (pseudo("encoding", v)) {
        if (v.size() != 5 || !(v[0] == 'u' || v[0] == 'U') || !(v[1] == 't' || v[1] == 'T') ||
            !(v[2] == 'f' || v[2] == 'F') || v.substr(3) != "-8")
            return abandon();
    }
    if (pseudo("standalone", v) && v != "yes" && v != "no") return abandon();
    while (q < fin_decl && blanc(*q)) ++q;
    if (q != fin_decl) return abandon();
    pos_ = std::size_t(fin_decl + 2 - tampon_.data());
    return Jeton::Texte;
}

// A comment at `p` (anything else starting with "<!" is given up on). Texte when read.
BalayeurXml::Jeton BalayeurXml::commentaire(const char* p, const char* e) {
    if (e - p < 4) return manque();
    if (std::memcmp(p, "<!--", 4) != 0) return abandon();
    for (const char* q = p + 4; q < e; ++q) {
        q = static_cast<const char*>(std::memchr(q, '-', std::size_t(e - q)));
        if (!q || e - q < 3) break;
        if (q[1] != '-') continue;
        // "--" only ends a comment.
        if (q[2] != '>' || !verifier_caracteres(p + 4, q)) return abandon();
        pos_ = std::size_t(q + 3 - tampon_.data());
        return Jeton::Texte;
    }
    return manque();
}

BalayeurXml::Jeton BalayeurXml::fin(const char* p, const char* e) {
    const char* const n0 = p + 2;
    const char* q = fin_nom(n0, e);
    if (q == e) return manque();
    const std::string_view nom(n0, std::size_t(q - n0));
    while (q < e && blanc(*q)) ++q;
    if (q == e) return manque();
    if (*q != '>' || profondeur_ == 0) return abandon();
    const std::size_t debut_nom_ouvert = debuts_noms_[std::size_t(profondeur_ - 1)];
    if (nom != std::string_view(noms_).substr(debut_nom_ouvert)) return abandon();
    std::string_view prefixe;
    separer(nom, prefixe, local_);
    --profondeur_;
    noms_.resize(debut_nom_ouvert);
    if (!prefixes_.empty())
        while (!prefixes_.empty() && prefixes_.back().second > profondeur_) prefixes_.pop_back();
    pos_ = std::size_t(q + 1 - tampon_.data());
    return Jeton::Fin;
}

bool BalayeurXml::declarer(const Attribut& a) {
    // "xmlns" (the default namespace) or "xmlns:p".
    if (a.nom.size() == 5) return true;
    const std::string_view prefixe = a.nom.substr(6);
    // Each prefix used is looked up among those in scope: past a few dozen, the complete reader
    // takes the part (and refuses it).
    if (prefixe.empty() || prefixe.find(':') != std::string_view::npos || a.brut.empty() || prefixe == "xml" ||
        prefixe == "xmlns" || prefixes_.size() >= prefixes_maxi)
        return false;
    prefixes_.emplace_back(std::string(prefixe), profondeur_ + 1);
    return true;
}

BalayeurXml::Jeton BalayeurXml::debut(const char* p, const char* e) {
    const char* q = p + 1;
    if (q == e) return manque();
    if (!debut_nom(*q)) return abandon();
    const char* const n0 = q;
    q = fin_nom(q, e);
    if (q == e) return manque();
    const std::string_view qualifie(n0, std::size_t(q - n0));
    // A colon in a name: a prefix, or a namespace declared ("xmlns:p"; "xmlns" has none).
    bool espaces = std::memchr(n0, ':', qualifie.size()) != nullptr;
    nombre_attributs_ = 0;
    bool vide = false;
    for (;;) {
        const char* const avant = q;
        while (q < e && blanc(*q)) ++q;
        if (q == e) return manque();
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == e) return manque();
            if (q[1] != '>') return abandon();
            q += 2;
            vide = true;
            break;
        }
        // An attribute, after at least one blank.
        if (q == avant || !debut_nom(*q)) return abandon();
        const char* const a0 = q;
        q = fin_nom(q, e);
        if (q == e) return manque();
        const std::string_view nom(a0, std::size_t(q - a0));
        if (!espaces && (std::memchr(a0, ':', nom.size()) || nom == "xmlns")) espaces = true;
        while (q < e && blanc(*q)) ++q;
        if (q == e) return manque();
        if (*q != '=') return abandon();
        ++q;
        while (q < e && blanc(*q)) ++q;
        if (q == e) return manque();
        if (*q != '"' && *q != '\'') return abandon();
        const char guillemet = *q++;
        const auto* v1 = static_cast<const char*>(std::memchr(q, guillemet, std::size_t(e - q)));
        if (!v1) return manque();
        bool simple = true;
        if (!verifier(q, v1, true, simple)) return abandon();
        if (nombre_attributs_ == attributs_maxi) return abandon();
        for (std::size_t i = 0; i < nombre_attributs_; ++i)
            if (attributs_[i].nom == nom) return abandon();
        attributs_[nombre_attributs_++] = {nom, std::string_view(q, std::size_t(v1 - q)), simple};
        q = v1 + 1;
    }
    // One root, nested at most profondeur_maxi deep.
    if ((profondeur_ == 0 && racine_vue_) || profondeur_ == profondeur_maxi) return abandon();

    std::string_view prefixe, local = qualifie;
    if (espaces && !espaces_de_nom(qualifie, prefixe, local)) return abandon();

    debuts_noms_[std::size_t(profondeur_)] = std::uint32_t(noms_.size());
    noms_.append(qualifie);
    ++profondeur_;
    racine_vue_ = true;
    local_ = local;
    fin_en_attente_ = vide;
    pos_ = std::size_t(q - tampon_.data());
    return Jeton::Debut;
}

// The namespaces of a start tag whose names hold a colon: the prefixes it declares, then every
// prefix used must be declared. False when they are not well-formed or not taken here.
bool BalayeurXml::espaces_de_nom(std::string_view qualifie, std::string_view& prefixe, std::string_view& local) {
    for (std::size_t i = 0; i < nombre_attributs_; ++i) {
        const std::string_view n = attributs_[i].nom;
        if ((n == "xmlns" || n.substr(0, 6) == "xmlns:") && !declarer(attributs_[i])) return false;
    }
    if (!separer(qualifie, prefixe, local) || (!prefixe.empty() && !prefixe_connu(prefixe))) return false;
    for (std::size_t i = 0; i < nombre_attributs_; ++i) {
        const std::string_view n = attributs_[i].nom;
        std::string_view p_i, l_i;
        if (!separer(n, p_i, l_i)) return false;
        if (p_i.empty() || p_i == "xmlns" || n == "xmlns") continue;
        if (p_i != "xml" && !prefixe_connu(p_i)) return false;
        // Two prefixes may name one namespace: the same local name under two prefixes is left
        // to the complete reader.
        for (std::size_t j = 0; j < i; ++j) {
            std::string_view p_j, l_j;
            separer(attributs_[j].nom, p_j, l_j);
            if (!p_j.empty() && p_j != "xmlns" && l_j == l_i) return false;
        }
    }
    return true;
}

}  // namespace fichiers
