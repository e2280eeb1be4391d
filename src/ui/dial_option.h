#pragma once
// The Options dialog `dial_option`: chart title, least interval between recorded samples (or every
// reading of the board), set duration, top of the voltage axis and point style. Built once, at its first request (see
// ReglagesOptions), then only shown and hidden; the fields keep what the user typed across showings. The checks themselves live
// in ui/validation_options.h; this window shows their outcome. UI thread only.

#include <QValidator>
#include <QWidget>

struct Contexte;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// `cmd`: the duration field takes digits only. An edit whose result holds anything else is
// refused as a whole (a pasted "12a" leaves the field as it was).
class ValidateurChiffres : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texte, int& position) const override;
};

class DialOption : public QWidget {
    Q_OBJECT
public:
    DialOption(Contexte& ctx, QWidget* parent);

    void option();                                  // shows the dialog where it was last hidden
    void valider_option();                          // checks and applies the fields, then hides and redraws
    void fermer_dial_option();                      // hides; the fields and the settings stay as they are
    void focus_entree_suivante(QLineEdit* entree);  // whole text selected, then the keyboard focus

    int var_croix() const;  // 1 when case_croix is ticked, 0 otherwise

signals:
    // The settings were applied: the chart is to be redrawn whole from the record.
    void affiche_graphique();
    // A set duration was applied: the time axis is to end there (the acquisition keeps the axis).
    void fixer_duree_totale(long long duree);

protected:
    void closeEvent(QCloseEvent* e) override;  // the title bar's close button runs fermer_dial_option

private:
    void colorer_champ(QLineEdit* champ, bool refuse);

    // The widgets, each named after its member (tests find them by that name).
    QWidget* contenu = nullptr;  // everything inside the dialog's flat border
    QLabel* popup_canvas_option = nullptr;
    QLabel* message_dial_option = nullptr;
    QLabel* message_dial_titre_graphique = nullptr;
    QLineEdit* saisie_titre = nullptr;
    QLabel* message_dial_dt = nullptr;
    QLineEdit* saisie_dt = nullptr;
    QLabel* message_dial_duree = nullptr;
    QLineEdit* saisie_duree = nullptr;
    QLabel* label_unite = nullptr;
    QLabel* message_dial_tension_maxi = nullptr;
    QLineEdit* entry_tension_maxi = nullptr;
    QCheckBox* case_croix = nullptr;
    // "La carte commande la charge": the board, wired to throw the switch itself, is sent "C" or
    // "D" at each recording. Applied by "Valider" with the point style, and kept between runs.
    QCheckBox* case_carte = nullptr;
    // "Toutes les mesures de la carte": every reading the board sends is recorded; the interval
    // field is greyed while it is ticked. Applied by "Valider", and kept between runs.
    QCheckBox* case_toutes_mesures = nullptr;
    QPushButton* btn_valider_option = nullptr;
    QPushButton* btn_annuler_option = nullptr;
    ValidateurChiffres* cmd = nullptr;

    Contexte& ctx_;
    bool deja_montre_ = false;
    QString duree_acceptee_;  // the duration text the validator last let through
};

// The QSettings key under which carte_commande_charge is kept between runs (a bool; false when absent).
inline constexpr char cle_carte_commande_charge[] = "carte_commande_charge";
// The QSettings key of toutes_les_mesures (a bool; false when absent).
inline constexpr char cle_toutes_les_mesures[] = "acquisition/toutes_les_mesures";

// Builds the dialog (hidden, centred on the screen, transient for ctx.root); first reads
// carte_commande_charge and toutes_les_mesures from the settings kept between runs. Needs ctx.root for the fonts and
// images.
DialOption* installer_dial_option(Contexte& ctx);

// The Options as the program installs them: the setting kept between runs is read at start-up,
// and the dialog is built at the first request only (the first frame does not wait for it). Its
// requests come out of this object, so that the map of connections makes them once, whether the
// dialog exists yet or not.
class ReglagesOptions : public QObject {
    Q_OBJECT
public:
    explicit ReglagesOptions(Contexte& ctx);  // reads the settings kept between runs; builds no window
    void option();                            // builds the dialog the first time, then DialOption::option
    DialOption* dialogue() const { return dial_; }  // null until the first request
signals:
    void affiche_graphique();                   // DialOption's, passed on
    void fixer_duree_totale(long long duree);

private:
    Contexte& ctx_;
    DialOption* dial_ = nullptr;
};

// A ReglagesOptions owned by ctx.root.
ReglagesOptions* installer_options(Contexte& ctx);
