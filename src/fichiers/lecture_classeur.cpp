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
#include <map>

#include "fichiers/collecteur.h"
#include "fichiers/lecture_mesures.h"
#include "fichiers/mesures_communes.h"

namespace {

// An uncompressed part above this is no measurement sheet; the cap also defuses zip bombs.
constexpr qint64 taille_partie_maxi = 64LL * 1024 * 1024;

// Tauvolt's own sheets: the times in column B and the voltages in column C from row 7.
constexpr int colonne_temps = 2, colonne_tensions = 3, premiere_ligne = 7;

// minizip reads the archive through a QFile, so that any path the file dialog gives opens,
// whatever its characters and the system's 8-bit encoding.
voidpf ouvrir_zip(voidpf fichier, const void*, int) {
    auto* f = static_cast<QFile*>(fichier);
    return f->open(QIODevice::ReadOnly) ? f : nullptr;
}
uLong lire_zip(voidpf, voidpf fichier, void* tampon, uLong taille) {
    const qint64 lus = static_cast<QFile*>(fichier)->read(static_cast<char*>(tampon), qint64(taille));
    return lus < 0 ? 0 : uLong(lus);
}
uLong ecrire_zip(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T position_zip(voidpf, voidpf fichier) { return ZPOS64_T(static_cast<QFile*>(fichier)->pos()); }
long placer_zip(voidpf, voidpf fichier, ZPOS64_T decalage, int origine) {
    auto* f = static_cast<QFile*>(fichier);
    qint64 position = qint64(decalage);
    if (origine == ZLIB_FILEFUNC_SEEK_CUR)
        position += f->pos();
    else if (origine == ZLIB_FILEFUNC_SEEK_END)
        position += f->size();
    return f->seek(position) ? 0 : -1;
}
int fermer_zip(voidpf, voidpf fichier) {
    static_cast<QFile*>(fichier)->close();
    return 0;
}
int erreur_zip(voidpf, voidpf fichier) { return static_cast<QFile*>(fichier)->error() == QFileDevice::NoError ? 0 : 1; }

struct Feuille {
    QString nom, partie;  // the sheet's name and its part in the archive ("xl/worksheets/sheet1.xml")
};

// The cells of a sheet that hold something, row by row (row and column numbers from 1).
using Cellules = std::map<long long, std::map<int, QString>>;

class Classeur {
public:
    explicit Classeur(const QString& chemin) : fichier_(chemin), nom_(QFileInfo(chemin).fileName()) {}
    ~Classeur() {
        if (zip_) unzClose(zip_);
    }
    Classeur(const Classeur&) = delete;
    Classeur& operator=(const Classeur&) = delete;

    ResultatLecture lire();

private:
    bool lire_partie(const QString& partie, QByteArray& contenu, bool obligatoire);
    bool lire_feuilles(std::vector<Feuille>& feuilles);
    bool lire_chaines();
    bool lire_cellules(const Feuille& feuille, Cellules& cellules);
    bool echec(const QString& detail) {
        erreur_ = fichiers::message(nom_, detail);
        return false;
    }
    bool echec_xml(const QString& partie, const QXmlStreamReader& xml) {
        return echec(QStringLiteral("classeur endommagé (%1, ligne %2 : %3).")
                         .arg(partie)
                         .arg(xml.lineNumber())
                         .arg(xml.errorString()));
    }

    QFile fichier_;
    unzFile zip_ = nullptr;  // reads fichier_
    QString nom_, erreur_;
    QStringList chaines_;  // the shared strings, by index
};

bool Classeur::lire_partie(const QString& partie, QByteArray& contenu, bool obligatoire) {
    contenu.clear();
    // Case 2: names compared without regard to case, as spreadsheet programs do.
    if (unzLocateFile(zip_, partie.toUtf8().constData(), 2) != UNZ_OK) {
        if (!obligatoire) return true;
        return echec(QStringLiteral("ce n'est pas un classeur Excel (partie %1 absente).").arg(partie));
    }
    if (unzOpenCurrentFile(zip_) != UNZ_OK)
        return echec(QStringLiteral("classeur endommagé (%1 illisible).").arg(partie));
    char bloc[65536];
    for (;;) {
        const int lus = unzReadCurrentFile(zip_, bloc, sizeof bloc);
        if (lus < 0) {
            unzCloseCurrentFile(zip_);
            return echec(QStringLiteral("classeur endommagé (%1 illisible).").arg(partie));
        }
        if (lus == 0) break;
        contenu.append(bloc, lus);
        if (contenu.size() > taille_partie_maxi) {
            unzCloseCurrentFile(zip_);
            return echec(QStringLiteral("classeur trop volumineux pour des mesures."));
        }
    }
    // The checksum is checked when the part is closed: a damaged part is refused there.
    if (unzCloseCurrentFile(zip_) != UNZ_OK)
        return echec(QStringLiteral("classeur endommagé (%1 corrompu).").arg(partie));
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
    const QString partie_classeur = QStringLiteral("xl/workbook.xml");
    QByteArray contenu;
    if (!lire_partie(partie_classeur, contenu, true)) return false;
    std::vector<std::pair<QString, QString>> noms_ids;
    QXmlStreamReader xml(contenu);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            noms_ids.emplace_back(xml.attributes().value(QStringLiteral("name")).toString(),
                                  id_relation(xml.attributes()));
    }
    if (xml.hasError()) return echec_xml(partie_classeur, xml);

    const QString partie_relations = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!lire_partie(partie_relations, contenu, true)) return false;
    QHash<QString, QString> cibles;
    QXmlStreamReader rels(contenu);
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship")
            cibles.insert(rels.attributes().value(QStringLiteral("Id")).toString(),
                          rels.attributes().value(QStringLiteral("Target")).toString());
    }
    if (rels.hasError()) return echec_xml(partie_relations, rels);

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

