#pragma once
// The end of the practical: the comparison of tau with R·C and the series of measurements. Both
// windows are built once at start-up, hidden, and opened from the Modelling dialog. UI thread.

#include <QObject>
#include <QString>

struct Contexte;
class FenetreComparaison;
class FenetreSerie;

// The two windows and what the Modelling dialog asks of them.
class Conclusion : public QObject {
    Q_OBJECT
public:
    // Builds the two windows (the series read from `fichier_serie`, see fenetre_serie.h); reads the
    // typed R and C from the user's settings into the record. Needs ctx.root for fonts and images.
    Conclusion(Contexte& ctx, const QString& fichier_serie);

    void comparer_rc();            // the window comparing tau with R·C
    void ajouter_a_la_serie();     // the drawn model joins the series of measurements
    void serie_de_mesures();       // the series window
    void actualiser_conclusion();  // a new fit or new R, C: the open windows follow

private:
    Contexte& ctx_;
    FenetreComparaison* comparaison_;
    FenetreSerie* serie_;
};

// A Conclusion owned by the main window.
Conclusion* installer_conclusion(Contexte& ctx, const QString& fichier_serie);
