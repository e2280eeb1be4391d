#pragma once
// Reads measurement files back into curves: Tauvolt's own CSV and workbook exports, and any
// two-column text such as a spreadsheet's copy (point or comma decimals; ';', ',', tab or blanks
// between the columns; header lines skipped). Times must be non-decreasing and every value
// finite; anything else is refused with a French message naming the file and the line.
// Widget-free and pure (it only reads the file it is given): any thread, also command-line tools.

#include <QByteArray>
#include <QString>
#include <vector>

struct CourbeLue {
    int numero = 0;                // 1 or 2 when the file says which curve it held (sheet "Courbe_N"), else 0
    std::vector<double> temps;     // s, non-decreasing
    std::vector<double> tensions;  // V, as many as temps
};

struct ResultatLecture {
    std::vector<CourbeLue> courbes;  // at least one, each with at least one point, when erreur is empty
    QString erreur;                  // the French message shown to the user; empty on success
    bool ok() const { return erreur.isEmpty(); }
};

// Reads the file at `chemin`: a workbook when it is a zip archive, text otherwise.
ResultatLecture lire_fichier_mesures(const QString& chemin);

// Reads two-column text. `nom` is the file name used in the messages.
ResultatLecture lire_texte_mesures(const QByteArray& contenu, const QString& nom);

// Reads an XLSX workbook from the file at `chemin`: the sheets "Courbe_1" and "Courbe_2" of
// Tauvolt's export (columns B and C from row 7), else the first sheet's first two columns.
ResultatLecture lire_classeur_mesures(const QString& chemin);
