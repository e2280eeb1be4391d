// The workbook reader: minizip opens the zip archive, and the parts that matter are read: the
// workbook's sheet list and its relationships with QXmlStreamReader, the shared strings and the
// sheets with BalayeurXml, a scanner that reads them without allocating per cell. The scanner
// takes only what it knows to be well-formed; on anything else, and on any refusal, the whole
// workbook is read again with QXmlStreamReader for every part, so that what is refused and the
// message saying why come from one reader. Qt's reader is given each part through GardeXml, which
// keeps its time and memory in proportion to the part's size. Styles, drawings and charts are
// never opened.
// minizip is the zip library libxlsxwriter itself links: a second copy of its symbols in the
// program (QuaZip bundles one) would take the place of the one the workbook export calls.
#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "fichiers/balayeur_xml.h"
#include "fichiers/collecteur.h"
#include "fichiers/garde_xml.h"
#include "fichiers/lecture_classeur_voies.h"
#include "fichiers/lecture_mesures.h"
#include "fichiers/mesures_communes.h"

namespace {

// An uncompressed part above this is no measurement sheet; the cap also defuses zip bombs.
constexpr qint64 taille_partie_maxi = 64LL * 1024 * 1024;

// What the reader keeps is bounded too, whatever the parts hold: the parts are read as a stream,
// never whole, and these limits stop what would grow with a hostile file. A spreadsheet's own
// limits are 1,048,576 rows, 16,384 columns and 32,767 characters in a cell; a measurement
// workbook nests elements a handful deep and holds a few sheets and few texts.
constexpr int profondeur_maxi = 64;
constexpr long long ligne_maxi = 1'048'576;
constexpr int colonne_maxi = 16'384;
constexpr qsizetype texte_maxi = 32'767;
constexpr std::size_t feuilles_maxi = 10'000;
constexpr std::size_t chaines_maxi = 1'000'000;
// A workbook holds a few dozen parts; each entry of the archive's directory costs a seek and a read.
constexpr ZPOS64_T parties_maxi = 10'000;

// Tauvolt's own sheets: the times in column B and the voltages in column C from row 7.
constexpr int colonne_temps = 2, colonne_tensions = 3, premiere_ligne = 7;

// minizip reads the archive through a QFile, so that any path the file dialog gives opens,
// whatever its characters and the system's 8-bit encoding. minizip reads a directory entry or a
// part's header a few bytes at a time and seeks before most reads: a 64 kB window over the file
// serves those from memory, so that opening a workbook costs a handful of system calls, not
// thousands.
struct FluxZip {
    static constexpr qint64 fenetre = 65536;

    explicit FluxZip(QFile& f) : fichier(f) {}

    QFile& fichier;
    qint64 position = 0;  // where minizip reads next
    qint64 debut = 0;     // the file offset of tampon's first byte
    QByteArray tampon;    // the bytes [debut, debut + tampon.size()) of the file

