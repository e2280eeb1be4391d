#pragma once
// Writing a file the user asked for, whole or not at all. The new content goes to a temporary file
// in the target's own folder; every write, the flush to the disk and the close are checked, the
// bytes are read back and compared, and only then does the temporary file replace the target (one
// rename). Any failure removes the temporary file and leaves the target as it was (absent, or the
// previous file byte for byte), and says why: disk full or quota, read-only medium, permission,
// folder gone, a folder in the file's place, a file held by another program. A device or a pipe is
// written in place. UI thread or any thread.

#include <QByteArray>
#include <QString>
#include <functional>

struct ResultatEcriture {
    enum class Cause {
        aucune,          // written
        disque_plein,    // no space left, or the user's quota reached
        lecture_seule,   // a read-only medium or share
        permission,      // the folder or the file may not be written by this user
        dossier_absent,  // the folder does not exist (any more: a stick pulled out, a share gone)
        est_un_dossier,  // the name is a folder's
        occupe,          // another program holds the file (Windows)
        autre,           // anything else; `detail` has the system's words
    };
    Cause cause = Cause::aucune;
    QString detail;  // the system's own text of the failure, empty when written

    // True when written (callers that only need to know test it as a bool).
    operator bool() const { return cause == Cause::aucune; }  // NOLINT(google-explicit-constructor)
};

// Writes `contenu` into `chemin`.
ResultatEcriture ecrire_fichier(const QString& chemin, const QByteArray& contenu);

// For writers that only take a file name (a workbook library, a PDF printer): `ecrire` writes into
// the name it is given, a temporary file in the target's folder whose name keeps the target's
// suffix (for writers that choose the format from it), and says whether it succeeded; `complet`,
// when given, checks the bytes it wrote (a format's closing mark), for writers that do not report
// a failed write. That file then replaces `chemin` as ecrire_fichier does. When the writer fails
// without a system cause, a small probe write in the same folder tells a full disk from the rest.
ResultatEcriture ecrire_par_nom(const QString& chemin, const std::function<bool(const QString& nom)>& ecrire,
                                const std::function<bool(const QByteArray& ecrit)>& complet = {});

// The French message of a failed save of `chemin`: what went wrong, what to do, the file's name,
// and that the file already there was kept.
QString message_echec_enregistrement(const QString& chemin, const ResultatEcriture& r);

// Tests only: every write of a block then goes through `bloc` (file descriptor, bytes, size; it
// returns what write(2) would, with errno set on failure), so that a disk filling up in the middle
// of a file can be played. An empty function puts the system's write back.
void remplacer_ecriture_bloc(std::function<long long(int, const char*, long long)> bloc);
