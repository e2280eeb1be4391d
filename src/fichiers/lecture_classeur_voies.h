#pragma once
// The workbook reader's two ways. lire_classeur_mesures() reads with the scanner and, when the
// scanner does not take the file whole or something in it is refused, reads it again with Qt's
// XML reader, whose refusals and messages are the reader's. They are here for the tests and the
// fuzzer, which check that both ways read a workbook alike.

#include <QString>
#include <optional>

#include "fichiers/lecture_mesures.h"

// The shared strings and the sheets read by the scanner: the curves, or lecture_annulee(), or
// nothing when the file is to be read by lire_classeur_qt() (a refusal, or XML the scanner does
// not take).
std::optional<ResultatLecture> lire_classeur_balayeur(const QString& chemin, const SuiviLecture& suivi = {});

// Every part read by QXmlStreamReader.
ResultatLecture lire_classeur_qt(const QString& chemin, const SuiviLecture& suivi = {});
