// The workbook reader: minizip opens the zip archive, QXmlStreamReader reads the parts that matter
// (the workbook's sheet list, its relationships, the shared strings and the sheets themselves).
// Styles, drawings and charts are never opened. minizip is the zip library libxlsxwriter itself
// links: a second copy of its symbols in the program (QuaZip bundles one) would take the place of
// the one the workbook export calls.
#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cstring>

#include "fichiers/collecteur.h"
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

// One part of the archive as a stream the XML reader pulls from, inflated 64 kB at a time. It
// stops (as an early end) on a damaged part, on a part larger than the cap and on a cancel
// request; `probleme` then says which.
class PartieZip : public QIODevice {
public:
    enum class Probleme { Aucun, Illisible, TropGrande, Annulee };

    PartieZip(unzFile zip, QFile& fichier, const SuiviLecture& suivi) : zip_(zip), fichier_(fichier), suivi_(suivi) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartieZip() override {
        if (ouverte_) unzCloseCurrentFile(zip_);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return fin_; }
    Probleme probleme = Probleme::Aucun;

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
        if (fin_) return -1;
        if (suivi_.annule()) return arreter(Probleme::Annulee);
        const int n = unzReadCurrentFile(zip_, donnees, unsigned(std::min<qint64>(maxi, 65536)));
        if (n < 0) return arreter(Probleme::Illisible);
        if (n == 0) {
            fin_ = true;
            return -1;
        }
        lus_ += n;
        if (lus_ > taille_partie_maxi) return arreter(Probleme::TropGrande);
        suivi_.avancer(fichier_.pos(), fichier_.size());
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 arreter(Probleme p) {
        probleme = p;
        fin_ = true;
        return -1;
    }

    unzFile zip_;
    QFile& fichier_;
    const SuiviLecture& suivi_;
    bool ouverte_ = false, fin_ = false;
    qint64 lus_ = 0;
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

// The shared strings, packed: one UTF-16 buffer and where each string starts, so that a million
// empty strings cost 4 MB rather than the tens of bytes of a QString each.
class Chaines {
public:
    void ajouter(const QString& s) {
        debuts_.push_back(quint32(texte_.size()));
        texte_ += s;
    }
    std::size_t size() const { return debuts_.size(); }
    QStringView operator[](std::size_t i) const {
        const qsizetype debut = debuts_[i];
        const qsizetype fin = i + 1 < debuts_.size() ? qsizetype(debuts_[i + 1]) : texte_.size();
        return QStringView(texte_).sliced(debut, fin - debut);
    }

private:
    QString texte_;  // at most a part's size, well within 32 bits
    std::vector<quint32> debuts_;
};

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

class Classeur {
public:
    Classeur(const QString& chemin, const SuiviLecture& suivi)
        : fichier_(chemin), nom_(QFileInfo(chemin).fileName()), suivi_(suivi) {}
    ~Classeur() {
        if (zip_) unzClose(zip_);
    }
    Classeur(const Classeur&) = delete;
    Classeur& operator=(const Classeur&) = delete;

    ResultatLecture lire();

private:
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
};

template <typename F>
bool Classeur::lire_partie(const QString& partie, bool obligatoire, F&& lire) {
    // Case 2: names compared without regard to case, as spreadsheet programs do.
    if (unzLocateFile(zip_, partie.toUtf8().constData(), 2) != UNZ_OK) {
        if (!obligatoire) return true;
        return echec(QStringLiteral("ce n'est pas un classeur Excel (partie %1 absente).").arg(partie));
    }
    PartieZip flux(zip_, fichier_, suivi_);
    if (!flux.ouvrir()) return echec(QStringLiteral("classeur endommagé (%1 illisible).").arg(partie));
    Xml xml(flux);
    const bool ok = lire(xml);
    switch (flux.probleme) {
    case PartieZip::Probleme::Annulee:
        annulee_ = true;
        return false;
    case PartieZip::Probleme::TropGrande:
        return echec(QStringLiteral("classeur trop volumineux pour des mesures."));
    case PartieZip::Probleme::Illisible:
        return echec(QStringLiteral("classeur endommagé (%1 illisible).").arg(partie));
    case PartieZip::Probleme::Aucun:
        break;
    }
    if (xml.r.hasError())
        return echec(QStringLiteral("classeur endommagé (%1, ligne %2 : %3).")
                         .arg(partie)
                         .arg(xml.r.lineNumber())
                         .arg(erreur_xml_francais(xml.r)));
    if (!ok) return false;
    // The checksum is checked when the part is closed: a damaged part is refused there. A part
    // left before its end (a refusal) has nothing more to check.
    if (!flux.fermer()) return echec(QStringLiteral("classeur endommagé (%1 corrompu).").arg(partie));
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

template <typename F>
bool Classeur::lire_cellules(const Feuille& feuille, F&& cellule) {
    if (ods_) return lire_cellules_ods(cellule);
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

// A repetition count of an .ods row or cell ("table:number-rows-repeated"): 1 when absent, and
// never more than a sheet's size, whatever the file says.
long long repetition(const QXmlStreamAttributes& attributs, QStringView nom, long long maxi) {
    for (const QXmlStreamAttribute& a : attributs)
        if (a.name() == nom) {
            bool ok = false;
            const long long n = a.value().toLongLong(&ok);
            return ok && n >= 1 ? std::min(n, maxi) : 1;
        }
    return 1;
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
            const long long lignes = repetition(xml.r.attributes(), u"number-rows-repeated", ligne_maxi + 1);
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
                const long long colonnes = repetition(a, u"number-columns-repeated", colonne_maxi + 1);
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
                        return echec(QStringLiteral("classeur endommagé (content.xml, ligne %1 : plus de %2 colonnes).")
                                         .arg(xml.r.lineNumber())
                                         .arg(colonne_maxi));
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
    zip_ = unzOpen2_64("", &fonctions);
    if (!zip_) {
        echec(QStringLiteral("archive illisible ou tronquée ; ce n'est pas un classeur Excel (.xlsx) valide."));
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
        echec(QStringLiteral("archive illisible ou tronquée ; ce n'est pas un classeur Excel (.xlsx) valide."));
        return echoue();
    }
    std::vector<Feuille> feuilles;
    // An OpenDocument spreadsheet (LibreOffice's own format) has its sheets in content.xml.
    ods_ = unzLocateFile(zip_, "xl/workbook.xml", 2) != UNZ_OK && unzLocateFile(zip_, "content.xml", 2) == UNZ_OK;
    if (ods_)
        feuilles.push_back({QString(), QStringLiteral("content.xml")});
    else if (!lire_feuilles(feuilles) || !lire_chaines())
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
            const bool lue = lire_cellules(feuille, [&](long long, int c, QStringView) {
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
        QString a, b;            // its cells in the two columns (their memory reused row after row)
        const auto rendre = [&] {
            return courante < debut || collecteur.ligne(courante, a, b);
        };
        const bool lue = lire_cellules(feuille, [&](long long l, int c, QStringView valeur) {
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
            }
            if (c == c1) {
                a.resize(0);
                a += valeur;
            }
            if (c == c2) {
                b.resize(0);
                b += valeur;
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

ResultatLecture lire_classeur_mesures(const QString& chemin, const SuiviLecture& suivi) {
    return Classeur(chemin, suivi).lire();
}
