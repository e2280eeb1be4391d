#pragma once
// The window "Comparer avec R·C": the user types R, C and their tolerances; the window shows the
// comparison of the model's tau with R·C (or C = tau / R with R alone) as soon as a field changes,
// or says plainly why a field is refused. What is typed is kept in the record and, between runs,
// in the user's settings. Built once, then shown and hidden. UI thread only.

#include <QWidget>

#include "core/contexte.h"

class QLabel;
class QLineEdit;
class QPushButton;

class FenetreComparaison : public QWidget {
    Q_OBJECT
public:
    FenetreComparaison(Contexte& ctx, QWidget* parent);

    void ouvrir();      // shown (or raised) with the fields of the record, then refreshed
    void actualiser();  // reads the fields and the record's model, rewrites the results

signals:
    // R or C changed: the windows of the conclusion follow (the series compares its mean with them).
    void actualiser_conclusion();

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Escape closes the window, as in a dialog

private:
    void saisie_modifiee();

    // The widgets, each named after its member (tests find them by that name).
    QLineEdit* saisie_R = nullptr;
    QLineEdit* saisie_tolerance_R = nullptr;
    QLineEdit* saisie_C = nullptr;
    QLineEdit* saisie_tolerance_C = nullptr;
    QLabel* label_resultat_comparaison = nullptr;  // the lines of the comparison, or the refusal
    QLabel* label_verdict = nullptr;               // "compatibles" / "non compatibles"
    QPushButton* btn_fermer_comparaison = nullptr;

    Contexte& ctx_;
};

// The keys of the typed values in the application's QSettings.
inline constexpr const char* cle_saisie_R = "comparaison/R";
inline constexpr const char* cle_saisie_C = "comparaison/C";
inline constexpr const char* cle_tolerance_R = "comparaison/tolerance_R";
inline constexpr const char* cle_tolerance_C = "comparaison/tolerance_C";

// The record's typed values from the user's settings (the defaults when absent).
SaisieRC saisie_rc_enregistree();