    qint64 lire(char* donnees, qint64 taille) {
        qint64 lus = 0;
        while (lus < taille) {
            if (position >= debut && position < debut + tampon.size()) {
                const qint64 n = std::min(taille - lus, debut + tampon.size() - position);
                std::memcpy(donnees + lus, tampon.constData() + (position - debut), std::size_t(n));
                lus += n;
                position += n;
                continue;
            }
            if (!fichier.seek(position)) break;
            if (taille - lus >= fenetre) {
                // A large read (a part's compressed bytes) goes straight to its destination.
                const qint64 n = fichier.read(donnees + lus, taille - lus);
                if (n <= 0) break;
                lus += n;
                position += n;
                continue;
            }
            tampon.resize(fenetre);
            const qint64 n = fichier.read(tampon.data(), fenetre);
            tampon.resize(std::max<qint64>(n, 0));
            debut = position;
            if (n <= 0) break;
        }
        return lus;
    }
};

voidpf ouvrir_zip(voidpf flux, const void*, int) {
    auto* f = static_cast<FluxZip*>(flux);
    // Unbuffered: the window above is the only buffer.
    return f->fichier.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? f : nullptr;
}
uLong lire_zip(voidpf, voidpf flux, void* tampon, uLong taille) {
    return uLong(static_cast<FluxZip*>(flux)->lire(static_cast<char*>(tampon), qint64(taille)));
}
uLong ecrire_zip(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T position_zip(voidpf, voidpf flux) { return ZPOS64_T(static_cast<FluxZip*>(flux)->position); }
long placer_zip(voidpf, voidpf flux, ZPOS64_T decalage, int origine) {
    auto* f = static_cast<FluxZip*>(flux);
    qint64 position = qint64(decalage);
    if (origine == ZLIB_FILEFUNC_SEEK_CUR)
        position += f->position;
    else if (origine == ZLIB_FILEFUNC_SEEK_END)
        position += f->fichier.size();
    if (position < 0) return -1;
    f->position = position;
    return 0;
}
int fermer_zip(voidpf, voidpf flux) {
    static_cast<FluxZip*>(flux)->fichier.close();
    return 0;
}
int erreur_zip(voidpf, voidpf flux) {
    return static_cast<FluxZip*>(flux)->fichier.error() == QFileDevice::NoError ? 0 : 1;
}

struct Feuille {
    QString nom, partie;  // the sheet's name and its part in the archive ("xl/worksheets/sheet1.xml")
};

// One part of the archive as a stream the XML reader pulls from, inflated 64 kB at a time and
// passed through the guard (GardeXml), so that Qt's reader spends time and memory in proportion
// to the part's size. It stops (as an early end) on a damaged part, on a part larger than the
// cap, on a cancel request and where the guard refuses; `probleme` then says which. The guard's
// refusal is told only once Qt's reader has read every byte before it: a fault it meets sooner
// is the one reported.
class PartieZip : public QIODevice {
public:
    enum class Probleme { Aucun, Illisible, TropGrande, Annulee, Refusee };

    PartieZip(unzFile zip, QFile& fichier, const SuiviLecture& suivi) : zip_(zip), fichier_(fichier), suivi_(suivi) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartieZip() override {
        if (ouverte_) unzCloseCurrentFile(zip_);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return fin_ && rendus_ == filtres_.size(); }
    Probleme probleme = Probleme::Aucun;
    // After Refusee: why (French) and on which line.
    const char* refus() const { return garde_.refus(); }
    long long ligne_refus() const { return garde_.ligne(); }

    // Opens the part the archive is positioned on.
    bool ouvrir() {
        ouverte_ = unzOpenCurrentFile(zip_) == UNZ_OK;
        return ouverte_;
    }
    // Closes the part once read: false when its checksum is wrong.
    bool fermer() {
        if (!ouverte_) return false;
        ouverte_ = false;
        return unzCloseCurrentFile(zip_) == UNZ_OK;
    }

protected:
    qint64 readData(char* donnees, qint64 maxi) override {
        while (rendus_ == filtres_.size()) {
            if (fin_) return -1;
            if (refusee_) return arreter(Probleme::Refusee);
            if (suivi_.annule()) return arreter(Probleme::Annulee);
            brut_.resize(bloc);
            const int n = unzReadCurrentFile(zip_, brut_.data(), unsigned(bloc));
            if (n < 0) return arreter(Probleme::Illisible);
            if (n == 0) {
                fin_ = true;
                return -1;
            }
            lus_ += n;
            if (lus_ > taille_partie_maxi) return arreter(Probleme::TropGrande);
            filtres_.clear();
            rendus_ = 0;
            refusee_ = !garde_.filtrer(brut_.data(), std::size_t(n), filtres_);
            suivi_.avancer(fichier_.pos(), fichier_.size());
        }
        const qint64 k = std::min<qint64>(maxi, qint64(filtres_.size() - rendus_));
        std::memcpy(donnees, filtres_.data() + rendus_, std::size_t(k));
        rendus_ += std::size_t(k);
        return k;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr std::size_t bloc = 65536;

    qint64 arreter(Probleme p) {
        probleme = p;
        fin_ = true;
        filtres_.clear();
        rendus_ = 0;
        return -1;
    }

    unzFile zip_;
    QFile& fichier_;
    const SuiviLecture& suivi_;
    bool ouverte_ = false, fin_ = false, refusee_ = false;
    qint64 lus_ = 0;
    fichiers::GardeXml garde_;
    std::string brut_, filtres_;  // the block inflated; what the guard made of it
    std::size_t rendus_ = 0;      // the bytes of filtres_ already given to the reader
};

// The XML reader over a part, with the nesting depth bounded: QXmlStreamReader keeps every open
// element, so a part of a million unclosed elements would otherwise hold a million of them.
class Xml {
public:
    explicit Xml(PartieZip& partie) : r(&partie) {}
    QXmlStreamReader r;

    QXmlStreamReader::TokenType suivant() {
        const auto jeton = r.readNext();
        if (jeton == QXmlStreamReader::StartElement && ++profondeur_ > profondeur_maxi)
            r.raiseError(QStringLiteral("éléments imbriqués sur plus de %1 niveaux").arg(profondeur_maxi));
        else if (jeton == QXmlStreamReader::EndElement)
            --profondeur_;
        return jeton;
    }
    bool fini() { return r.atEnd() || r.hasError(); }
    int profondeur() const { return profondeur_; }

    // Skips the element just started, with whatever it holds.
    void sauter() {
        const int niveau = profondeur_;
        while (!fini() && profondeur_ >= niveau) suivant();
    }

    // The text of the element just started (its character data, nested elements skipped), at
    // most a cell's worth.
    QString texte() {
        QString t;
        texte(t);
        return t;
    }
    // The same into `t`, whose memory is reused from one cell to the next.
    void texte(QString& t) {
        t.resize(0);
        const int niveau = profondeur_;
        while (!fini()) {
            const auto jeton = suivant();
            if (profondeur_ < niveau) break;
            if (jeton == QXmlStreamReader::Characters && profondeur_ == niveau) {
                if (t.size() + r.text().size() > texte_maxi) {
                    r.raiseError(QStringLiteral("texte de plus de %1 caractères dans une cellule").arg(texte_maxi));
                    break;
                }
                t += r.text();
            }
        }
    }

    // The text of an <si> or <is> element just started: its <t> runs joined, phonetic guides
    // (<rPh>) left out.
    QString texte_riche() {
        QString joint;
        const int niveau = profondeur_;
        while (!fini()) {
            const auto jeton = suivant();
            if (profondeur_ < niveau) break;
            if (jeton != QXmlStreamReader::StartElement) continue;
            if (r.name() == u"rPh") {
                sauter();
            } else if (r.name() == u"t") {
                const QString run = texte();
                if (joint.size() + run.size() > texte_maxi) {
                    r.raiseError(QStringLiteral("texte de plus de %1 caractères dans une cellule").arg(texte_maxi));
                    break;
                }
                joint += run;
            }
        }
        return joint;
    }

private:
    int profondeur_ = 0;
};

// The shared strings, packed: one buffer and where each string starts, so that a million empty
// strings cost 4 MB rather than the tens of bytes of a string each. Qt's reader keeps them in
// UTF-16 (QString, QStringView), the scanner in UTF-8 (std::string, std::string_view).
template <typename Texte, typename Vue>
class ChainesTassees {
public:
    void ajouter(Vue s) {
        debuts_.push_back(quint32(texte_.size()));
        texte_.append(s);
    }
    std::size_t size() const { return debuts_.size(); }
    Vue operator[](std::size_t i) const {
        const std::size_t debut = debuts_[i];
        const std::size_t fin = i + 1 < debuts_.size() ? std::size_t(debuts_[i + 1]) : std::size_t(texte_.size());
        return Vue(texte_.data() + debut, static_cast<typename Vue::size_type>(fin - debut));
    }

private:
    Texte texte_;  // at most a part's size, well within 32 bits
    std::vector<quint32> debuts_;
};
using Chaines = ChainesTassees<QString, QStringView>;
using Chaines8 = ChainesTassees<std::string, std::string_view>;

// A whole number as QString::toLongLong reads it: digits alone are read here, anything else
// (a sign, blanks, more digits than 18) by Qt itself.
bool entier(std::string_view texte, long long& n) {
    if (!texte.empty() && texte.size() <= 18) {
        long long v = 0;
        std::size_t i = 0;
        for (; i < texte.size() && texte[i] >= '0' && texte[i] <= '9'; ++i) v = v * 10 + (texte[i] - '0');
        if (i == texte.size()) {
            n = v;
            return true;
        }
    }
    bool ok = false;
    n = QString::fromUtf8(texte.data(), qsizetype(texte.size())).toLongLong(&ok);
    return ok;
}

// The French for what went wrong in a part's XML (Qt's own texts are English).
QString erreur_xml_francais(const QXmlStreamReader& xml) {
    switch (xml.error()) {
    case QXmlStreamReader::CustomError:
        return xml.errorString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("document XML inachevé");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("élément XML inattendu");
    case QXmlStreamReader::NotWellFormedError:
    default:
        return QStringLiteral("XML mal formé");
    }
}

// Whether a file says it is an OpenDocument spreadsheet before its archive is read, so that one
// cut short or missing its content is refused as one: by its name, or by the entry "mimetype" such
// a file starts with, stored as it is.
bool annonce_ods(const QString& chemin) {
    if (chemin.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive) ||
        chemin.endsWith(QStringLiteral(".ots"), Qt::CaseInsensitive))
        return true;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray debut = f.read(1024);
    // A local file header: 30 bytes, the name's and the extra field's lengths at 26 and 28.
    if (debut.size() < 30 || !debut.startsWith("PK\x03\x04")) return false;
    const auto u16 = [&](int i) { return int(uchar(debut[i])) | int(uchar(debut[i + 1])) << 8; };
    const QByteArrayView entree = QByteArrayView(debut).sliced(30);
    return u16(26) == 8 && entree.startsWith("mimetype") && entree.size() >= 8 + u16(28) &&
           entree.sliced(8 + u16(28)).startsWith("application/vnd.oasis.opendocument.spreadsheet");
}

class Classeur {
public:
    // `balayeur`: the shared strings and the sheets are read with the scanner.
    Classeur(const QString& chemin, const SuiviLecture& suivi, bool balayeur)
        : fichier_(chemin),
          nom_(QFileInfo(chemin).fileName()),
          suivi_(suivi),
          balayeur_(balayeur),
          annonce_ods_(annonce_ods(chemin)) {}
    ~Classeur() {
        if (zip_) unzClose(zip_);
    }
    Classeur(const Classeur&) = delete;
    Classeur& operator=(const Classeur&) = delete;

    ResultatLecture lire();
    // Whether the scanner read a part: a refusal then is to be read again with Qt's reader.
    bool balaye() const { return balaye_; }
    // Whether the scanner left a part to Qt's reader (the result then holds nothing).
    bool repli() const { return repli_; }

private:
    // How a part read by the scanner ended: read whole, to be read again by Qt's reader
    // (missing, damaged, too large, not taken by the scanner, or refused), or cancelled.
    enum class Issue { Lue, Repli, Annulee };
    // Reads part `partie` with the scanner, giving each token to `jeton(balayeur, jeton)`, which
    // returns false to refuse.
    template <typename F>
    Issue balayer_partie(const QString& partie, bool obligatoire, F&& jeton);
    bool balayer_chaines();
    template <typename F>
    bool balayer_cellules(const Feuille& feuille, F&& cellule);
    bool fin_balayage(Issue issue) {
        if (issue == Issue::Annulee) annulee_ = true;
        if (issue == Issue::Repli) repli_ = true;
        return issue == Issue::Lue;
    }

    // Reads part `partie` with `lire(xml)`, which walks the XML; false (with the message) when the
    // part is missing though `obligatoire`, damaged, too large, or refused by `lire`.
    template <typename F>
    bool lire_partie(const QString& partie, bool obligatoire, F&& lire);
    bool lire_feuilles(std::vector<Feuille>& feuilles);
    bool lire_chaines();
    // Walks a sheet's cells in order: `cellule(ligne, colonne, valeur)` (a QStringView, valid
    // during the call) for each cell holding
    // something; false to stop.
    template <typename F>
    bool lire_cellules(const Feuille& feuille, F&& cellule);
    // The same over the first sheet of an OpenDocument spreadsheet (content.xml).
    template <typename F>
    bool lire_cellules_ods(F&& cellule);
    bool echec(const QString& detail) {
        if (erreur_.isEmpty()) erreur_ = fichiers::message(nom_, detail);
        return false;
    }
    // "classeur endommagé (…)", naming an OpenDocument spreadsheet as such.
    QString endommage(const QString& detail) const {
        return (ods_ ? QStringLiteral("classeur LibreOffice (.ods) endommagé (%1).")
                     : QStringLiteral("classeur endommagé (%1)."))
            .arg(detail);
    }

    QFile fichier_;
    FluxZip flux_{fichier_};
    unzFile zip_ = nullptr;  // reads fichier_ through flux_
    QString nom_, erreur_;
    const SuiviLecture& suivi_;
    bool annulee_ = false;
    bool ods_ = false;   // an OpenDocument spreadsheet (.ods) rather than an Excel workbook
    QString nom_table_;  // the name of an .ods file's first sheet, once read
    Chaines chaines_;    // the shared strings, by index
    QString valeur_;     // the cell being read: one buffer for them all
    const bool balayeur_;
    const bool annonce_ods_;  // the file's name or first entry says it is an OpenDocument spreadsheet
    bool balaye_ = false, repli_ = false;
    Chaines8 chaines8_;                         // the shared strings, as the scanner reads them
    std::string valeur8_, autre8_, attribut8_;  // the scanner's buffers, reused from cell to cell
};

template <typename F>
Classeur::Issue Classeur::balayer_partie(const QString& partie, bool obligatoire, F&& jeton) {
    if (unzLocateFile(zip_, partie.toUtf8().constData(), 2) != UNZ_OK) return obligatoire ? Issue::Repli : Issue::Lue;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return Issue::Repli;
    balaye_ = true;
    fichiers::BalayeurXml balayeur;
    constexpr unsigned bloc = 1 << 17;
    qint64 lus = 0;
    Issue issue = Issue::Lue;
    for (;;) {
        const auto j = balayeur.suivant();
        if (j == fichiers::BalayeurXml::Jeton::Manque) {
            if (suivi_.annule()) {
                issue = Issue::Annulee;
                break;
            }
            const int n = unzReadCurrentFile(zip_, balayeur.place(bloc), bloc);
            lus += n;
            if (n < 0 || lus > taille_partie_maxi) {
                issue = Issue::Repli;
                break;
            }
            if (n == 0) balayeur.terminer();
            balayeur.ajoute(std::size_t(n));
            suivi_.avancer(fichier_.pos(), fichier_.size());
            continue;
        }
        if (j == fichiers::BalayeurXml::Jeton::FinDocument) break;
        if (j == fichiers::BalayeurXml::Jeton::Abandon || !jeton(balayeur, j)) {
            issue = Issue::Repli;
            break;
        }
    }
    // The checksum is checked when the part is closed, once read whole.
    if (unzCloseCurrentFile(zip_) != UNZ_OK && issue == Issue::Lue) issue = Issue::Repli;
    return issue;
}

// The text an element holds itself, what it nests left out: opened at the element's depth,
// then fed the tokens within it; it closes itself at the element's end. False when the text
// grows past a cell's.
class TexteDirect {
public:
    using Jeton = fichiers::BalayeurXml::Jeton;
    void ouvrir(int niveau) {
        niveau_ = niveau;
        saut_ = 0;
    }
    bool ouvert() const { return niveau_ != 0; }
    bool jeton(const fichiers::BalayeurXml& x, Jeton j, std::string& s) {
        const int d = x.profondeur();
        if (saut_) {
            if (j == Jeton::Fin && d < saut_) saut_ = 0;
        } else if (j == Jeton::Fin && d < niveau_) {
            niveau_ = 0;
        } else if (j == Jeton::Texte && d == niveau_) {
            // Bytes are counted, never fewer than the characters, so that nothing Qt's reader
            // refuses is taken.
            x.ajouter_texte(s);
            return qsizetype(s.size()) <= texte_maxi;
        } else if (j == Jeton::Debut) {
            saut_ = d;
        }
        return true;
    }

private:
    int niveau_ = 0, saut_ = 0;
};

// Gathers the text of a shared string (<si>) or an inline string (<is>) as Xml::texte_riche()
// does: its <t> runs joined, phonetic guides (<rPh>) left out. Fed the tokens within the
// element; false when the text grows past a cell's.
class TexteRiche {
public:
    using Jeton = fichiers::BalayeurXml::Jeton;
    void commencer(std::string& s) {
        s.clear();
        t_.ouvrir(0);
        saut_ = 0;
    }
    bool jeton(const fichiers::BalayeurXml& x, Jeton j, std::string& s) {
        const int d = x.profondeur();
        if (saut_) {
            if (j == Jeton::Fin && d < saut_) saut_ = 0;
        } else if (t_.ouvert()) {
            return t_.jeton(x, j, s);
        } else if (j == Jeton::Debut) {
            if (x.nom() == "rPh")
                saut_ = d;
            else if (x.nom() == "t")
                t_.ouvrir(d);
        }
        return true;
    }

private:
    TexteDirect t_;
    int saut_ = 0;
};

bool Classeur::balayer_chaines() {
    using Jeton = fichiers::BalayeurXml::Jeton;
    int niveau_si = 0;
    TexteRiche riche;
    return fin_balayage(
        balayer_partie(QStringLiteral("xl/sharedStrings.xml"), false, [&](fichiers::BalayeurXml& x, Jeton j) {
            if (niveau_si == 0) {
                if (j == Jeton::Debut && x.nom() == "si") {
                    if (chaines8_.size() >= chaines_maxi) return false;
                    niveau_si = x.profondeur();
                    riche.commencer(valeur8_);
                }
                return true;
            }
            if (j == Jeton::Fin && x.profondeur() < niveau_si) {
                niveau_si = 0;
                chaines8_.ajouter(valeur8_);
                return true;
            }
            return riche.jeton(x, j, valeur8_);
        }));
}

template <typename F>
bool Classeur::lire_partie(const QString& partie, bool obligatoire, F&& lire) {
    // Case 2: names compared without regard to case, as spreadsheet programs do.
    if (unzLocateFile(zip_, partie.toUtf8().constData(), 2) != UNZ_OK) {
        if (!obligatoire) return true;
        return echec((ods_ ? QStringLiteral("classeur LibreOffice (.ods) incomplet (partie %1 absente).")
                           : QStringLiteral("ce n'est pas un classeur Excel (partie %1 absente)."))
                         .arg(partie));
    }
    PartieZip flux(zip_, fichier_, suivi_);
    if (!flux.ouvrir()) return echec(endommage(QStringLiteral("%1 illisible").arg(partie)));
    Xml xml(flux);
    const bool ok = lire(xml);
    switch (flux.probleme) {
    case PartieZip::Probleme::Annulee:
        annulee_ = true;
        return false;
    case PartieZip::Probleme::TropGrande:
        return echec(QStringLiteral("classeur trop volumineux pour des mesures."));
    case PartieZip::Probleme::Illisible:
        return echec(endommage(QStringLiteral("%1 illisible").arg(partie)));
    case PartieZip::Probleme::Refusee:
        return echec((ods_ ? QStringLiteral("classeur LibreOffice (.ods) trop complexe pour des mesures (%1, ligne %2 : %3).")
                           : QStringLiteral("classeur trop complexe pour des mesures (%1, ligne %2 : %3)."))
                         .arg(partie)
                         .arg(flux.ligne_refus())
                         .arg(QString::fromUtf8(flux.refus())));
    case PartieZip::Probleme::Aucun:
        break;
    }
    if (xml.r.hasError())
        return echec(endommage(
            QStringLiteral("%1, ligne %2 : %3").arg(partie).arg(xml.r.lineNumber()).arg(erreur_xml_francais(xml.r))));
    if (!ok) return false;
    // The checksum is checked when the part is closed: a damaged part is refused there. A part
    // left before its end (a refusal) has nothing more to check.
    if (!flux.fermer()) return echec(endommage(QStringLiteral("%1 corrompu").arg(partie)));
    return true;
}

// The relationship id of a <sheet>: r:id in transitional files, the same local name under the
// strict namespace otherwise.
QString id_relation(const QXmlStreamAttributes& attributs) {
    for (const QXmlStreamAttribute& a : attributs)
        if (a.name() == u"id" && !a.namespaceUri().isEmpty()) return a.value().toString();
    return {};
}

bool Classeur::lire_feuilles(std::vector<Feuille>& feuilles) {
    std::vector<std::pair<QString, QString>> noms_ids;
    const auto trop = [this] {
        return echec(QStringLiteral("classeur trop complexe (plus de %1 feuilles).").arg(feuilles_maxi));
    };
    if (!lire_partie(QStringLiteral("xl/workbook.xml"), true, [&](Xml& xml) {
            while (!xml.fini()) {
                if (xml.suivant() == QXmlStreamReader::StartElement && xml.r.name() == u"sheet") {
                    if (noms_ids.size() >= feuilles_maxi) return trop();
                    noms_ids.emplace_back(xml.r.attributes().value(QStringLiteral("name")).left(100).toString(),
                                          id_relation(xml.r.attributes()).left(100));
                }
            }
            return true;
        }))
        return false;

    QHash<QString, QString> cibles;
    if (!lire_partie(QStringLiteral("xl/_rels/workbook.xml.rels"), true, [&](Xml& xml) {
            while (!xml.fini()) {
                if (xml.suivant() == QXmlStreamReader::StartElement && xml.r.name() == u"Relationship") {
                    if (std::size_t(cibles.size()) >= feuilles_maxi) return trop();
                    cibles.insert(xml.r.attributes().value(QStringLiteral("Id")).left(100).toString(),
                                  xml.r.attributes().value(QStringLiteral("Target")).left(1000).toString());
                }
            }
            return true;
        }))
        return false;

    for (const auto& [nom, id] : noms_ids) {
        const QString cible = cibles.value(id);
        if (cible.isEmpty()) continue;
        // Targets are relative to xl/, or absolute within the archive.
        const QString partie = cible.startsWith(u'/') ? cible.mid(1) : QDir::cleanPath(QStringLiteral("xl/") + cible);
        feuilles.push_back({nom, partie});
    }
    if (feuilles.empty()) return echec(QStringLiteral("le classeur ne contient aucune feuille."));
    return true;
}

bool Classeur::lire_chaines() {
    return lire_partie(QStringLiteral("xl/sharedStrings.xml"), false, [this](Xml& xml) {
        while (!xml.fini()) {
            if (xml.suivant() == QXmlStreamReader::StartElement && xml.r.name() == u"si") {
                if (chaines_.size() >= chaines_maxi)
                    return echec(
                        QStringLiteral("classeur trop complexe (plus de %1 textes partagés).").arg(chaines_maxi));
                chaines_.ajouter(xml.texte_riche());
            }
        }
        return true;
    });
}

bool lettre_ascii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "B7" -> column 2, row 7; false when the reference is not of that form or beyond a sheet's limits.
bool lire_reference(QStringView ref, int& colonne, long long& ligne) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && i < 3 && ref[i].unicode() < 0x80 && ref[i].isLetter())
        c = c * 26 + (ref[i++].toUpper().unicode() - u'A' + 1);
    if (i == 0 || i == ref.size() || c > colonne_maxi) return false;
    bool ok = false;
    const long long l = ref.sliced(i).toLongLong(&ok);
    if (!ok || l < 1 || l > ligne_maxi) return false;
    colonne = c;
    ligne = l;
    return true;
}

