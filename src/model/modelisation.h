#pragma once
// The Modelling dialog `dial_modelisation` and the model routines: opening the model of the active
// curve (`modelisation`), the fit step of each redraw (`calcul_modelisation`), the drawing of the
// model (`trace_modelisation`), the three construction toggles, the choice of the law through the
// origin (kept between runs in the user's settings), the fit of a range of times or of the whole
// curve again, closing the dialog and removing the model. The dialog is built once, the first time
// the model is turned on (see ModelisationDifferee), hidden, and from then on only shown and
// hidden. UI thread only.

#include <QPointer>
#include <QWidget>

#include "core/contexte.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The dialog is also the model as the other subsystems ask it (core/modele.h).
class DialModelisation : public QWidget, public Modele {
    Q_OBJECT
public:
    DialModelisation(Contexte& ctx, QWidget* parent);

    void modelisation();                    // model on for the active curve, other curve hidden, dialog shown
    bool calcul_modelisation() override;    // fits the active curve; false (after the warning) on failure
    void trace_modelisation(QCustomPlot* graphique, Vue vue, double ymax_axe, double xmax_axe) override;
    std::vector<ResultatsModele> resultats_modelisation() const override;
    LectureTangente tangente(double t, double u) const override;
    QStringList trace_logarithme(QCustomPlot* graphique) override;
    void montrer_logarithme(bool montree) override;  // the methods' line follows
    void fermer_dial_modelisation();  // hides the dialog; the model stays
    void supprimer_modelisation();    // model off, dialog hidden, chart redrawn
    void fonction_asymptote();        // the three toggles: flag and tick change together, then redraw
    void fonction_cal_tau();
    void fonction_regimes();
    void fonction_origine_fixe();  // the law through the origin or not: flag, tick and setting, then refit

    // Model on for the active curve fitted between two times (in either order) or, once more, over
    // the whole curve, like modelisation() but leaving the dialog as it is (shown or hidden). Both
    // do nothing during a recording or for an empty active curve. A failed fit's warning stands
    // over the window the user asked from; a whole curve that cannot be fitted leaves a model of a
    // range as it was.
    void modeliser_plage(double debut, double fin) override;
    void modeliser_toute_la_courbe() override;

signals:
    // What the dialog asks of the other subsystems; start-up connects them (app/cablage.cpp).
    void masquer_oeil(int numero);   // the model is shown alone with its curve: the other is hidden
    void affiche_graphique();        // a construction, the law or the model's removal: redraw
    void actualiser_conclusion();    // a new fit: the comparison and series windows, when open, follow
    void comparer_rc();              // "Comparer à R·C"
    void ajouter_a_la_serie();       // "Ajouter à la série"
    void serie_de_mesures();         // "Série de mesures"

protected:
    void closeEvent(QCloseEvent* e) override;  // the title bar's close button runs fermer_dial_modelisation

private:
    void basculer(int& drapeau, QCheckBox* coche);
    void placer_equation(bool charge, bool origine_estimee);  // the picture of the law fitted
    void placer_residu();
    void placer_t0();
    void placer_methodes();  // the line of the methods' τ, shown when a method beside the fit is used
    bool allumer_modelisation();
    void avertir_echec();                     // the failed fit's warning
    QWidget* fenetre_de_la_demande() const;  // the active window, when it is not this dialog

    // The widgets, each named after its member (tests find them by that name).
    QWidget* contenu = nullptr;  // everything inside the dialog's flat border
    QLabel* message_dial_modelisation = nullptr;
    QFrame* canvas_equation_modelisation = nullptr;
    QLabel* equation_condo = nullptr;
    QWidget* separateur = nullptr;
    QLabel* message_dial_E = nullptr;
    QLabel* message_dial_tau = nullptr;
    QLabel* message_dial_u_E = nullptr;     // the quality of the last fit: u(E) under E,
    QLabel* message_dial_u_tau = nullptr;   // u(tau) under tau,
    QLabel* message_dial_residu = nullptr;  // and the residual beside the regimes' check box
    QLabel* message_dial_t0 = nullptr;      // the law's origin and its uncertainty beside the origin's
    QLabel* message_dial_u_t0 = nullptr;    // check box; hidden when the fit did not estimate it
    QLabel* message_dial_methodes = nullptr;  // "τ : ajustement … · tangente … · 63 % … · ln …"
    QCheckBox* case_asymptote = nullptr;
    QCheckBox* case_cal_tau = nullptr;
    QCheckBox* case_var_regime = nullptr;
    QCheckBox* case_origine_fixe = nullptr;  // "Modèle passant par l'origine"
    QPushButton* btn_supprimer_modelisation = nullptr;
    QPushButton* btn_fermer_modelisation = nullptr;
    QPushButton* btn_comparer_rc = nullptr;    // "Comparer à R·C": the comparison window
    QPushButton* btn_ajouter_serie = nullptr;  // "Ajouter à la série": this model joins the series
    QPushButton* btn_serie = nullptr;          // "Série de mesures": the series window

    int vues_logarithme_ = 0;  // the charts showing the logarithm method

    // While a request of another window (a range, the whole curve) is fitted: that window, which
    // a failed fit's warning stands over.
    QPointer<QWidget> fenetre_demande_;

    Contexte& ctx_;
};

// Builds the dialog (hidden, 550 × 425, centred, transient for ctx.root), reads the origin setting
// into the record and sets ctx.dial_modelisation. Needs ctx.root for fonts and images.
DialModelisation* installer_modelisation(Contexte& ctx);

// The model as the program installs it: the answers the charts, exports and series ask for come
// from the record without any window, and the Modelling dialog is built the first time the model
// is turned on (Modéliser, a range picked on the detached chart), not at start-up: the first frame
// does not wait for it. The dialog's requests come out of this object, so that the map of
// connections makes them once, whether the dialog exists yet or not.
class ModelisationDifferee : public QObject, public Modele {
    Q_OBJECT
public:
    // Reads the origin setting into the record; builds no window. Owned by ctx.root.
    explicit ModelisationDifferee(Contexte& ctx);
    void modelisation();  // DialModelisation::modelisation, the dialog built first
    void cacher();        // hides the dialog when there is one
    bool calcul_modelisation() override;  // the dialog's (its labels show the fit)
    void trace_modelisation(QCustomPlot* graphique, Vue vue, double ymax_axe, double xmax_axe) override;
    std::vector<ResultatsModele> resultats_modelisation() const override;
    LectureTangente tangente(double t, double u) const override;
    QStringList trace_logarithme(QCustomPlot* graphique) override;
    void montrer_logarithme(bool montree) override;  // counted here, passed on to the dialog
    void modeliser_plage(double debut, double fin) override;
    void modeliser_toute_la_courbe() override;
    DialModelisation* dialogue();  // the dialog, built at the first call
    bool dialogue_construit() const { return dial_ != nullptr; }
signals:
    // DialModelisation's, passed on.
    void masquer_oeil(int numero);
    void affiche_graphique();
    void actualiser_conclusion();
    void comparer_rc();
    void ajouter_a_la_serie();
    void serie_de_mesures();

private:
    Contexte& ctx_;
    DialModelisation* dial_ = nullptr;
    int vues_logarithme_ = 0;  // the charts showing the logarithm method
};

// A ModelisationDifferee owned by ctx.root.
ModelisationDifferee* installer_modelisation_differee(Contexte& ctx);

// The key of the origin setting in the application's QSettings (a bool; false when absent).
inline constexpr const char* cle_origine_fixe = "modelisation/origine_fixe";
