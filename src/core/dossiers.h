#pragma once
// Where the file dialogs start and what name they propose. The last folder a file was opened from
// or saved to is remembered between runs (QSettings); a dialog starts there while it exists, else in
// the user's Documents folder when there is one, else in the home folder, never at the root of the
// disk where a pupil cannot write. A save dialog proposes a name dated to the minute. UI thread only.

#include <QDateTime>
#include <QString>

// The decision alone: `dernier` when it names an existing folder, else `documents` when it exists,
// else `maison`.
QString dossier_de_depart(const QString& dernier, const QString& documents, const QString& maison);

// "tauvolt-2026-12-14-1530" followed by `extension` (".csv").
QString nom_propose(const QDateTime& quand, const QString& extension);

// The folder a file dialog starts in now (the remembered one, Documents, home).
QString dossier_fichiers();
// The folder a save dialog starts in, followed by the proposed name for `extension`.
QString chemin_propose(const QString& extension);
// Remembers the folder of the file the user has just chosen; for this run only when the settings
// file cannot be written (said once in the log, see core/reglages.h).
void retenir_dossier(const QString& chemin_fichier);
