#pragma once
// The end of the practical: the comparison of tau with R·C and the series of measurements. Both
// windows are built at their first request from the Modelling dialog, then shown and hidden. UI thread.

#include <QObject>
#include <QString>

struct Contexte;
class FenetreComparaison;
class FenetreSerie;

// The two windows and what the Modelling dialog asks of them.
class Conclusion : public QObject {
    Q_OBJECT
public:
    // Reads the typed R and C from the user's settings into the record. The two windows (the series
    // read from `fichier_serie`, see fenetre_serie.h) are built when first asked for; they need
    // ctx.root for fonts and images.
    Conclusion(Contexte& ctx, const QString& fichier_serie);

    void comparer_rc();            // the window comparing tau with R·C
    void ajouter_a_la_serie();     // the drawn model joins the series of measurements
    void serie_de_mesures();       // the series window
    void actualiser_conclusion();  // a new fit or new R, C: the open windows follow

private:
    FenetreComparaison* comparaison();  // the window, built at the first call
    FenetreSerie* serie();

    Contexte& ctx_;
    QString fichier_serie_;
    FenetreComparaison* comparaison_ = nullptr;
    FenetreSerie* serie_ = nullptr;
};

// A Conclusion owned by the main window.
Conclusion* installer_conclusion(Contexte& ctx, const QString& fichier_serie);
