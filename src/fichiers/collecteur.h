#pragma once
// Builds one curve from rows of fields, whatever the file they come from (text lines or the two
// columns of a sheet): leading rows that do not start with a number are headers and skipped, blank rows ignored, and
// from the first row holding a number on, every row must hold exactly a time and a voltage, both finite, times
// non-decreasing. The first fault stops the reading with its message. Pure; any thread.
//
// Times are seconds. A header naming milliseconds for the time column ("t (ms)", "temps/ms") has
// the times divided by 1000. Whole-number times spanning at least 1000 in steps of 10 or more with
// no unit anywhere look like an Arduino's millis(): rather than guess, the file is refused with a
// message asking for the unit in the header, since a τ off by a factor 1000 is worse than a refusal
// the user mends in one line.

#include <QString>
#include <QStringView>
#include <string_view>

#include "fichiers/lecture_mesures.h"

namespace fichiers {

class Collecteur {
public:
    // `nom`: the file name in messages; `lieu`: "" for text, "feuille Courbe_1" for a sheet.
    // `unite_connue`: the times are known to be seconds (Tauvolt's own sheets), no guess is made.
    Collecteur(QString nom, QString lieu, bool unite_connue = false)
        : nom_(std::move(nom)), lieu_(std::move(lieu)), unite_connue_(unite_connue) {}

    // One row; `numero` is its line (or row) number as the user counts it; `temps` and `tension` its
    // first two fields and `nombre` how many fields it has once blank trailing ones are dropped
    // (only the count of the others matters). False once refused. Fields are UTF-16 (a sheet's
    // cells) or UTF-8 bytes (a text file's fields, read without decoding them).
    bool ligne(long long numero, QStringView temps, QStringView tension, qsizetype nombre);
    bool ligne(long long numero, std::string_view temps, std::string_view tension, qsizetype nombre);
    // The same with exactly two fields, a blank second one (or both) dropped.
    bool ligne(long long numero, QStringView temps, QStringView tension) {
        const qsizetype n = !tension.trimmed().isEmpty() ? 2 : !temps.trimmed().isEmpty() ? 1 : 0;
        return ligne(numero, temps, tension, n);
    }

    bool ligne(long long numero, std::string_view temps, std::string_view tension);

    // A row already read as two finite numbers, once the measurements have begun: appended when
    // its time does not go back. False otherwise: the row then goes through ligne(), which reads
    // it alike or says what is wrong.
    bool ajouter_mesure(double temps, double tension) {
        if (!erreur_.isEmpty() || courbe_.temps.empty() || temps < courbe_.temps.back()) return false;
        courbe_.temps.push_back(temps);
        courbe_.tensions.push_back(tension);
        return true;
    }

    // Refuses the rows from `numero` on with `detail` (a limit the reader met).
    bool refuser(long long numero, const QString& detail);

    // The end of the rows: false (with the message) when no measurement was found or the times'
    // unit is in doubt.
    bool terminer();

    const QString& erreur() const { return erreur_; }
    CourbeLue& courbe() { return courbe_; }

private:
    template <typename Vue>
    bool ligne_de(long long numero, Vue temps, Vue tension, qsizetype nombre);

    enum class Unite { Inconnue, Secondes, Millisecondes };

    QString nom_, lieu_, erreur_;
    bool unite_connue_;
    Unite unite_ = Unite::Inconnue;
    CourbeLue courbe_;
};

}  // namespace fichiers
