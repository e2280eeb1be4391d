#pragma once
// Reads measurement files back into curves: Tauvolt's own CSV and workbook exports, and any
// two-column text such as a spreadsheet's copy (point or comma decimals; ';', ',', tab or blanks
// between the columns; header lines skipped). Times must be non-decreasing and every value
// finite; anything else is refused with a French message naming the file and the line.
// Widget-free and pure (it only reads the file it is given): any thread, also command-line tools.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <atomic>
#include <vector>

struct CourbeLue {
    int numero = 0;                // 1 or 2 when the file says which curve it held (sheet "Courbe_N"), else 0
    std::vector<double> temps;     // s, non-decreasing
    std::vector<double> tensions;  // V, as many as temps
};

struct ResultatLecture {
    std::vector<CourbeLue> courbes;  // at least one, each with at least one point, when erreur is empty
    QString erreur;                  // the French message shown to the user; empty on success
    bool annulee = false;            // stopped on request (erreur then says so; nothing to show)
    bool ok() const { return erreur.isEmpty(); }
};

// How a reading running on another thread is followed and stopped. Both fields are optional.
struct SuiviLecture {
    const std::atomic<bool>* annulation = nullptr;  // once true, the reading stops within a few ms
    std::atomic<int>* avancement = nullptr;         // per mille of the file read so far
    bool annule() const { return annulation && annulation->load(std::memory_order_relaxed); }
    void avancer(qint64 fait, qint64 total) const {
        if (avancement && total > 0) avancement->store(int(std::min<qint64>(1000, fait * 1000 / total)));
    }
};

// What every reader answers when stopped on request.
ResultatLecture lecture_annulee(const QString& nom);

// Reads the file at `chemin`: a workbook when it is a zip archive, text otherwise. Memory stays
// within a small multiple of the points read plus a fixed allowance, whatever the file holds:
// lines, cells, nesting and shared texts beyond what a measurement file needs are refused.
ResultatLecture lire_fichier_mesures(const QString& chemin, const SuiviLecture& suivi = {});

// Reads two-column text. `nom` is the file name used in the messages.
ResultatLecture lire_texte_mesures(const QByteArray& contenu, const QString& nom);

// Reads an XLSX workbook from the file at `chemin`: the sheets "Courbe_1" and "Courbe_2" of
// Tauvolt's export (columns B and C from row 7), else the first sheet's first two columns. An
// OpenDocument spreadsheet (.ods, LibreOffice's own format) gives its first sheet's first two
// filled columns, with the same limits and messages.
ResultatLecture lire_classeur_mesures(const QString& chemin, const SuiviLecture& suivi = {});
