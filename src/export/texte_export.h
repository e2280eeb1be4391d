#pragma once
// The text of the two text exports of a curve, built from its series alone: the clipboard's
// tab-separated text with decimal commas, and the bytes of the semicolon-separated file.
// Pure; any thread.

#include <QByteArray>
#include <QString>
#include <vector>

// "temps\tTension\n", then "time\tvoltage\n" per point, every '.' turned into ','.
QString texte_presse_papiers(const std::vector<double>& temps, const std::vector<double>& tensions);

// "temps;Tension", "s;V", then "time;voltage" per point, each record ending with CR LF (ASCII).
QByteArray contenu_csv(const std::vector<double>& temps, const std::vector<double>& tensions);
