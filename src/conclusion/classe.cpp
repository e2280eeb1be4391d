/*
 * Shares measurement series between benches through a common folder and turns the files found
 * there into a table. publier_poste writes one bench's series as JSON under a name derived from
 * the bench's; lire_dossier_classe lists the folder, reads the files within fixed bounds and
 * parses them, keeping a failed file as an entry with its probleme. lignes_classe then flattens
 * the accepted measurements into index pairs marked as counted or not, on which mesures_comptees
 * and the text exports work. Those pairs point into the vector of benches, so the two must stay
 * together.
 */
#include "conclusion/classe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "core/texte_nombre.h"

namespace {

constexpr const char* format_date = "yyyy-MM-dd HH:mm:ss";
const QString format_poste = QStringLiteral("tauvolt-classe");

QString natif(const QString& chemin) { return QDir::toNativeSeparators(chemin); }

// Plain comparisons rather than a shared pattern: the worker threads call this too.
bool nom_reserve_windows(const QString& nom) {
    const QString n = nom.toUpper();
    for (const char* appareil : {"CON", "PRN", "AUX", "NUL"})
        if (n == QLatin1String(appareil)) return true;
    // COM and LPT are reserved only with exactly one digit after them: "com1" is caught, "COM" and
    // "COM10" are not.
    return n.size() == 4 && (n.startsWith(QLatin1String("COM")) || n.startsWith(QLatin1String("LPT"))) &&
           (n[3].isDigit() || QStringLiteral("¹²³").contains(n[3]));
}

// A plain name, as a listing gives it: no separator, not "." or "..".
bool nom_simple(const QString& nom) {
    // The colon is refused because on Windows it can introduce a drive or an alternate stream, and
    // the null character because system calls end a path there.
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..") && !nom.contains(QChar('/')) &&
           !nom.contains(QChar('\\')) && !nom.contains(QChar(':')) && !nom.contains(QChar(0));
}

}  // namespace

QString nom_fichier_poste(const QString& poste) {
    // Composed accents, so that "é" typed on two keyboards gives one name.
    const QString texte = poste.normalized(QString::NormalizationForm_C);
    QString nom;
    // Runs of other characters shrink to one underscore: "Table 3 / B!" gives "Table_3_B_", then
    // "Table_3_B" once trimmed.
    for (const QChar c : texte) {
        // Surrogates (characters beyond the BMP) are no letters here: a name is never cut between two halves.
        if ((c.isLetterOrNumber() && !c.isSurrogate()) || c == QChar('-'))
            nom += c;
        else if (!nom.endsWith(QChar('_')))
            nom += QChar('_');
    }
    const auto rogner = [](QString& n) {
        while (n.startsWith(QChar('_'))) n.remove(0, 1);
        while (n.endsWith(QChar('_'))) n.chop(1);
    };
    rogner(nom);
    nom.truncate(longueur_nom_poste_maxi);
    // Trimmed again because the cut may fall just after an underscore. A name made only of signs
    // ends up empty and becomes "poste".
    rogner(nom);
    if (nom.isEmpty()) nom = QStringLiteral("poste");
    // Windows opens the device for "NUL" whatever follows the dot.
    if (nom_reserve_windows(nom)) nom = QStringLiteral("poste_") + nom;
    return nom + suffixe_fichier_poste;
}

QString nom_poste_lisible(const QString& texte) {
    QString nom;
    for (const QChar c : texte) {
        const QChar::Category k = c.category();
        // Control and format characters (line breaks, right-to-left overrides) would change how
        // the table or the CSV reads.
        nom += (k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line ||
                k == QChar::Separator_Paragraph)
                   ? QChar(' ')
                   : c;
    }
    nom = nom.simplified();
    if (nom.size() > longueur_nom_poste_maxi) {
        nom.truncate(longueur_nom_poste_maxi);
        // A cut in the middle of a surrogate pair would leave half a character; the orphan first
        // half is dropped.
        if (nom.back().isHighSurrogate()) nom.chop(1);
    }
    return nom.trimmed();
}