// The same over UTF-8: the usual references ("B7") read here, any other by lire_reference().
bool lire_reference(std::string_view ref, int& colonne, long long& ligne) {
    std::size_t i = 0;
    int c = 0;
    while (i < ref.size() && i < 3 && lettre_ascii(ref[i])) c = c * 26 + ((ref[i++] & ~0x20) - 'A' + 1);
    std::size_t j = i;
    long long l = 0;
    while (j < ref.size() && j - i < 18 && ref[j] >= '0' && ref[j] <= '9') l = l * 10 + (ref[j++] - '0');
    if (i == 0 || j == i || j != ref.size())
        return lire_reference(QString::fromUtf8(ref.data(), qsizetype(ref.size())), colonne, ligne);
    if (c > colonne_maxi || l < 1 || l > ligne_maxi) return false;
    colonne = c;
    ligne = l;
    return true;
}

template <typename F>
bool Classeur::balayer_cellules(const Feuille& feuille, F&& cellule) {
    using Jeton = fichiers::BalayeurXml::Jeton;
    long long ligne = 0;
    int colonne = 0;
    // The cell being read: its depth (0 outside a cell), its type, which child is being read
    // (<v>, <is>, or one skipped from depth `saut`).
    int niveau_c = 0, saut = 0;
    TexteDirect v;
    bool riche_en_cours = false;
    char type = 0;
    TexteRiche riche;
    std::string& valeur = valeur8_;
    // An attribute's value, replaced into attribut8_ when it is not its bytes.
    const auto valeur_de = [this](const fichiers::BalayeurXml::Attribut* a) -> std::string_view {
        if (!a) return {};
        if (a->simple) return a->brut;
        attribut8_.clear();
        fichiers::BalayeurXml::valeur(*a, attribut8_);
        return attribut8_;
    };
    // The end of a cell: its value to `cellule` when it holds something.
    const auto rendre = [&] {
        std::string_view vue = valeur;
        if (type == 's') {
            long long index = 0;
            if (!entier(valeur, index) || index < 0 || std::size_t(index) >= chaines8_.size()) return false;
            vue = chaines8_[std::size_t(index)];
        } else if (type == 'e' || type == 'b') {
            // An error value (#DIV/0!) or a boolean is text here, never a measurement.
            autre8_.assign(valeur);
            if (autre8_.empty())
                autre8_ += type;
            else
                autre8_.append(" (").append(1, type).append(")");
            vue = autre8_;
        }
        return fichiers::rogner(vue).empty() || cellule(ligne, colonne, vue);
    };
    return fin_balayage(balayer_partie(feuille.partie, true, [&](fichiers::BalayeurXml& x, Jeton j) {
        const int d = x.profondeur();
        if (niveau_c == 0) {
            if (j != Jeton::Debut) return true;
            if (x.nom() == "row") {
                // Rows and cells may leave out their reference: they then follow the previous one.
                long long r = 0;
                const std::string_view texte_r = valeur_de(x.attribut("r"));
                const bool ok = x.attribut("r") && entier(texte_r, r);
                if (ok && (r < 1 || r > ligne_maxi)) return false;
                if (!ok && ligne >= ligne_maxi) return false;
                ligne = ok ? r : ligne + 1;
                colonne = 0;
            } else if (x.nom() == "c") {
                const std::string_view ref = valeur_de(x.attribut("r"));
                if (!ref.empty()) {
                    if (!lire_reference(ref, colonne, ligne)) return false;
                } else {
                    if (colonne >= colonne_maxi) return false;
                    ++colonne;
                }
                const std::string_view t = valeur_de(x.attribut("t"));
                type = t == "s" ? 's' : t == "e" ? 'e' : t == "b" ? 'b' : 0;
                valeur.clear();
                niveau_c = d;
                v.ouvrir(0);
                saut = 0;
                riche_en_cours = false;
            }
            return true;
        }
        if (j == Jeton::Fin && d < niveau_c) {
            niveau_c = 0;
            return rendre();
        }
        if (saut) {
            if (j == Jeton::Fin && d < saut) saut = 0;
        } else if (v.ouvert()) {
            // <v>: its own text, what it nests left out.
            return v.jeton(x, j, valeur);
        } else if (riche_en_cours) {
            if (j == Jeton::Fin && d <= niveau_c)
                riche_en_cours = false;
            else
                return riche.jeton(x, j, valeur);
        } else if (j == Jeton::Debut) {
            if (x.nom() == "v") {
                valeur.clear();
                v.ouvrir(d);
            } else if (x.nom() == "is") {
                riche.commencer(valeur);
                riche_en_cours = true;
            } else {
                saut = d;  // formulas and extensions
            }
        }
        return true;
    }));
}

