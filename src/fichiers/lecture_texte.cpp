#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>
#include <string>
#include <string_view>

#include "core/lecture_nombre.h"
#include "fichiers/collecteur.h"
#include "fichiers/lecture_mesures.h"
#include "fichiers/mesures_communes.h"

namespace {

// Far above any recording (a day at 0.5 s is 172,800 lines, a few MB), low enough that a wrong
// file chosen by mistake cannot exhaust the memory.
constexpr qint64 taille_maxi = 64LL * 1024 * 1024;

// A measurement line is a few dozen characters; a header a few hundred. A longer line is no
// measurement, and holding it whole is what the limit prevents.
constexpr qsizetype ligne_maxi = 100'000;

// The file is read and decoded in blocks of this size, so that memory does not follow its size.
constexpr qint64 bloc = 1 << 18;

// The fields of one line, without building their list: its first two fields and how many it has
// once blank trailing ones are dropped (`brut`: how many before dropping). Lines are read as UTF-8
// bytes, never decoded: every separator and line end is ASCII, which no multi-byte character holds.
struct Champs {
    std::string_view premiers[2];
    qsizetype nombre = 0, brut = 0;
};

bool contient(std::string_view texte, char c) { return texte.find(c) != std::string_view::npos; }

// Calls `f(champ)` for each field of `ligne` split at `sep`; stops when f returns false.
template <typename F>
void pour_chaque(std::string_view ligne, char sep, F&& f) {
    for (;;) {
        const std::size_t fin = ligne.find(sep);
        if (!f(ligne.substr(0, fin))) return;
        if (fin == std::string_view::npos) return;
        ligne.remove_prefix(fin + 1);
    }
}

// ';' and tab always separate. A comma separates only when it leaves fields without inner blanks
// ("0.5,1.2", "0.5, 1.2"); otherwise it is a decimal comma and blanks separate ("0,5 1,2").
// `virgule_decimale` settles "1,5" when the header says one column.
Champs champs_de(std::string_view ligne, bool virgule_decimale = false) {
    Champs c;
    const auto garder = [&c](std::string_view champ) {
        if (c.brut < 2) c.premiers[c.brut] = champ;
        ++c.brut;
        if (!fichiers::rogner(champ).empty()) c.nombre = c.brut;
        return true;
    };
    char sep = 0;
    if (const std::size_t point_virgule = ligne.find(';'); point_virgule != std::string_view::npos) {
        // The usual line ("12.5;3.04"): its first field is already found.
        garder(ligne.substr(0, point_virgule));
        pour_chaque(ligne.substr(point_virgule + 1), ';', garder);
        return c;
    } else if (contient(ligne, '\t'))
        sep = '\t';
    else if (contient(ligne, ',') && !virgule_decimale) {
        bool propres = true;
        pour_chaque(ligne, ',', [&propres](std::string_view champ) {
            const std::string_view t = fichiers::rogner(champ);
            for (const char* p = t.data(); p < t.data() + t.size() && propres; ++p)
                if (fichiers::blanc_utf8(p, t.data() + t.size())) propres = false;
            return propres;
        });
        if (propres) sep = ',';
    }
    if (sep) {
        pour_chaque(ligne, sep, garder);
        return c;
    }
    const char* const fin = ligne.data() + ligne.size();
    const char* debut = nullptr;
    for (const char* p = ligne.data();;) {
        const int blanc = p == fin ? 1 : fichiers::blanc_utf8(p, fin);
        if (!blanc && !debut) debut = p;
        if (blanc && debut) {
            garder(std::string_view(debut, std::size_t(p - debut)));
            debut = nullptr;
        }
        if (p == fin) break;
        p += blanc ? blanc : 1;
    }
    return c;
}

// The usual measurement line, read in one pass: two numbers of lire_decimal_court()'s form, with a
// point or a comma as the decimal mark, between them a ';' or a tab ("0,5;4,98", "0,5\t4,98"), or a
// comma when neither number has one ("0.5,4.98"). That is the line champs_de() splits into these
// two fields, each of which lire_nombre() reads alike; false for any other line, left to them.
bool ligne_usuelle(std::string_view ligne, double& t, double& u) {
    const char* const debut = ligne.data();
    const char* const fin = debut + ligne.size();
    const char* const sep = lire_decimal_court(debut, fin, t, true);
    if (!sep || sep == fin) return false;
    const bool virgule = *sep == ',';
    if (virgule) {
        // A comma separates only numbers with decimal points ("1,5,2" is three fields).
        if (std::memchr(debut, ',', std::size_t(sep - debut))) return false;
    } else if (*sep != ';' && *sep != '\t') {
        return false;
    }
    return lire_decimal_court(sep + 1, fin, u, !virgule) == fin;
}

// Cuts UTF-8 text into lines (LF, CR LF or a lone CR) as it arrives, and gives each to the
// collector. Only the line being cut is held.
class LecteurLignes {
public:
    explicit LecteurLignes(const QString& nom) : collecteur_(nom, QString()) {}