QByteArray contenu_fichier_poste(const IdentitePoste& identite, const std::vector<MesureSerie>& serie,
                                 const QDateTime& maintenant) {
    QJsonObject racine;
    racine[QStringLiteral("format")] = format_poste;
    racine[QStringLiteral("version")] = version_fichier_poste;
    racine[QStringLiteral("poste")] = identite.poste;
    // publier_poste compares this identifier before overwriting: without it, the bench could not
    // recognise its own file.
    racine[QStringLiteral("identifiant")] = identite.identifiant;
    racine[QStringLiteral("ecrit")] = maintenant.toString(Qt::ISODate);
    racine[QStringLiteral("serie_de_mesures")] = mesures_json(serie);
    return QJsonDocument(racine).toJson(QJsonDocument::Indented);
}

LectureSerie lire_csv_serie(const QByteArray& contenu) {
    LectureSerie l;
    const QList<QByteArray> lignes = contenu.split('\n');
    if (lignes.isEmpty() || !lignes.front().trimmed().startsWith("mesure;tau (s);")) {
        l.illisible = true;
        return l;
    }
    // An empty field succeeds and leaves the default value in place, which is why τ is tested for
    // emptiness separately. The decimal sign must be a point: "0,5" is refused.
    const auto nombre = [](const QByteArray& champ, double& x) {
        if (champ.isEmpty()) return true;  // not given
        bool ok = false;
        x = QString::fromLatin1(champ).toDouble(&ok);
        return ok;
    };
    std::size_t numero = 0;
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const QByteArray ligne = lignes[i].trimmed();
        if (ligne.isEmpty()) continue;
        // Counts the non-empty lines, refused and surplus ones included, so that a refusal names
        // the line's rank in the file and not its rank among the accepted.
        ++numero;
        if (l.mesures.size() >= mesures_serie_maxi) {
            ++l.en_trop;
            continue;
        }
        const QList<QByteArray> c = ligne.split(';');
        MesureSerie m;
        QString raison;
        // The size is tested first because the code below indexes up to c[7]. The first field, the
        // measurement's number, is not checked.
        if (c.size() != 8)
            raison = QStringLiteral("la ligne n'a pas 8 champs");
        else if (c[1].isEmpty() || !nombre(c[1], m.tau))
            raison = QStringLiteral("τ manque ou n'est pas un nombre");
        else if (!nombre(c[2], m.u_tau) || !nombre(c[3], m.E) || !nombre(c[5], m.R) || !nombre(c[6], m.C))
            raison = QStringLiteral("un champ n'est pas un nombre");
        else if (c[4] != "charge" && c[4] != "decharge")
            raison = QStringLiteral("la loi n'est ni « charge » ni « decharge »");
        if (raison.isEmpty()) {
            m.charge = c[4] == "charge";
            m.date = QDateTime::fromString(QString::fromLatin1(c[7]), QString::fromLatin1(format_date));
            raison = hors_limites(m);
        }
        if (raison.isEmpty())
            l.mesures.push_back(m);
        else
            l.refus << QStringLiteral("mesure n° %1 : %2").arg(numero).arg(raison);
    }
    return l;
}

