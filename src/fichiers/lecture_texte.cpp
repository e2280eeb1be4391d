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

QString decoder(const QByteArray& contenu) {
    // A spreadsheet's "Unicode text" is UTF-16 with a byte-order mark; everything else is read as
    // UTF-8 (which ASCII is), a stray byte only spoiling a header that is skipped anyway.
    if (contenu.startsWith("\xFF\xFE") || contenu.startsWith("\xFE\xFF")) {
        QStringDecoder decodeur(contenu.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decodeur(contenu.sliced(2));
    }
    if (contenu.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(contenu.sliced(3));
    return QString::fromUtf8(contenu);
}

// The fields of one line. ';' and tab always separate. A comma separates only when it leaves
// fields without inner blanks ("0.5,1.2", "0.5, 1.2"); otherwise it is a decimal comma and blanks
// separate ("0,5 1,2"). `virgule_decimale` settles "1,5" when the header says one column.
QList<QStringView> champs_de(QStringView ligne, bool virgule_decimale = false) {
    if (ligne.contains(u';')) return ligne.split(u';');
    if (ligne.contains(u'\t')) return ligne.split(u'\t');
    if (ligne.contains(u',') && !virgule_decimale) {
        QList<QStringView> champs = ligne.split(u',');
        bool propres = true;
        for (QStringView c : champs) {
            for (QChar ch : c.trimmed())
                if (ch.isSpace()) propres = false;
        }
        if (propres) return champs;
    }
    QList<QStringView> champs;
    qsizetype debut = -1;
    for (qsizetype i = 0; i <= ligne.size(); ++i) {
        const bool blanc = i == ligne.size() || ligne[i].isSpace();
        if (!blanc && debut < 0) debut = i;
        if (blanc && debut >= 0) {
            champs.append(ligne.sliced(debut, i - debut));
            debut = -1;
        }
    }
    return champs;
}

}  // namespace

ResultatLecture lire_texte_mesures(const QByteArray& contenu, const QString& nom) {
    ResultatLecture resultat;
    if (contenu.trimmed().isEmpty()) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("le fichier est vide."));
        return resultat;
    }
    const QString texte = decoder(contenu);
    fichiers::Collecteur collecteur(nom, QString());
    long long numero = 0;
    qsizetype champs_entete = 0;  // fields of the last header line before the data
    qsizetype debut = 0;
    while (debut <= texte.size()) {
        // Lines end with LF, CR LF or a lone CR.
        qsizetype fin = debut;
        while (fin < texte.size() && texte[fin] != u'\n' && texte[fin] != u'\r') ++fin;
        ++numero;
        const QStringView ligne = QStringView(texte).sliced(debut, fin - debut);
        QList<QStringView> champs = champs_de(ligne);
        if (collecteur.courbe().temps.empty()) {
            // "1,5" under a one-column header ("tension") is one number with a decimal comma, not
            // the two columns 1 and 5: the header tells how many columns the file has.
            const bool entete = !champs.isEmpty() && fichiers::lire_nombre(champs[0]).genre == fichiers::Champ::Texte;
            if (entete && !ligne.trimmed().isEmpty())
                champs_entete = champs.size();
            else if (!entete && champs_entete == 1 && !ligne.contains(u'.'))
                champs = champs_de(ligne, true);
        }
        if (!collecteur.ligne(numero, champs)) break;
        if (fin < texte.size() && texte[fin] == u'\r' && fin + 1 < texte.size() && texte[fin + 1] == u'\n') ++fin;
        debut = fin + 1;
    }
    if (!collecteur.terminer()) {
        resultat.erreur = collecteur.erreur();
        return resultat;
    }
    resultat.courbes.push_back(std::move(collecteur.courbe()));
    return resultat;
}

ResultatLecture lire_fichier_mesures(const QString& chemin) {
    ResultatLecture resultat;
    const QString nom = QFileInfo(chemin).fileName();
    QFile fichier(chemin);
    if (!QFileInfo(chemin).isFile() || !fichier.open(QIODevice::ReadOnly)) {
        resultat.erreur =
            fichiers::message(nom, QStringLiteral("lecture impossible (fichier absent ou accès refusé)."));
        return resultat;
    }
    if (fichier.size() > taille_maxi) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("fichier trop volumineux pour des mesures."));
        return resultat;
    }
    // A workbook is a zip archive, whatever its name says; a file named .xlsx that is not one
    // is refused as a workbook rather than read as text.
    const QByteArray debut = fichier.peek(4);
    const bool archive = debut.startsWith("PK");
    if (archive || nom.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        fichier.close();
        return lire_classeur_mesures(chemin);
    }
    const QByteArray contenu = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError) {
        resultat.erreur = fichiers::message(nom, QStringLiteral("lecture impossible (%1).").arg(fichier.errorString()));
        return resultat;
    }
    return lire_texte_mesures(contenu, nom);
}
