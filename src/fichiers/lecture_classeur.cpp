// The workbook reader: QuaZip opens the zip archive, QXmlStreamReader reads the parts that matter
// (the workbook's sheet list, its relationships, the shared strings and the sheets themselves).
// Styles, drawings and charts are never opened.
#include <quazip.h>
#include <quazipfile.h>

#include <QDir>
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

struct Feuille {
    QString nom, partie;  // the sheet's name and its part in the archive ("xl/worksheets/sheet1.xml")
};

// The cells of a sheet that hold something, row by row (row and column numbers from 1).
using Cellules = std::map<long long, std::map<int, QString>>;

class Classeur {
public:
    explicit Classeur(const QString& chemin) : zip_(chemin), nom_(QFileInfo(chemin).fileName()) {}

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

    QuaZip zip_;
    QString nom_, erreur_;
    QStringList chaines_;  // the shared strings, by index
};

bool Classeur::lire_partie(const QString& partie, QByteArray& contenu, bool obligatoire) {
    contenu.clear();
    if (!zip_.setCurrentFile(partie, QuaZip::csInsensitive)) {
        if (!obligatoire) return true;
        return echec(QStringLiteral("ce n'est pas un classeur Excel (partie %1 absente).").arg(partie));
    }
    QuaZipFile fichier(&zip_);
    if (!fichier.open(QIODevice::ReadOnly))
        return echec(QStringLiteral("classeur endommagé (%1 illisible).").arg(partie));
    char bloc[65536];
    for (;;) {
        const qint64 lus = fichier.read(bloc, sizeof bloc);
        if (lus < 0) return echec(QStringLiteral("classeur endommagé (%1 illisible).").arg(partie));
        if (lus == 0) break;
        contenu.append(bloc, lus);
        if (contenu.size() > taille_partie_maxi)
            return echec(QStringLiteral("classeur trop volumineux pour des mesures."));
    }
    // The checksum is checked when the part is closed: a damaged part is refused there.
    fichier.close();
    if (fichier.getZipError() != UNZ_OK) return echec(QStringLiteral("classeur endommagé (%1 corrompu).").arg(partie));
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
    if (!zip_.open(QuaZip::mdUnzip)) {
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