PosteClasse lire_contenu_poste(const QByteArray& contenu, const QString& fichier) {
    PosteClasse p;
    p.fichier = nom_poste_lisible(fichier);
    // The raw file name is the key by which exclusions find the bench; fichier and nom are cleaned
    // for display and may coincide for two files.
    p.cle = fichier;
    QString nom = fichier;
    // The known suffix is removed whole, whatever its case; otherwise the last extension goes,
    // unless the dot comes first: "notes.txt" gives "notes", ".txt" stays.
    if (nom.endsWith(suffixe_fichier_poste, Qt::CaseInsensitive)) nom.chop(suffixe_fichier_poste.size());
    else if (const qsizetype point = nom.lastIndexOf(QChar('.')); point > 0) nom.truncate(point);
    p.nom = nom_poste_lisible(nom);

    LectureSerie l;
    if (contenu.trimmed().startsWith("mesure;")) {
        l = lire_csv_serie(contenu);
    } else {
        QJsonParseError erreur{};
        const QJsonDocument doc = QJsonDocument::fromJson(contenu, &erreur);
        if (erreur.error == QJsonParseError::NoError && doc.isObject()) {
            const QJsonObject o = doc.object();
            // Only a file carrying this format mark must have a valid version; a bare series
            // without it goes on to the entries.
            if (o.value(QStringLiteral("format")).toString() == format_poste) {
                const QJsonValue version = o.value(QStringLiteral("version"));
                // The version must be a whole number from 1 up: 1.5, 0 and the string "1" are
                // refused.
                if (!version.isDouble() || version.toDouble() < 1 || std::floor(version.toDouble()) != version.toDouble()) {
                    p.probleme = QStringLiteral("version du fichier illisible");
                    return p;
                }
                if (version.toDouble() > version_fichier_poste) {
                    // Beyond a million the number is not quoted, as toInt gives 0 for a value that
                    // does not fit an int.
                    p.probleme = QStringLiteral("fichier d'une version plus récente de Tauvolt (version %1)")
                                     .arg(version.toDouble() > 1e6 ? QStringLiteral("inconnue")
                                                                    : QString::number(version.toInt()));
                    return p;
                }
            }
            if (const QString n = nom_poste_lisible(o.value(QStringLiteral("poste")).toString()); !n.isEmpty()) p.nom = n;
            const QString id = o.value(QStringLiteral("identifiant")).toString();
            if (id.size() <= 64) p.identifiant = id;
            p.ecrit = QDateTime::fromString(o.value(QStringLiteral("ecrit")).toString(), Qt::ISODate);
        }
        // The entries, read one by one when the text is damaged (serie.h).
        l = lire_contenu_serie(contenu);
    }
    if (l.illisible) {
        p.probleme = QStringLiteral("ce n'est pas une série de mesures");
        return p;
    }
    // Refused entries, surplus ones and those cut below are added up: 3 refused and 2 surplus give
    // 5, and 10 measurements over the bench's bound make it 15.
    p.refusees = static_cast<int>(l.refus.size() + l.en_trop);
    if (l.mesures.size() > mesures_poste_maxi) {
        p.refusees += static_cast<int>(l.mesures.size() - mesures_poste_maxi);
        l.mesures.resize(mesures_poste_maxi);
    }
    p.mesures = std::move(l.mesures);
    return p;
}

