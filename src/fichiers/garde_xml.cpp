#include "fichiers/garde_xml.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fichiers {

namespace {

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// A byte within a UTF-8 sequence, after its first: a piece never ends before one, so that no
// character is cut (in a malformed sequence of more, it does after a few).
bool suite_utf8(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool commence(std::string_view mot, std::string_view debut) { return mot.substr(0, debut.size()) == debut; }

}  // namespace

bool GardeXml::filtrer(const char* octets, std::size_t n, std::string& sortie) {
    if (refus_) return false;
    sortie.reserve(sortie.size() + n + 64);
    const char* p = octets;
    const char* const e = octets + n;
    // The bytes [copie, p) are still to be appended: they go whole, before a cut and at the end.
    const char* copie = octets;
    const auto refus = [&](const char* pourquoi) {
        sortie.append(copie, std::size_t(p - copie));
        return refuser(pourquoi);
    };
    const auto couper = [&](const char* entre) {
        sortie.append(copie, std::size_t(p - copie));
        sortie += entre;
        copie = p;
    };
    while (p < e) {
        if (etat_ == Etat::Texte) {
            // Most of a part: text runs to the next '<', copied whole.
            const auto* lt = static_cast<const char*>(std::memchr(p, '<', std::size_t(e - p)));
            const char* const fin = lt ? lt : e;
            ligne_ += std::count(p, fin, '\n');
            longueur_ += std::size_t(fin - p);
            if (longueur_ > longueur_maxi) return refus("texte de plus de 4 Mo sans balise");
            p = fin;
            if (!lt) break;
            precedent_ = '<';
            ++p;
            etat_ = Etat::Ouvrant;
            longueur_ = 1;
            continue;
        }
        // Within a comment, a processing instruction's data or an attribute's value, the bytes up
        // to the next one that matters (and within the piece) are passed whole too.
        const char special = etat_ == Etat::Commentaire ? '-'
                             : etat_ == Etat::Valeur    ? guillemet_
                             : etat_ == Etat::Instruction && !declaration_ && !cible_.empty() ? '?'
                                                                                               : 0;
        const std::size_t borne = etat_ == Etat::Valeur ? longueur_maxi : morceau - 1;
        // (After "--" or '?', the next byte may end the construct: it is read alone.)
        if (special && longueur_ < borne && (etat_ == Etat::Valeur || tirets_ == 0)) {
            const std::size_t place = std::min<std::size_t>(std::size_t(e - p), borne - longueur_);
            const auto* s = static_cast<const char*>(std::memchr(p, special, place));
            const char* const fin = s ? s : p + place;
            if (fin > p) {
                ligne_ += std::count(p, fin, '\n');
                longueur_ += std::size_t(fin - p);
                precedent_ = fin[-1];
                tirets_ = 0;
                p = fin;
                continue;
            }
        }
        const char c = *p;
        if (c == '\n') ++ligne_;
        switch (etat_) {
        case Etat::Texte:
            break;
        case Etat::Ouvrant:
            longueur_ = 2;
            if (c == '!') {
                etat_ = Etat::Bang;
                debut_.clear();
            } else if (c == '?') {
                etat_ = Etat::Cible;
                cible_.clear();
            } else if (c == '/') {
                etat_ = Etat::BaliseFin;
            } else {
                etat_ = Etat::Balise;
                attributs_ = declarations_ = 0;
                attend_nom_ = dans_nom_ = xmlns_ = false;
            }
            break;
        case Etat::Bang:
            ++longueur_;
            debut_ += c;
            if (debut_ == "--") {
                etat_ = Etat::Commentaire;
                longueur_ = retard_ = 0;
                tirets_ = 0;
            } else if (debut_ == "[CDATA[") {
                etat_ = Etat::CData;
                longueur_ = 0;
                tirets_ = 0;
            } else if (debut_ == "DOCTYPE") {
                etat_ = Etat::Doctype;
                guillemet_ = 0;
            } else if (!commence("--", debut_) && !commence("[CDATA[", debut_) && !commence("DOCTYPE", debut_)) {
                etat_ = c == '>' ? Etat::Texte : Etat::Autre;
                if (etat_ == Etat::Texte) longueur_ = 0;
            }
            break;
        case Etat::Commentaire:
            // "--" is the comment's end or a fault: a piece never ends after a '-', nor between
            // the CR and LF of one line end.
            if (longueur_ >= morceau) {
                if (precedent_ != '-' && !(precedent_ == '\r' && c == '\n') && (!suite_utf8(c) || retard_ >= 4)) {
                    couper("--><!--");
                    longueur_ = retard_ = 0;
                } else if (++retard_ > longueur_maxi) {
                    return refus("commentaire de plus de 4 Mo sans coupure possible");
                }
            }
            ++longueur_;
            if (c == '>' && tirets_ >= 2) {
                etat_ = Etat::Texte;
                longueur_ = 0;
            }
            tirets_ = c == '-' ? tirets_ + 1 : 0;
            break;
        case Etat::CData:
            // Cutting one could change its text ("]" then "]>" would end it), so it is bounded.
            if (++longueur_ > longueur_maxi) return refus("section CDATA de plus de 4 Mo");
            if (c == '>' && tirets_ >= 2) {
                etat_ = Etat::Texte;
                longueur_ = 0;
            }
            tirets_ = c == ']' ? tirets_ + 1 : 0;
            break;
        case Etat::Doctype:
            if (++longueur_ > longueur_maxi) return refus("déclaration de type de document de plus de 4 Mo");
            if (guillemet_) {
                if (c == guillemet_) guillemet_ = 0;
            } else if (c == '"' || c == '\'') {
                guillemet_ = c;
            } else if (c == '[') {
                // Declared entities and default attributes apply all through the document.
                return refus("définitions de type de document (DTD) refusées");
            } else if (c == '>') {
                etat_ = Etat::Texte;
                longueur_ = 0;
            }
            break;
        case Etat::Autre:
            if (++longueur_ > longueur_maxi) return refus("déclaration de plus de 4 Mo");
            if (c == '>') {
                etat_ = Etat::Texte;
                longueur_ = 0;
            }
            break;
        case Etat::Cible:
            if (blanc(c) || c == '?') {
                declaration_ = cible_.size() == 3 && (cible_[0] | 0x20) == 'x' && (cible_[1] | 0x20) == 'm' &&
                               (cible_[2] | 0x20) == 'l';
                etat_ = Etat::Instruction;
                longueur_ = retard_ = 0;
                tirets_ = c == '?';
            } else {
                cible_ += c;
                if (cible_.size() > cible_maxi)
                    return refus("instruction de traitement au nom de plus de 256 caractères");
            }
            break;
        case Etat::Instruction:
            if (c == '>' && tirets_) {
                etat_ = Etat::Texte;
                longueur_ = 0;
                break;
            }
            // Cut into instructions of the same target, except the XML declaration, which is
            // one (and only bounded). After a '?' the cut still reads alike: "??>" ends the first.
            // A run of blanks holds the cut back; one longer than a tag is refused.
            if (declaration_ || cible_.empty()) {
                if (++longueur_ > longueur_maxi) return refus("déclaration XML de plus de 4 Mo");
            } else {
                if (longueur_ >= morceau) {
                    // Qt's reader drops the blanks that start an instruction's data.
                    if (!(precedent_ == '\r' && c == '\n') && !blanc(c) && (!suite_utf8(c) || retard_ >= 4)) {
                        couper("?><?");
                        sortie += cible_;
                        sortie += ' ';
                        longueur_ = retard_ = 0;
                    } else if (++retard_ > longueur_maxi) {
                        return refus("instruction de traitement de plus de 4 Mo sans coupure possible");
                    }
                }
                ++longueur_;
            }
            tirets_ = c == '?';
            break;
        case Etat::Balise:
            if (++longueur_ > longueur_maxi) return refus("balise de plus de 4 Mo");
            if (c == '"' || c == '\'') {
                // Each attribute's value is quoted: counting quotes counts attributes.
                if (++attributs_ > attributs_maxi) return refus("élément de plus de 256 attributs");
                if (xmlns_) ++declarations_;
                xmlns_ = false;
                guillemet_ = c;
                etat_ = Etat::Valeur;
            } else if (c == '>') {
                // Qt's reader looks a prefix up among all the declarations in scope, one by one.
                if (en_portee_ + declarations_ > espaces_maxi)
                    return refus("plus de 128 espaces de noms déclarés à la fois");
                if (precedent_ != '/') {
                    if (portee_.size() == profondeur_maxi) return refus("éléments imbriqués sur plus de 1024 niveaux");
                    portee_.push_back(declarations_);
                    en_portee_ += declarations_;
                }
                etat_ = Etat::Texte;
                longueur_ = 0;
            } else if (blanc(c) || c == '=') {
                // The end of an attribute's name: "xmlns" or "xmlns:…" declares a namespace.
                if (dans_nom_) xmlns_ = nom_ == "xmlns" || nom_ == "xmlns:";
                dans_nom_ = false;
                attend_nom_ = c != '=';
            } else if (attend_nom_) {
                nom_.assign(1, c);
                dans_nom_ = true;
                attend_nom_ = false;
            } else if (dans_nom_ && nom_.size() < 6) {
                nom_ += c;
            }
            break;
        case Etat::Valeur:
            if (++longueur_ > longueur_maxi) return refus("balise de plus de 4 Mo");
            if (c == guillemet_) etat_ = Etat::Balise;
            break;
        case Etat::BaliseFin:
            if (++longueur_ > longueur_maxi) return refus("balise de plus de 4 Mo");
            if (c == '>') {
                if (!portee_.empty()) {
                    en_portee_ -= portee_.back();
                    portee_.pop_back();
                }
                etat_ = Etat::Texte;
                longueur_ = 0;
            }
            break;
        }
        precedent_ = c;
        ++p;
    }
    sortie.append(copie, std::size_t(p - copie));
    return true;
}

}  // namespace fichiers