// The text of an <si> or <is> element: its <t> runs joined, phonetic guides (<rPh>) left out.
QString texte_riche(QXmlStreamReader& xml) {
    QString texte;
    int profondeur_phonetique = 0;
    const QString nom_fin = xml.name().toString();
    while (!xml.atEnd()) {
        const auto jeton = xml.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++profondeur_phonetique;
            else if (xml.name() == u"t" && profondeur_phonetique == 0)
                texte += xml.readElementText();
        } else if (jeton == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --profondeur_phonetique;
            else if (xml.name() == nom_fin)
                break;
        }
    }
    return texte;
}

bool Classeur::lire_chaines() {
    const QString partie = QStringLiteral("xl/sharedStrings.xml");
    QByteArray contenu;
    if (!lire_partie(partie, contenu, false)) return false;
    if (contenu.isEmpty()) return true;  // no text at all, or only inline strings
    QXmlStreamReader xml(contenu);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") chaines_.append(texte_riche(xml));
    }
    if (xml.hasError()) return echec_xml(partie, xml);
    return true;
}

// "B7" -> column 2, row 7; false when the reference is not of that form.
bool lire_reference(QStringView ref, int& colonne, long long& ligne) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && i < 3) c = c * 26 + (ref[i++].toUpper().unicode() - u'A' + 1);
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const long long l = ref.sliced(i).toLongLong(&ok);
    if (!ok || l < 1) return false;
    colonne = c;
    ligne = l;
    return true;
}