LecteurDossier::Liste LecteurDossier::lister(const QString& dossier, std::size_t maxi) {
    Liste liste;
    const QFileInfo info(dossier);
    if (dossier.isEmpty() || !info.exists()) {
        liste.erreur = QStringLiteral("le dossier de la classe est introuvable (partage non monté ?) : %1").arg(natif(dossier));
        return liste;
    }
    if (!info.isDir()) {
        liste.erreur = QStringLiteral("ce n'est pas un dossier : %1").arg(natif(dossier));
        return liste;
    }
    if (!info.isReadable()) {
        liste.erreur = QStringLiteral("ce poste n'a pas le droit de lire le dossier de la classe : %1").arg(natif(dossier));
        return liste;
    }
    // System also lists special entries such as broken links and pipes on Unix; lire refuses them
    // later, so those with the right suffix show up with a problem instead of vanishing.
    QDirIterator it(dossier, QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    std::size_t vus = 0;
    while (it.hasNext()) {
        if (++vus > entrees_dossier_maxi) {
            liste.tronquee = true;
            break;
        }
        it.next();
        const QString nom = it.fileName();
        if (nom.endsWith(suffixe_fichier_poste, Qt::CaseInsensitive)) liste.noms << nom;
    }
    // Sorted before the cut, so that the kept names do not depend on the order the disk returns,
    // unless the listing itself was cut short: with maxi = 40, 45 names keep the first 40 and
    // en_trop is 5.
    liste.noms.sort();
    if (static_cast<std::size_t>(liste.noms.size()) > maxi) {
        liste.en_trop = static_cast<std::size_t>(liste.noms.size()) - maxi;
        liste.noms = liste.noms.mid(0, static_cast<qsizetype>(maxi));
    }
    return liste;
}

LecteurDossier::Lu LecteurDossier::lire(const QString& chemin, qint64 maxi) {
    Lu lu;
    const QFileInfo info(chemin);
    // A link could name any file of the reader's disk; a pipe or a device would never end.
    if (info.isSymLink()) {
        lu.erreur = QStringLiteral("c'est un lien, pas un fichier");
        return lu;
    }
    if (!info.isFile()) {
        lu.erreur = info.exists() ? QStringLiteral("ce n'est pas un fichier ordinaire") : QStringLiteral("le fichier a disparu");
        return lu;
    }
    const auto trop_grand = [&lu, maxi](qint64 taille) {
        // Sizes are rounded up to the next kilobyte: 1025 bytes read as 2 ko, so that a small
        // excess still shows.
        lu.erreur = QStringLiteral("fichier trop grand (%1 ko, au plus %2 ko)").arg((taille + 1023) / 1024).arg(maxi / 1024);
        lu.octets.clear();
    };
    if (info.size() > maxi) {
        trop_grand(info.size());
        return lu;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        lu.erreur = QStringLiteral("illisible (%1)").arg(f.errorString());
        return lu;
    }
    // The size may have changed since it was looked at: never more than the bound is read.
    lu.octets = f.read(maxi + 1);
    // A read that fails midway may have delivered bytes already: they are dropped, so octets and
    // erreur are never both filled.
    if (f.error() != QFileDevice::NoError) {
        lu.erreur = QStringLiteral("illisible (%1)").arg(f.errorString());
        lu.octets.clear();
    } else if (lu.octets.size() > maxi) {
        // The one extra byte asked for tells a file of exactly maxi bytes, which passes, from one
        // that has grown since the first test.
        trop_grand(lu.octets.size());
    }
    return lu;
}

LecteurDossier& lecteur_disque() {
    static LecteurDossier lecteur;
    return lecteur;
}

ClasseLue lire_dossier_classe(const QString& dossier, LecteurDossier& lecteur, const QDateTime& maintenant) {
    ClasseLue c;
    c.dossier = dossier;
    c.quand = maintenant;
    LecteurDossier::Liste liste = lecteur.lister(dossier, postes_maxi);
    if (!liste.erreur.isEmpty()) {
        c.erreur = liste.erreur;
        return c;
    }
    c.en_trop = liste.en_trop;
    c.tronquee = liste.tronquee;
    const QDir d(dossier);
    for (const QString& nom : liste.noms.mid(0, static_cast<qsizetype>(postes_maxi))) {
        PosteClasse p;
        // Checked before the name is joined to the path, since a name holding ".." and a separator
        // would lead out of the folder.
        if (!nom_simple(nom)) {
            p.cle = p.fichier = nom_poste_lisible(nom);
            p.nom = p.fichier;
            p.probleme = QStringLiteral("nom de fichier refusé");
        } else if (LecteurDossier::Lu lu = lecteur.lire(d.filePath(nom), taille_fichier_poste_maxi); !lu.erreur.isEmpty()) {
            // Parsing an empty content still fills the key and the name from the file name; the
            // problem it finds is then replaced by the real cause.
            p = lire_contenu_poste({}, nom);
            p.probleme = lu.erreur;
        } else {
            p = lire_contenu_poste(lu.octets, nom);
        }
        p.lu = maintenant;
        c.postes.push_back(std::move(p));
    }
    return c;
}

Publication publier_poste(const QString& dossier, const IdentitePoste& identite, const std::vector<MesureSerie>& serie,
                          const QDateTime& maintenant, LecteurDossier& lecteur) {
    Publication p;
    const QFileInfo info(dossier);
    if (dossier.isEmpty() || !info.isDir()) {
        p.ecriture = {ResultatEcriture::Cause::dossier_absent, QString()};
        return p;
    }
    const QString nom = nom_fichier_poste(identite.poste);
    p.chemin = QDir(dossier).filePath(nom);
    // The name is plain (nom_fichier_poste): the file is in the class folder, never beside it.
    if (QFileInfo(p.chemin).absolutePath() != info.absoluteFilePath()) {
        p.nom_pris = true;
        return p;
    }
    // exists follows links and is false for a broken one, hence the separate link test: the write
    // must not go through it.
    if (const QFileInfo existant(p.chemin); existant.exists() || existant.isSymLink()) {
        const LecteurDossier::Lu lu = lecteur.lire(p.chemin, taille_fichier_poste_maxi);
        const QJsonDocument doc = QJsonDocument::fromJson(lu.octets);
        // An empty identifier never matches, or it would equal the empty text read from a file
        // without one. A file that cannot be read or parsed also counts as another bench's and is
        // left untouched.
        const bool a_nous = lu.erreur.isEmpty() && doc.isObject() && !identite.identifiant.isEmpty() &&
                            doc.object().value(QStringLiteral("identifiant")).toString() == identite.identifiant;
        if (!a_nous) {
            p.nom_pris = true;
            return p;
        }
    }
    p.ecriture = ecrire_fichier(p.chemin, contenu_fichier_poste(identite, serie, maintenant));
    return p;
}

QString texte_echec_publication(const Publication& p) {
    const QString suite = QStringLiteral(" La série de ce poste n'est pas touchée ; nouvel essai à la prochaine actualisation.");
    // Tested first because publier_poste returns without setting ecriture when the name is taken.
    if (p.nom_pris)
        return QStringLiteral("Un autre poste a déjà un fichier à ce nom dans le dossier de la classe (%1) : "
                              "choisissez un autre nom de poste avec « Mettre en commun… ».")
            .arg(QFileInfo(p.chemin).fileName());
    using C = ResultatEcriture::Cause;
    QString quoi;
    switch (p.ecriture.cause) {
    case C::aucune: return {};
    case C::dossier_absent: quoi = QStringLiteral("Le dossier de la classe est introuvable (partage non monté ?)."); break;
    case C::lecture_seule: quoi = QStringLiteral("Le dossier de la classe est en lecture seule."); break;
    case C::permission: quoi = QStringLiteral("Ce poste n'a pas le droit d'écrire dans le dossier de la classe."); break;
    case C::disque_plein: quoi = QStringLiteral("Le dossier de la classe est plein."); break;
    case C::est_un_dossier: quoi = QStringLiteral("Un dossier porte le nom du fichier de ce poste."); break;
    case C::occupe: quoi = QStringLiteral("Le fichier de ce poste est ouvert dans un autre programme."); break;
    case C::autre:
        quoi = QStringLiteral("Le fichier de ce poste n'a pas pu être écrit dans le dossier de la classe (%1).").arg(p.ecriture.detail);
        break;
    }
    return quoi + suite;
}

QString cle_ligne(const PosteClasse& p, const MesureSerie& m) {
    // Made from content and not from position, so an exclusion survives a new reading where lines
    // have moved. Measurements of one file with the same second and the same τ share a key and are
    // left out together.
    return p.cle + QChar('\n') + m.date.toString(Qt::ISODate) + QChar('\n') + QString::fromStdString(texte_nombre(m.tau));
}

std::vector<LigneClasse> lignes_classe(const std::vector<PosteClasse>& postes, const ExclusionsClasse& exclusions) {
    std::vector<LigneClasse> lignes;
    for (std::size_t i = 0; i < postes.size(); ++i) {
        const PosteClasse& p = postes[i];
        // Skipped benches add no line, but i still counts them: the indices refer to the postes
        // given, not to the accepted ones.
        if (!p.probleme.isEmpty()) continue;
        const bool poste_compte = !exclusions.postes.count(p.cle);
        for (std::size_t j = 0; j < p.mesures.size(); ++j)
            // A line's identity is text: it is made only when some line is left out.
            lignes.push_back({i, j, poste_compte && (exclusions.lignes.empty() || !exclusions.lignes.count(cle_ligne(p, p.mesures[j])))});
    }
    return lignes;
}

// The lines must come from lignes_classe on this same vector of benches, since their indices are
// followed as they are.
std::vector<MesureSerie> mesures_comptees(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes) {
    std::vector<MesureSerie> m;
    for (const LigneClasse& l : lignes)
        if (l.comptee) m.push_back(postes[l.poste].mesures[l.mesure]);
    return m;
}

std::optional<SaisieRC> composants_communs(const std::vector<MesureSerie>& mesures) {
    if (mesures.empty()) return std::nullopt;
    const double R = mesures.front().R, C = mesures.front().C;
    if (!std::isfinite(R) || !std::isfinite(C)) return std::nullopt;
    // Exact equality, with no tolerance: a single different measurement is enough to give up. A
    // missing value (NaN) differs from everything, so it ends the search too.
    for (const MesureSerie& m : mesures)
        if (m.R != R || m.C != C) return std::nullopt;
    SaisieRC s;
    // For instance, a capacitance of 0.0001 F is handed over as the text "100".
    s.R = QString::fromStdString(texte_nombre(R));
    // A bare number is read in µF.
    s.C = QString::fromStdString(texte_nombre(C * 1e6));
    return s;
}

namespace {

// A bench name in a text export: no field separator, and nothing a spreadsheet takes for a formula.
QString champ_nom(QString nom) {
    // Both separators go because the same row serves the tabbed and the semicolon export.
    for (QChar& c : nom)
        if (c == QChar('\t') || c == QChar(';') || c == QChar('"')) c = QChar(' ');
    // A name such as "=1+1" leaves as "'=1+1", which a spreadsheet takes as text.
    if (!nom.isEmpty() && QStringLiteral("=+-@").contains(nom.front())) nom.prepend(QChar('\''));
    return nom;
}

QStringList lignes_texte(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes, bool virgules) {
    const auto champ = [virgules](double x) {
        // A missing value gives an empty field, never "nan"; with virgules, 0.47 is written
        // "0,47".
        QString t = std::isfinite(x) ? QString::fromStdString(texte_nombre(x)) : QString();
        if (virgules) t.replace(QChar('.'), QChar(','));
        return t;
    };
    QStringList l;
    l << QStringLiteral("poste\ttau (s)\tu(tau) (s)\tE (V)\tloi\tR (ohm)\tC (F)\theure\tcomptee");
    for (const LigneClasse& ligne : lignes) {
        const PosteClasse& p = postes[ligne.poste];
        const MesureSerie& m = p.mesures[ligne.mesure];
        l << QStringList{champ_nom(p.nom),
                         champ(m.tau),
                         champ(m.u_tau),
                         champ(m.E),
                         m.charge ? QStringLiteral("charge") : QStringLiteral("decharge"),
                         champ(m.R),
                         champ(m.C),
                         m.date.toString(QString::fromLatin1(format_date)),
                         ligne.comptee ? QStringLiteral("oui") : QStringLiteral("non")}
                 .join(QChar('\t'));
    }
    return l;
}

}  // namespace

QString texte_presse_papiers_classe(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes) {
    return lignes_texte(postes, lignes, true).join(QChar('\n')) + QChar('\n');
}

QByteArray contenu_csv_classe(const std::vector<PosteClasse>& postes, const std::vector<LigneClasse>& lignes) {
    QString t = lignes_texte(postes, lignes, false).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The whole text can be converted at once because champ_nom has already removed tabs and
    // semicolons from the names, and the other fields hold none.
    t.replace(QChar('\t'), QChar(';'));
    return t.toLatin1();
}