    // More bytes; false once the file is refused. Lines wholly within `octets` are read where they
    // are; only the unfinished one at the end is copied and kept.
    bool ajouter(std::string_view octets) {
        // Most files end their lines with LF alone: one look for a CR in the whole block spares
        // one on every line.
        const bool cr = std::memchr(octets.data(), '\r', octets.size()) != nullptr;
        for (;;) {
            if (cr_ && !octets.empty()) {
                // A CR ended the last line: an LF right after it belongs to the same line end.
                if (octets.front() == '\n') octets.remove_prefix(1);
                cr_ = false;
            }
            const std::size_t fin = fin_de_ligne(octets, cr);
            if (fin == std::string_view::npos) break;
            bool lue;
            if (tampon_.empty()) {
                lue = ligne(octets.substr(0, fin));
            } else {
                tampon_.append(octets.substr(0, fin));
                lue = ligne(tampon_);
                tampon_.clear();
            }
            if (!lue) return false;
            cr_ = octets[fin] == '\r';
            octets.remove_prefix(fin + 1);
        }
        tampon_.append(octets);
        // The limit counts characters, as a text editor would: UTF-8 bytes outnumber characters
        // only when some are not ASCII, so they are counted only past the limit.
        if (qsizetype(tampon_.size()) > ligne_maxi &&
            fichiers::en_texte(tampon_).size() > ligne_maxi)
            return collecteur_.refuser(numero_ + 1,
                                       QStringLiteral("ligne de plus de %1 caractères ; ce n'est pas un fichier de "
                                                      "mesures.")
                                           .arg(ligne_maxi));
        return true;
    }

    // The end of the text: its last line, then the curve or the message.
    ResultatLecture finir() {
        ResultatLecture resultat;
        if (collecteur_.erreur().isEmpty()) ligne(sans_caractere_coupe(tampon_));
        if (!collecteur_.terminer()) {
            resultat.erreur = collecteur_.erreur();
            return resultat;
        }
        resultat.courbes.push_back(std::move(collecteur_.courbe()));
        return resultat;
    }

private:
    // `texte` without a multi-byte character cut short by the end of the file: like a decoder
    // waiting for the rest of it, the reader does not make it a character.
    static std::string_view sans_caractere_coupe(std::string_view texte) {
        for (std::size_t k = 1; k <= 3 && k <= texte.size(); ++k) {
            const auto c = static_cast<unsigned char>(texte[texte.size() - k]);
            if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
            const std::size_t longueur = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (c >= 0xC2 && c <= 0xF4 && longueur > k) texte.remove_suffix(k);
            break;
        }
        return texte;
    }

    // Where the first line end (LF, or CR when `cr_possible`) is, or npos.
    static std::size_t fin_de_ligne(std::string_view texte, bool cr_possible) {
        const auto* lf = static_cast<const char*>(std::memchr(texte.data(), '\n', texte.size()));
        const std::size_t avant = lf ? std::size_t(lf - texte.data()) : texte.size();
        if (!cr_possible) return lf ? avant : std::string_view::npos;
        const auto* cr = static_cast<const char*>(std::memchr(texte.data(), '\r', avant));
        if (cr) return std::size_t(cr - texte.data());
        return lf ? avant : std::string_view::npos;
    }

    bool ligne(std::string_view texte) {
        ++numero_;
        // The usual line once the measurements have begun ("12.5;3.04", "12,5;3,04"): its two
        // numbers read at once. Anything else, and a time going back, takes the general road,
        // which reads these numbers alike and says what is wrong.
        double t = 0, u = 0;
        if (ligne_usuelle(texte, t, u) && collecteur_.ajouter_mesure(t, u)) return true;
        Champs champs = champs_de(texte);
        if (collecteur_.courbe().temps.empty()) {
            // "1,5" under a one-column header ("tension") is one number with a decimal comma, not
            // the two columns 1 and 5: the header tells how many columns the file has.
            const bool entete = champs.brut > 0 && fichiers::lire_nombre(champs.premiers[0]).genre ==
                                                       fichiers::Champ::Texte;
            if (entete && !fichiers::rogner(texte).empty())
                champs_entete_ = champs.brut;
            else if (!entete && champs_entete_ == 1 && !contient(texte, '.'))
                champs = champs_de(texte, true);
        }
        return collecteur_.ligne(numero_, champs.premiers[0], champs.premiers[1], champs.nombre);
    }