bool Classeur::lire_cellules(const Feuille& feuille, Cellules& cellules) {
    QByteArray contenu;
    if (!lire_partie(feuille.partie, contenu, true)) return false;
    QXmlStreamReader xml(contenu);
    long long ligne = 0;
    int colonne = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") {
            // Rows and cells may leave out their reference: they then follow the previous one.
            bool ok = false;
            const long long r = xml.attributes().value(QStringLiteral("r")).toLongLong(&ok);
            ligne = ok ? r : ligne + 1;
            colonne = 0;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attributs = xml.attributes();
            if (!lire_reference(attributs.value(QStringLiteral("r")), colonne, ligne)) ++colonne;
            const QStringView genre = attributs.value(QStringLiteral("t"));
            const QString type = genre.toString();
            QString valeur;
            while (!xml.atEnd()) {
                const auto jeton = xml.readNext();
                if (jeton == QXmlStreamReader::EndElement && xml.name() == u"c") break;
                if (jeton != QXmlStreamReader::StartElement) continue;
                if (xml.name() == u"v")
                    valeur = xml.readElementText();
                else if (xml.name() == u"is")
                    valeur = texte_riche(xml);
                else
                    xml.skipCurrentElement();  // formulas and extensions
            }
            if (type == u"s") {
                bool ok = false;
                const qsizetype index = valeur.toLongLong(&ok);
                if (!ok || index < 0 || index >= chaines_.size())
                    return echec(QStringLiteral("classeur endommagé (texte partagé %1 absent).").arg(valeur));
                valeur = chaines_[index];
            } else if (type == u"e" || type == u"b") {
                // An error value (#DIV/0!) or a boolean is text here, never a measurement.
                valeur = valeur.isEmpty() ? type : QStringLiteral("%1 (%2)").arg(valeur, type);
            }
            if (!valeur.trimmed().isEmpty()) cellules[ligne][colonne] = valeur;
        }
    }
    if (xml.hasError()) return echec_xml(feuille.partie, xml);
    return true;
}

ResultatLecture Classeur::lire() {
    ResultatLecture resultat;
    zlib_filefunc64_def fonctions{ouvrir_zip, lire_zip,   ecrire_zip, position_zip,
                                  placer_zip, fermer_zip, erreur_zip, &fichier_};
    zip_ = unzOpen2_64("", &fonctions);
    if (!zip_) {
        echec(QStringLiteral("archive illisible ou tronquée ; ce n'est pas un classeur Excel (.xlsx) valide."));
        resultat.erreur = erreur_;
        return resultat;
    }
    // Walking the whole directory catches an archive cut short, whose end record may still be found.
    int etat = unzGoToFirstFile(zip_);
    while (etat == UNZ_OK) etat = unzGoToNextFile(zip_);
    if (etat != UNZ_END_OF_LIST_OF_FILE) {
        echec(QStringLiteral("archive illisible ou tronquée ; ce n'est pas un classeur Excel (.xlsx) valide."));
        resultat.erreur = erreur_;
        return resultat;
    }
    std::vector<Feuille> feuilles;
    if (!lire_feuilles(feuilles) || !lire_chaines()) {
        resultat.erreur = erreur_;
        return resultat;
    }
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
        Cellules cellules;
        if (!lire_cellules(feuille, cellules)) {
            resultat.erreur = erreur_;
            resultat.courbes.clear();
            return resultat;
        }
        int c1 = colonne_temps, c2 = colonne_tensions;
        long long debut = premiere_ligne;
        if (numero == 0) {
            std::map<int, bool> remplies;
            for (const auto& [l, ligne] : cellules)
                for (const auto& [c, v] : ligne) remplies[c] = true;
            auto it = remplies.begin();
            c1 = it != remplies.end() ? it++->first : 1;
            c2 = it != remplies.end() ? it->first : c1 + 1;
            debut = 1;
        }
        fichiers::Collecteur collecteur(nom_, QStringLiteral("feuille %1").arg(feuille.nom));
        bool ok = true;
        for (auto it = cellules.lower_bound(debut); ok && it != cellules.end(); ++it) {
            const auto cherche = [&](int c) {
                const auto v = it->second.find(c);
                return v == it->second.end() ? QStringView() : QStringView(v->second);
            };
            ok = collecteur.ligne(it->first, {cherche(c1), cherche(c2)});
        }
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

ResultatLecture lire_classeur_mesures(const QString& chemin) { return Classeur(chemin).lire(); }
