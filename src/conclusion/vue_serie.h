#pragma once
// What the series window and its Classe tab both show of a set of measured τ: the lines of the
// statistics, the comparison of the mean with R·C, and the histogram, drawn alike in both.
// UI thread (the histogram is a widget).

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

#include "conclusion/serie.h"
#include "core/resultats.h"

class QCPBars;
class QCustomPlot;
class QWidget;

// "τ moyen = …", then from two measurements "écart-type s = …" and "u(τ moyen) = s/√N = … (type A)",
// each value to the place of its uncertainty's second digit; for one measurement, the note that the
// spread needs two.
QStringList lignes_dispersion(const StatistiquesSerie& s);

// `titre`, then the comparison's lines written for a mean (τ moyen, u(τ moyen)); nothing when
// there is nothing to compare with.
QStringList lignes_moyenne_et_composants(const Comparaison& c, const QString& titre);

// An empty histogram of τ named `nom`, its bars (named `nom_barres`) drawn with `trait` and `fond`,
// counts on whole ticks.
QCustomPlot* creer_histogramme_tau(QWidget* parent, const char* nom, const char* nom_barres, const QColor& trait,
                                   const QColor& fond, QCPBars*& barres);

// The histogram of `taus` into `graphique`, its axes fitted to the bins, replotted.
void tracer_histogramme_tau(QCustomPlot* graphique, QCPBars* barres, const std::vector<double>& taus);