    fichiers::Collecteur collecteur_;
    std::string tampon_;      // the unfinished line
    bool cr_ = false;         // the last line ended with a CR
    long long numero_ = 0;
    qsizetype champs_entete_ = 0;  // fields of the last header line before the data
};

// A spreadsheet's "Unicode text" is UTF-16 with a byte-order mark; everything else is read as
// UTF-8 (which ASCII is), a stray byte only spoiling a header that is skipped anyway. Returns the
// encoding and how many bytes the marks at the start take: a UTF-8 file may carry its mark twice
// (a tool adding one to a text that had it), and the second is no more text than the first.
std::pair<QStringConverter::Encoding, int> encodage(QByteArrayView debut) {
    if (debut.startsWith("\xFF\xFE")) return {QStringConverter::Utf16LE, 2};
    if (debut.startsWith("\xFE\xFF")) return {QStringConverter::Utf16BE, 2};
    if (debut.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF")) return {QStringConverter::Utf8, 6};
    if (debut.startsWith("\xEF\xBB\xBF")) return {QStringConverter::Utf8, 3};
    return {QStringConverter::Utf8, 0};
}

// Hands the reader UTF-8: a UTF-8 file's bytes as they are, a UTF-16 file's decoded and encoded
// again (a block at a time; the decoder keeps a character cut between two blocks).
class EntreeUtf8 {
public:
    explicit EntreeUtf8(QStringConverter::Encoding code) : utf16_(code != QStringConverter::Utf8), decodeur_(code) {}

    bool donner(LecteurLignes& lecteur, QByteArrayView octets) {
        if (!utf16_) return lecteur.ajouter(std::string_view(octets.data(), std::size_t(octets.size())));
        const QByteArray utf8 = QString(decodeur_(octets)).toUtf8();
        return lecteur.ajouter(std::string_view(utf8.data(), std::size_t(utf8.size())));
    }

private:
    bool utf16_;
    QStringDecoder decodeur_;
};

}  // namespace

ResultatLecture lecture_annulee(const QString& nom) {
    ResultatLecture r;
    r.erreur = fichiers::message(nom, QStringLiteral("lecture annulée."));
    r.annulee = true;
    return r;
}

ResultatLecture lire_texte_mesures(const QByteArray& contenu, const QString& nom) {
    ResultatLecture resultat;
    if (QByteArrayView(contenu).trimmed().isEmpty()) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("le fichier est vide."));
        return resultat;
    }
    const auto [code, marque] = encodage(contenu);
    EntreeUtf8 entree(code);
    LecteurLignes lecteur(nom);
    for (qsizetype i = marque; i < contenu.size(); i += bloc)
        if (!entree.donner(lecteur, QByteArrayView(contenu).sliced(i, std::min<qsizetype>(bloc, contenu.size() - i))))
            break;
    return lecteur.finir();
}

ResultatLecture lire_fichier_mesures(const QString& chemin, const SuiviLecture& suivi) {
    ResultatLecture resultat;
    const QFileInfo info(chemin);
    const QString nom = info.fileName();
    // A FIFO or a device would block or never end: only regular files are opened.
    if (info.exists() && info.isDir()) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("c'est un dossier, pas un fichier de mesures."));
        return resultat;
    }
    if (info.exists() && !info.isFile()) {
        resultat.erreur = fichiers::message(
            nom, QStringLiteral("ce n'est pas un fichier ordinaire (tube, périphérique ou prise) ; seul un fichier "
                                "de mesures s'ouvre."));
        return resultat;
    }
    QFile fichier(chemin);
    if (!info.isFile() || !fichier.open(QIODevice::ReadOnly)) {
        resultat.erreur =
            fichiers::message(nom, QStringLiteral("lecture impossible (fichier absent ou accès refusé)."));
        return resultat;
    }
    const qint64 taille = fichier.size();
    if (taille > taille_maxi) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("fichier trop volumineux pour des mesures."));
        return resultat;
    }
    // A workbook is a zip archive, whatever its name says; a file named .xlsx that is not one
    // is refused as a workbook rather than read as text.
    const QByteArray debut = fichier.peek(4);
    const bool archive = debut.startsWith("PK");
    if (archive || nom.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ||
        nom.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive)) {
        fichier.close();
        return lire_classeur_mesures(chemin, suivi);
    }
    const auto [code, marque] = encodage(fichier.peek(6));
    fichier.skip(marque);
    EntreeUtf8 entree(code);
    LecteurLignes lecteur(nom);
    QByteArray octets;
    qint64 lus = marque;
    bool vide = true;
    for (;;) {
        if (suivi.annule()) return lecture_annulee(nom);
        octets.resize(bloc);
        const qint64 n = fichier.read(octets.data(), bloc);
        if (n < 0 || fichier.error() != QFileDevice::NoError) {
            resultat.erreur =
                fichiers::message(nom, QStringLiteral("lecture impossible (%1).").arg(fichier.errorString()));
            return resultat;
        }
        if (n == 0) break;
        lus += n;
        // The size was checked when opening; a file growing meanwhile is held to the same limit.
        if (lus > taille_maxi) {
            resultat.erreur = fichiers::message(nom, QStringLiteral("fichier trop volumineux pour des mesures."));
            return resultat;
        }
        octets.resize(n);
        if (vide && !QByteArrayView(octets).trimmed().isEmpty()) vide = false;
        if (!entree.donner(lecteur, octets)) break;
        suivi.avancer(lus, taille);
    }
    if (vide) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("le fichier est vide."));
        return resultat;
    }
    return lecteur.finir();
}
