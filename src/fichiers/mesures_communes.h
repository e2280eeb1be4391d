#pragma once
// Pieces shared by the text and workbook readers: the number reading and the messages.
// Pure; any thread.

#include <QString>
#include <QStringView>
#include <optional>

namespace fichiers {

// What a field holds once read as a number.
enum class Champ { Nombre, NonFini, Texte };

struct NombreLu {
    Champ genre = Champ::Texte;
    double valeur = 0;
};

// Reads a whole field as a decimal number, point or comma as the decimal mark, with an optional
// sign and exponent; surrounding blanks and double quotes are ignored. Reads exactly (the double
// nearest to the text), so that a number written in the shortest form reads back unchanged.
NombreLu lire_nombre(QStringView champ);

// "Fichier « nom »" + the rest: every message names the file first.
QString message(const QString& nom, const QString& detail);

// "Fichier « nom », ligne N : detail" (or "feuille S, ligne N" for a workbook).
QString message_ligne(const QString& nom, const QString& lieu, long long ligne, const QString& detail);

}  // namespace fichiers