template <typename F>
bool Classeur::lire_cellules(const Feuille& feuille, F&& cellule) {
    if (ods_) return lire_cellules_ods(cellule);
    if (balayeur_) return balayer_cellules(feuille, cellule);
    const QString lieu = QStringLiteral("feuille %1").arg(feuille.nom);
    const auto hors_limites = [&](long long l) {
        erreur_ = fichiers::message_ligne(
            nom_, lieu, l, QStringLiteral("au-delà de la dernière ligne d'une feuille (%1).").arg(ligne_maxi));
        return false;
    };
    return lire_partie(feuille.partie, true, [&](Xml& xml) {
        long long ligne = 0;
        int colonne = 0;
        while (!xml.fini()) {
            if (xml.suivant() != QXmlStreamReader::StartElement) continue;
            if (xml.r.name() == u"row") {
                // Rows and cells may leave out their reference: they then follow the previous one.
                bool ok = false;
                const long long r = xml.r.attributes().value(QStringLiteral("r")).toLongLong(&ok);
                if (ok && (r < 1 || r > ligne_maxi)) return hors_limites(r);
                if (!ok && ligne >= ligne_maxi) return hors_limites(ligne_maxi + 1);
                ligne = ok ? r : ligne + 1;
                colonne = 0;
            } else if (xml.r.name() == u"c") {
                const QXmlStreamAttributes attributs = xml.r.attributes();
                const QStringView ref = attributs.value(QStringLiteral("r"));
                if (!ref.isEmpty() && !lire_reference(ref, colonne, ligne))
                    return echec(QStringLiteral("classeur endommagé (%1, ligne %2 : référence de cellule « %3 » "
                                                "invalide ou hors des limites d'une feuille).")
                                     .arg(feuille.partie)
                                     .arg(xml.r.lineNumber())
                                     .arg(ref.left(20)));
                if (ref.isEmpty()) {
                    if (colonne >= colonne_maxi)
                        return echec(QStringLiteral("classeur endommagé (%1, ligne %2 : plus de %3 colonnes).")
                                         .arg(feuille.partie)
                                         .arg(xml.r.lineNumber())
                                         .arg(colonne_maxi));
                    ++colonne;
                }
                // The cell's type: a shared text, an error value, a boolean, or anything else.
                const QStringView t = attributs.value(QStringLiteral("t"));
                const char16_t type = t == u"s" ? u's' : t == u"e" ? u'e' : t == u"b" ? u'b' : 0;
                QString& valeur = valeur_;
                valeur.resize(0);
                const int niveau = xml.profondeur();
                while (!xml.fini()) {
                    const auto jeton = xml.suivant();
                    if (xml.profondeur() < niveau) break;
                    if (jeton != QXmlStreamReader::StartElement) continue;
                    if (xml.r.name() == u"v")
                        xml.texte(valeur);
                    else if (xml.r.name() == u"is")
                        valeur = xml.texte_riche();
                    else
                        xml.sauter();  // formulas and extensions
                }
                if (xml.r.hasError()) return false;
                QStringView vue = valeur;
                if (type == u's') {
                    bool ok = false;
                    const long long index = valeur.toLongLong(&ok);
                    if (!ok || index < 0 || std::size_t(index) >= chaines_.size())
                        return echec(QStringLiteral("classeur endommagé (texte partagé %1 absent).").arg(valeur.left(20)));
                    vue = chaines_[std::size_t(index)];
                } else if (type == u'e' || type == u'b') {
                    // An error value (#DIV/0!) or a boolean is text here, never a measurement.
                    const QString nom_type(QChar{type});
                    valeur = valeur.isEmpty() ? nom_type : QStringLiteral("%1 (%2)").arg(valeur, nom_type);
                    vue = valeur;
                }
                if (!vue.trimmed().isEmpty() && !cellule(ligne, colonne, vue)) return false;
            }
        }
        return true;
    });
}

