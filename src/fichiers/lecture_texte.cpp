#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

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
// once blank trailing ones are dropped (`brut`: how many before dropping).
struct Champs {
    QStringView premiers[2];
    qsizetype nombre = 0, brut = 0;
};

// Calls `f(champ)` for each field of `ligne` split at `sep`; stops when f returns false.
template <typename F>
void pour_chaque(QStringView ligne, char16_t sep, F&& f) {
    qsizetype debut = 0;
    for (;;) {
        const qsizetype fin = ligne.indexOf(sep, debut);
        if (!f(ligne.sliced(debut, (fin < 0 ? ligne.size() : fin) - debut))) return;
        if (fin < 0) return;
        debut = fin + 1;
    }
}

// ';' and tab always separate. A comma separates only when it leaves fields without inner blanks
// ("0.5,1.2", "0.5, 1.2"); otherwise it is a decimal comma and blanks separate ("0,5 1,2").
// `virgule_decimale` settles "1,5" when the header says one column.
Champs champs_de(QStringView ligne, bool virgule_decimale = false) {
    Champs c;
    const auto garder = [&c](QStringView champ) {
        if (c.brut < 2) c.premiers[c.brut] = champ;
        ++c.brut;
        if (!champ.trimmed().isEmpty()) c.nombre = c.brut;
        return true;
    };
    char16_t sep = 0;
    if (ligne.contains(u';'))
        sep = u';';
    else if (ligne.contains(u'\t'))
        sep = u'\t';
    else if (ligne.contains(u',') && !virgule_decimale) {
        bool propres = true;
        pour_chaque(ligne, u',', [&propres](QStringView champ) {
            for (QChar ch : champ.trimmed())
                if (ch.isSpace()) propres = false;
            return propres;
        });
        if (propres) sep = u',';
    }
    if (sep) {
        pour_chaque(ligne, sep, garder);
        return c;
    }
    qsizetype debut = -1;
    for (qsizetype i = 0; i <= ligne.size(); ++i) {
        const bool blanc = i == ligne.size() || ligne[i].isSpace();
        if (!blanc && debut < 0) debut = i;
        if (blanc && debut >= 0) {
            garder(ligne.sliced(debut, i - debut));
            debut = -1;
        }
    }
    return c;
}

// Cuts decoded text into lines (LF, CR LF or a lone CR) as it arrives, and gives each to the
// collector. Only the line being cut is held.
class LecteurLignes {
public:
    explicit LecteurLignes(const QString& nom) : collecteur_(nom, QString()) {}

    // More text; false once the file is refused.
    bool ajouter(QStringView texte) {
        tampon_.append(texte);
        qsizetype debut = 0;
        qsizetype depuis = cherche_;  // the text kept from the last call holds no line end
        for (;;) {
            if (cr_ && debut < tampon_.size()) {
                // A CR ended the last line: an LF right after it belongs to the same line end.
                if (tampon_[debut] == u'\n') ++debut;
                cr_ = false;
            }
            qsizetype fin = std::max(debut, depuis);
            while (fin < tampon_.size() && tampon_[fin] != u'\n' && tampon_[fin] != u'\r') ++fin;
            if (fin == tampon_.size()) break;
            if (!ligne(QStringView(tampon_).sliced(debut, fin - debut))) return false;
            cr_ = tampon_[fin] == u'\r';
            debut = fin + 1;
            depuis = 0;
        }
        tampon_.remove(0, debut);
        cherche_ = tampon_.size();
        if (tampon_.size() > ligne_maxi)
            return collecteur_.refuser(numero_ + 1,
                                       QStringLiteral("ligne de plus de %1 caractères ; ce n'est pas un fichier de "
                                                      "mesures.")
                                           .arg(ligne_maxi));
        return true;
    }

    // The end of the text: its last line, then the curve or the message.
    ResultatLecture finir() {
        ResultatLecture resultat;
        if (collecteur_.erreur().isEmpty()) ligne(tampon_);
        if (!collecteur_.terminer()) {
            resultat.erreur = collecteur_.erreur();
            return resultat;
        }
        resultat.courbes.push_back(std::move(collecteur_.courbe()));
        return resultat;
    }

private:
    bool ligne(QStringView texte) {
        ++numero_;
        Champs champs = champs_de(texte);
        if (collecteur_.courbe().temps.empty()) {
            // "1,5" under a one-column header ("tension") is one number with a decimal comma, not
            // the two columns 1 and 5: the header tells how many columns the file has.
            const bool entete = champs.brut > 0 && fichiers::lire_nombre(champs.premiers[0]).genre ==
                                                       fichiers::Champ::Texte;
            if (entete && !texte.trimmed().isEmpty())
                champs_entete_ = champs.brut;
            else if (!entete && champs_entete_ == 1 && !texte.contains(u'.'))
                champs = champs_de(texte, true);
        }
        return collecteur_.ligne(numero_, champs.premiers[0], champs.premiers[1], champs.nombre);
    }

    fichiers::Collecteur collecteur_;
    QString tampon_;          // the text not yet cut into lines
    qsizetype cherche_ = 0;   // how much of tampon_ holds no line end
    bool cr_ = false;         // the last line ended with a CR
    long long numero_ = 0;
    qsizetype champs_entete_ = 0;  // fields of the last header line before the data
};

// A spreadsheet's "Unicode text" is UTF-16 with a byte-order mark; everything else is read as
// UTF-8 (which ASCII is), a stray byte only spoiling a header that is skipped anyway. Returns the
// decoder and how many bytes the mark takes.
std::pair<QStringConverter::Encoding, int> encodage(const QByteArray& debut) {
    if (debut.startsWith("\xFF\xFE")) return {QStringConverter::Utf16LE, 2};
    if (debut.startsWith("\xFE\xFF")) return {QStringConverter::Utf16BE, 2};
    if (debut.startsWith("\xEF\xBB\xBF")) return {QStringConverter::Utf8, 3};
    return {QStringConverter::Utf8, 0};
}

}  // namespace

ResultatLecture lecture_annulee(const QString& nom) {
    ResultatLecture r;
    r.erreur = fichiers::message(nom, QStringLiteral("lecture annulée."));
    r.annulee = true;
    return r;
}

ResultatLecture lire_texte_mesures(const QByteArray& contenu, const QString& nom) {
    ResultatLecture resultat;
    if (contenu.trimmed().isEmpty()) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("le fichier est vide."));
        return resultat;
    }
    const auto [code, marque] = encodage(contenu.first(std::min<qsizetype>(3, contenu.size())));
    QStringDecoder decodeur(code);
    LecteurLignes lecteur(nom);
    for (qsizetype i = marque; i < contenu.size(); i += bloc) {
        const QString texte = decodeur(QByteArrayView(contenu).sliced(i, std::min<qsizetype>(bloc, contenu.size() - i)));
        if (!lecteur.ajouter(texte)) break;
    }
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
    const auto [code, marque] = encodage(fichier.peek(3));
    fichier.skip(marque);
    QStringDecoder decodeur(code);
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
        if (vide && !octets.trimmed().isEmpty()) vide = false;
        if (!lecteur.ajouter(QString(decodeur(octets)))) break;
        suivi.avancer(lus, taille);
    }
    if (vide) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("le fichier est vide."));
        return resultat;
    }
    return lecteur.finir();
}
