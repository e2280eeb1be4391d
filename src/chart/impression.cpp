/*
 * Builds the text of a printed page and lays it out around the chart. The header and result lines
 * are made first as plain strings, and the layout function then draws them and hands back the
 * rectangle where its caller draws the chart. Nothing is kept between calls.
 */
#include "chart/impression.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

QString entete_impression(const QString& titre, const QDateTime& quand) {
    const QString date = QLocale(QLocale::French, QLocale::France).toString(quand, QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    return (titre.trimmed().isEmpty() ? QStringLiteral("Tauvolt") : titre.trimmed()) + QStringLiteral(" — ") + date;
}

QStringList resultats_impression(Contexte& ctx) {
    QStringList lignes;
    if (!ctx.modele) return lignes;
    for (const ResultatsModele& r : ctx.modele->resultats_modelisation()) {
        if (!r.affiche) continue;
        lignes << lignes_resultats(r);
        // The methods used beside the fit, side by side, as the Modelling dialog gives them.
        if (const QString methodes = ligne_tau_methodes(r); !methodes.isEmpty()) lignes << methodes;
        lignes << lignes_comparaison(comparer(ctx.etat.saisie_rc, r.tau, r.u_tau));
    }
    return lignes;
}

QRectF mettre_en_page_impression(QPainter& peintre, const QRectF& page, const QString& entete,
                                 const QStringList& resultats) {
    // The painter's current transform applies to all that follows, so a caller that scaled it must
    // reset it first, as imprimer_logarithme does.
    peintre.save();
    QFont police_entete(QStringLiteral("Roboto"));
    police_entete.setPointSizeF(14);
    police_entete.setBold(true);
    QFont police_resultats(QStringLiteral("Roboto"));
    police_resultats.setPointSizeF(10);
    // Measured on the painter's own device: point sizes become pixels at its resolution, and
    // screen metrics would give wrong heights.
    const QFontMetricsF m_entete(police_entete, peintre.device());
    const QFontMetricsF m_resultats(police_resultats, peintre.device());
    const double ecart = m_resultats.height() * 0.8;

    peintre.setPen(Qt::black);
    peintre.setFont(police_entete);
    const QRectF zone_entete(page.left(), page.top(), page.width(), m_entete.height());
    peintre.drawText(zone_entete, Qt::AlignLeft | Qt::AlignVCenter, entete);
    QRectF graphique(page.left(), zone_entete.bottom() + ecart, page.width(), 0);

    double bas = page.bottom();
    if (!resultats.isEmpty()) {
        // Two columns when the lines are many, so that the chart keeps most of the page.
        const int par_colonne = resultats.size() > 6 ? (resultats.size() + 1) / 2 : resultats.size();
        const double hauteur = par_colonne * m_resultats.lineSpacing();
        const double haut = page.bottom() - hauteur;
        peintre.setFont(police_resultats);
        const double largeur_colonne = par_colonne < resultats.size() ? page.width() / 2 : page.width();
        for (int i = 0; i < resultats.size(); ++i) {
            const int colonne = i / par_colonne, rang = i % par_colonne;
            const QRectF ligne(page.left() + colonne * largeur_colonne, haut + rang * m_resultats.lineSpacing(),
                               largeur_colonne, m_resultats.lineSpacing());
            peintre.drawText(ligne, Qt::AlignLeft | Qt::AlignVCenter, resultats[i]);
        }
        bas = haut - ecart;
    }
    // Results too tall for the page still leave a height of 1, since callers divide by the chart's
    // size or scale to this rectangle and a negative height would flip the drawing.
    graphique.setBottom(std::max(graphique.top() + 1, bas));
    peintre.restore();
    return graphique;
}