// A repetition count of an .ods row or cell ("table:number-rows-repeated") into `n`: 1 when
// absent, else a whole number from 1 on. A count beyond `maxi` (a sheet's size and one), however
// many its digits, is read as `maxi`, so that any count past the sheet meets its limit alike.
// False, with `n` the count as written, for anything else.
bool repetition(const QXmlStreamAttributes& attributs, QStringView nom, long long maxi, long long& n,
                QStringView& ecrit) {
    n = 1;
    for (const QXmlStreamAttribute& a : attributs)
        if (a.name() == nom) {
            ecrit = a.value();
            QStringView v = ecrit.trimmed();
            if (v.startsWith(u'+')) v = v.sliced(1);
            long long x = 0;
            for (const QChar c : v) {
                if (c < u'0' || c > u'9') return false;
                x = std::min(maxi, x * 10 + (c.unicode() - u'0'));
            }
            if (x < 1) return false;
            n = x;
            return true;
        }
    return true;
}

QStringView attribut(const QXmlStreamAttributes& attributs, QStringView nom) {
    for (const QXmlStreamAttribute& a : attributs)
        if (a.name() == nom) return a.value();
    return {};
}

// An OpenDocument spreadsheet keeps its sheets in content.xml: rows (table:table-row) of cells
// (table:table-cell), a number's value in office:value, a text in text:p paragraphs, and runs of
// equal rows or cells written once with a repetition count. Only the first sheet is read; a run
// of equal cells gives its first two columns, which is all the two first filled columns can need.
template <typename F>
bool Classeur::lire_cellules_ods(F&& cellule) {
    // Runs of a row holding values cost one call per row and cell: bounded, whatever the counts.
    constexpr long long appels_maxi = 20'000'000;
    long long appels = 0;
    const auto hors_limites = [&](long long l) {
        erreur_ = fichiers::message_ligne(
            nom_, QStringLiteral("feuille %1").arg(nom_table_), l,
            QStringLiteral("au-delà de la dernière ligne d'une feuille (%1).").arg(ligne_maxi));
        return false;
    };
    const auto repetition_invalide = [&](const Xml& xml, QStringView ecrit) {
        return echec(endommage(QStringLiteral("content.xml, ligne %1 : nombre de répétitions « %2 » invalide")
                                   .arg(xml.r.lineNumber())
                                   .arg(ecrit.left(20))));
    };
    return lire_partie(QStringLiteral("content.xml"), true, [&](Xml& xml) {
        bool dans_table = false;
        long long ligne = 0;
        std::vector<std::pair<int, QString>> valeurs;  // the filled cells of the row being read
        while (!xml.fini()) {
            const auto jeton = xml.suivant();
            if (jeton == QXmlStreamReader::EndElement && dans_table && xml.r.name() == u"table") return true;
            if (jeton != QXmlStreamReader::StartElement) continue;
            if (xml.r.name() == u"table") {
                if (!dans_table) nom_table_ = attribut(xml.r.attributes(), u"name").left(100).toString();
                dans_table = true;
                continue;
            }
            if (!dans_table || xml.r.name() != u"table-row") continue;
            long long lignes = 1;
            QStringView ecrit;
            if (!repetition(xml.r.attributes(), u"number-rows-repeated", ligne_maxi + 1, lignes, ecrit))
                return repetition_invalide(xml, ecrit);
            valeurs.clear();
            int colonne = 0;
            const int niveau = xml.profondeur();
            while (!xml.fini()) {
                const auto j = xml.suivant();
                if (xml.profondeur() < niveau) break;
                if (j != QXmlStreamReader::StartElement) continue;
                if (xml.r.name() != u"table-cell" && xml.r.name() != u"covered-table-cell") {
                    xml.sauter();
                    continue;
                }
                const QXmlStreamAttributes a = xml.r.attributes();
                long long colonnes = 1;
                if (!repetition(a, u"number-columns-repeated", colonne_maxi + 1, colonnes, ecrit))
                    return repetition_invalide(xml, ecrit);
                const QStringView type = attribut(a, u"value-type");
                QString valeur;
                if (type == u"float" || type == u"percentage" || type == u"currency")
                    valeur = attribut(a, u"value").left(64).toString();
                // The cell's text: its paragraphs, whatever the value type (a date, a boolean, an
                // error are text here, never a measurement).
                QString texte;
                const int niveau_cellule = xml.profondeur();
                while (!xml.fini()) {
                    const auto k = xml.suivant();
                    if (xml.profondeur() < niveau_cellule) break;
                    if (k == QXmlStreamReader::Characters) {
                        if (texte.size() + xml.r.text().size() > texte_maxi) {
                            xml.r.raiseError(
                                QStringLiteral("texte de plus de %1 caractères dans une cellule").arg(texte_maxi));
                            break;
                        }
                        texte += xml.r.text();
                    } else if (k == QXmlStreamReader::StartElement && xml.r.name() == u"s") {
                        texte += u' ';
                    }
                }
                if (xml.r.hasError()) return false;
                if (valeur.isEmpty()) valeur = texte;
                if (!valeur.trimmed().isEmpty()) {
                    if (colonne + 1 > colonne_maxi)
                        return echec(endommage(QStringLiteral("content.xml, ligne %1 : plus de %2 colonnes")
                                                   .arg(xml.r.lineNumber())
                                                   .arg(colonne_maxi)));
                    for (long long c = 0; c < std::min<long long>(colonnes, 2) && colonne + 1 + c <= colonne_maxi; ++c)
                        valeurs.emplace_back(int(colonne + 1 + c), valeur);
                }
                colonne = int(std::min<long long>(colonne + colonnes, colonne_maxi + 1));
            }
            if (xml.r.hasError()) return false;
            if (!valeurs.empty()) {
                for (long long r = 1; r <= lignes; ++r) {
                    if (ligne + r > ligne_maxi) return hors_limites(ligne + r);
                    for (const auto& [c, v] : valeurs) {
                        // Up to appels_maxi calls from one row: a cancel request is seen within.
                        if ((appels & 0xFFFF) == 0 && suivi_.annule()) {
                            annulee_ = true;
                            return false;
                        }
                        if (++appels > appels_maxi)
                            return echec(QStringLiteral("classeur trop complexe (plus de %1 cellules remplies).")
                                             .arg(appels_maxi));
                        if (!cellule(ligne + r, c, v)) return false;
                    }
                }
            }
            ligne = std::min(ligne + lignes, ligne_maxi);
        }
        if (!dans_table) return echec(QStringLiteral("le classeur ne contient aucune feuille."));
        return true;
    });
}

