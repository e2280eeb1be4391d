#pragma once
// The text of the text exports, built from the series alone: the clipboard's tab-separated text
// with decimal commas, and the bytes of the semicolon-separated file, for the active curve and for
// both curves side by side. Pure; any thread.

#include <QByteArray>
#include <QString>
#include <vector>

// "temps\tTension\n", then "time\tvoltage\n" per point, every '.' turned into ','.
QString texte_presse_papiers(const std::vector<double>& temps, const std::vector<double>& tensions);

// "temps;Tension", "s;V", then "time;voltage" per point, each record ending with CR LF (ASCII).
QByteArray contenu_csv(const std::vector<double>& temps, const std::vector<double>& tensions);

// Both curves side by side, columns t1, u1, t2, u2: one line per point of the longer curve, the
// cells of the shorter one left empty below its end. Points as in the one-curve texts.
struct DeuxCourbes {
    const std::vector<double>& temps1;
    const std::vector<double>& tensions1;
    const std::vector<double>& temps2;
    const std::vector<double>& tensions2;
};

// "t1\tu1\tt2\tu2\n", then one line per row, every '.' turned into ','.
QString texte_presse_papiers_deux_courbes(const DeuxCourbes& courbes);

// "t1;u1;t2;u2", "s;V;s;V", then one record per row, each ending with CR LF (ASCII).
QByteArray contenu_csv_deux_courbes(const DeuxCourbes& courbes);
