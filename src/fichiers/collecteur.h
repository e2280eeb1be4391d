#pragma once
// Builds one curve from rows of fields, whatever the file they come from (text lines or the two
// columns of a sheet): leading rows that do not start with a number are headers and skipped, blank rows ignored, and
// from the first row holding a number on, every row must hold exactly a time and a voltage, both finite, times
// non-decreasing. The first fault stops the reading with its message. Pure; any thread.

#include <QList>
#include <QString>
#include <QStringView>

#include "fichiers/lecture_mesures.h"

namespace fichiers {

class Collecteur {
public:
    // `nom`: the file name in messages; `lieu`: "" for text, "feuille Courbe_1" for a sheet.
    Collecteur(QString nom, QString lieu) : nom_(std::move(nom)), lieu_(std::move(lieu)) {}

    // One row; `numero` is its line (or row) number as the user counts it. False once refused.
    bool ligne(long long numero, QList<QStringView> champs);

    // The end of the rows: false (with the message) when no measurement was found.
    bool terminer();

    const QString& erreur() const { return erreur_; }
    CourbeLue& courbe() { return courbe_; }

private:
    bool refuser(long long numero, const QString& detail);

    QString nom_, lieu_, erreur_;
    CourbeLue courbe_;
};

}  // namespace fichiers