ResultatLecture Classeur::lire() {
    ResultatLecture resultat;
    const auto echoue = [&] {
        if (annulee_) return lecture_annulee(nom_);
        resultat.erreur = erreur_;
        resultat.courbes.clear();
        return resultat;
    };
    zlib_filefunc64_def fonctions{ouvrir_zip, lire_zip,   ecrire_zip, position_zip,
                                  placer_zip, fermer_zip, erreur_zip, &flux_};
    const QString tronquee = annonce_ods_
                                 ? QStringLiteral("archive illisible ou tronquée ; ce n'est pas un classeur LibreOffice "
                                                  "(.ods) valide.")
                                 : QStringLiteral("archive illisible ou tronquée ; ce n'est pas un classeur Excel (.xlsx) "
                                                  "valide.");
    zip_ = unzOpen2_64("", &fonctions);
    if (!zip_) {
        echec(tronquee);
        return echoue();
    }
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(zip_, &info) == UNZ_OK && info.number_entry > parties_maxi) {
        echec(QStringLiteral("archive de plus de %1 parties ; ce n'est pas un classeur de mesures.").arg(parties_maxi));
        return echoue();
    }
    // Walking the whole directory catches an archive cut short, whose end record may still be found.
    int etat = unzGoToFirstFile(zip_);
    ZPOS64_T vues = 0;
    while (etat == UNZ_OK && ++vues <= parties_maxi) etat = unzGoToNextFile(zip_);
    if (etat != UNZ_END_OF_LIST_OF_FILE) {
        echec(tronquee);
        return echoue();
    }
    std::vector<Feuille> feuilles;
    // An OpenDocument spreadsheet (LibreOffice's own format) has its sheets in content.xml; one
    // that says it is one and lacks it is refused as such.
    ods_ = unzLocateFile(zip_, "xl/workbook.xml", 2) != UNZ_OK &&
           (annonce_ods_ || unzLocateFile(zip_, "content.xml", 2) == UNZ_OK);
    if (ods_)
        feuilles.push_back({QString(), QStringLiteral("content.xml")});
    else if (!lire_feuilles(feuilles) || !(balayeur_ ? balayer_chaines() : lire_chaines()))
        return echoue();
    // Tauvolt's sheets go back into the curves they came from; any other workbook gives its first
    // sheet, read like a two-column text from its first two filled columns.
    std::vector<std::pair<Feuille, int>> choisies;
    for (int numero : {1, 2})
        for (const Feuille& f : feuilles)
            if (f.nom == QStringLiteral("Courbe_%1").arg(numero)) {
                choisies.emplace_back(f, numero);
                break;
            }
    if (choisies.empty()) choisies.emplace_back(feuilles.front(), 0);

    for (const auto& [feuille, numero] : choisies) {
        int c1 = colonne_temps, c2 = colonne_tensions;
        long long debut = premiere_ligne;
        if (numero == 0) {
            // A first pass finds the two first filled columns, so that the second can hand the
            // rows over one by one instead of keeping the sheet.
            c1 = c2 = colonne_maxi + 1;
            const bool lue = lire_cellules(feuille, [&](long long, int c, auto) {
                if (c < c1) {
                    c2 = c1;
                    c1 = c;
                } else if (c > c1 && c < c2) {
                    c2 = c;
                }
                return true;
            });
            if (!lue) return echoue();
            if (c1 > colonne_maxi) c1 = 1;
            if (c2 > colonne_maxi) c2 = c1 + 1;
            debut = 1;
        }
        const QString lieu = QStringLiteral("feuille %1").arg(ods_ ? nom_table_ : feuille.nom);
        fichiers::Collecteur collecteur(nom_, lieu, numero > 0);
        long long courante = 0;  // the row being gathered
        // Its cells in the two columns (their memory reused row after row): UTF-16 from Qt's
        // reader, UTF-8 from the scanner.
        QString a, b;
        std::string a8, b8;
        const bool utf8 = balayeur_ && !ods_;
        const auto rendre = [&] {
            return courante < debut || (utf8 ? collecteur.ligne(courante, std::string_view(a8), std::string_view(b8))
                                             : collecteur.ligne(courante, a, b));
        };
        const bool lue = lire_cellules(feuille, [&](long long l, int c, auto valeur) {
            if (l != courante) {
                // Rows come in order in a sheet; a row met again would be read out of its place.
                if (l < courante) {
                    collecteur.refuser(l, QStringLiteral("lignes dans le désordre ; classeur endommagé."));
                    return false;
                }
                if (!rendre()) return false;
                courante = l;
                a.resize(0);
                b.resize(0);
                a8.clear();
                b8.clear();
            }
            if constexpr (std::is_same_v<decltype(valeur), std::string_view>) {
                if (c == c1) a8.assign(valeur);
                if (c == c2) b8.assign(valeur);
            } else {
                if (c == c1) {
                    a.resize(0);
                    a += valeur;
                }
                if (c == c2) {
                    b.resize(0);
                    b += valeur;
                }
            }
            return true;
        });
        if (!lue && collecteur.erreur().isEmpty()) return echoue();
        if (lue) rendre();
        if (!collecteur.terminer()) {
            resultat.erreur = collecteur.erreur();
            resultat.courbes.clear();
            return resultat;
        }
        collecteur.courbe().numero = numero;
        resultat.courbes.push_back(std::move(collecteur.courbe()));
    }
    return resultat;
}

}  // namespace

std::optional<ResultatLecture> lire_classeur_balayeur(const QString& chemin, const SuiviLecture& suivi) {
    Classeur classeur(chemin, suivi, true);
    ResultatLecture r = classeur.lire();
    if (!r.annulee && (classeur.repli() || (!r.ok() && classeur.balaye()))) return std::nullopt;
    return r;
}

ResultatLecture lire_classeur_qt(const QString& chemin, const SuiviLecture& suivi) {
    return Classeur(chemin, suivi, false).lire();
}

ResultatLecture lire_classeur_mesures(const QString& chemin, const SuiviLecture& suivi) {
    if (std::optional<ResultatLecture> r = lire_classeur_balayeur(chemin, suivi)) return std::move(*r);
    return lire_classeur_qt(chemin, suivi);
}
