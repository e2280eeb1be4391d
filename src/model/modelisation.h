#pragma once
// The Modelling dialog `dial_modelisation` and the model routines: opening the model of the active
// curve (`modelisation`), the fit step of each redraw (`calcul_modelisation`), the drawing of the
// model (`trace_modelisation`), the three construction toggles, closing the dialog and removing
// the model. The dialog is built once at start-up, hidden, and from then on only shown and hidden.
// UI thread only.

#include <QWidget>

#include "core/contexte.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class DialModelisation : public QWidget {
    Q_OBJECT
public:
    DialModelisation(Contexte& ctx, QWidget* parent);

    void modelisation();              // model on for the active curve, other curve hidden, dialog shown
    bool calcul_modelisation();       // fits the active curve; false (after the warning) on failure
    void fermer_dial_modelisation();  // hides the dialog; the model stays
    void supprimer_modelisation();    // model off, dialog hidden, chart redrawn
    void fonction_asymptote();        // the three toggles: flag and tick change together, then redraw
    void fonction_cal_tau();
    void fonction_regimes();

    QWidget* contenu = nullptr;  // everything inside the dialog's flat border
    QLabel* message_dial_modelisation = nullptr;
    QFrame* canvas_equation_modelisation = nullptr;
    QLabel* equation_condo = nullptr;
    QWidget* separateur = nullptr;
    QLabel* message_dial_E = nullptr;
    QLabel* message_dial_tau = nullptr;
    QLabel* message_dial_u_E = nullptr;     // the quality of the last fit: u(E) under E,
    QLabel* message_dial_u_tau = nullptr;   // u(tau) under tau,
    QLabel* message_dial_residu = nullptr;  // and the residual beside the last check box
    QCheckBox* case_asymptote = nullptr;
    QCheckBox* case_cal_tau = nullptr;
    QCheckBox* case_var_regime = nullptr;
    QPushButton* btn_supprimer_modelisation = nullptr;
    QPushButton* btn_fermer_modelisation = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;  // the title bar's close button runs fermer_dial_modelisation

private:
    void basculer(int& drapeau, QCheckBox* coche);
    void placer_equation(bool charge);
    void placer_residu();

    Contexte& ctx_;
};

// Builds the dialog (hidden, 550 × 350, centred, transient for ctx.root), sets
// ctx.dial_modelisation and fills in ctx.r.modelisation, ctx.r.cacher_dial_modelisation,
// ctx.r.calcul_modelisation and ctx.r.trace_modelisation. Needs ctx.root for fonts and images.
void installer_modelisation(Contexte& ctx);
