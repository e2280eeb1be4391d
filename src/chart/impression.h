#pragma once
// What a printout of the detached chart puts around the chart: a header line (the chart's title,
// the date and the time) and, under the chart, the results of the model drawn and their
// comparison with R·C. UI thread.

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "core/contexte.h"

class QPainter;

// "Tension en fonction du temps — 14/12/2026 à 20:55" ("Tauvolt — …" for a chart without a title).
QString entete_impression(const QString& titre, const QDateTime& quand);

// The lines printed under the chart: each drawn model's results, then its comparison with R·C
// when R or C was typed. Empty when no model is drawn.
QStringList resultats_impression(Contexte& ctx);

// Draws the header at the top of `page` and the results at its bottom, in device pixels; returns
// the rectangle left between them for the chart.
QRectF mettre_en_page_impression(QPainter& peintre, const QRectF& page, const QString& entete,
                                 const QStringList& resultats);
