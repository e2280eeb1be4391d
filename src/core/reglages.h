#pragma once
// Reading and writing the user's settings (QSettings) without trusting the file. Every string
// Tauvolt reads back goes through lire_reglage_texte(), every write ends with
// enregistrer_reglages(). UI thread only.
//
// The settings file is plain text the user, another program or a damaged disk may have changed:
// a value of ten million characters would be shown in a field, parsed and quoted in a label. A
// value longer than its bound is read as absent. A write that cannot reach the file (full disk,
// read-only home) is said once per run; the values stay in the program for the run.

#include <QAnyStringView>
#include <QString>

class Dialogues;
class QSettings;
class QWidget;

// The bound of a typed value or a flag, and the bound of a path (Linux's PATH_MAX).
inline constexpr qsizetype longueur_reglage_court = 64;
inline constexpr qsizetype longueur_reglage_chemin = 4096;

// The text kept under `cle`, or `defaut` when the key is absent, is not a single text, or holds more
// than `longueur_max` characters.
QString lire_reglage_texte(const QSettings& reglages, QAnyStringView cle, qsizetype longueur_max,
                           const QString& defaut = {});
// A flag as QSettings writes it ("true", "false"), `defaut` when absent or longer than a flag's bound.
bool lire_reglage_booleen(const QSettings& reglages, QAnyStringView cle, bool defaut);

// Writes what was set on `reglages` to its file now and checks it. False when the file could not be
// written. The first such failure of the run is told to the user in a warning box over `parent`,
// through `dialogues`, posted to the event loop (the caller may be a key press or a button's
// handler); without a window (either null) it goes to the log (qWarning). The values set stay in
// QSettings' memory for the run, as the callers keep theirs in the record.
bool enregistrer_reglages(QSettings& reglages, Dialogues* dialogues, QWidget* parent);

// The text of that warning, naming the settings file.
QString message_reglages_non_enregistres(const QString& fichier);

// A new run as far as the warning is concerned: it may be said again (tests run many in one process).
void oublier_avertissement_reglages();
