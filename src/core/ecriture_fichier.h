#pragma once
// Writing a file the user asked for, whole or not at all: the new content goes to a temporary
// file beside the target, which replaces the target only once everything was written (QSaveFile).
// A refused open, a short write, a full disk or a failed library call leaves the target as it
// was (absent, or the previous file) and reports false. A device or a pipe is written in place.
// UI thread or any thread.

#include <QByteArray>
#include <QString>
#include <functional>

// Writes `contenu` into `chemin`.
bool ecrire_fichier(const QString& chemin, const QByteArray& contenu);

// For writers that only take a file name (a workbook library, a PDF printer): `ecrire` writes into
// the name it is given, in a private temporary folder, and says whether it succeeded; that file
// then replaces `chemin` as ecrire_fichier does. The suffix of `chemin` is kept on the temporary
// name, for writers that choose the format from it.
bool ecrire_par_nom(const QString& chemin, const std::function<bool(const QString& nom)>& ecrire);
