#pragma once
// The decisions of the Options dialog, free of widgets: reading a typed number, and checking
// the dialog's fields in their fixed order while storing each accepted setting in the state
// record. The dialog (ui/dial_option.h) shows the outcome: colours, focus, warning, rewritten
// texts. UI thread (it writes the state record).

#include <QString>
#include <optional>

#include "core/etat.h"

// The dialog's inputs as the user left them.
struct OptionsInput {
    QString titre;         // saisie_titre
    QString dt;            // saisie_dt: least interval between two recorded samples
    QString duree;         // saisie_duree: digits only (its validator sees to that)
    QString tension_maxi;  // entry_tension_maxi
    bool croix = true;     // case_croix ticked (var_croix = 1)
    // case_toutes_mesures ticked: every reading of the board is recorded, and the interval field,
    // greyed, is neither read nor rewritten (delta_t keeps its value for when the box is unticked).
    bool toutes_les_mesures = false;
};

// The field a validation refused, in the order they are examined.
enum class ChampOption { aucun, dt, tension_maxi };

struct ResultatOptions {
    ChampOption refuse = ChampOption::aucun;  // the field to turn red and focus; aucun = all applied
    QString message;                          // the warning text when a field was refused
    bool dt_accepte = false;                  // saisie_dt turns white
    bool tension_acceptee = false;            // entry_tension_maxi turns white
    std::optional<QString> texte_dt;          // the new text of saisie_dt, when rewritten
    std::optional<QString> texte_duree;       // the new text of saisie_duree, when rewritten
    bool duree_saturee = false;               // the typed duration exceeded duree_maxi_saisie
    long long duree_fixee = 0;                // the set duration applied, where the time axis now ends; 0 = none
};

// Warning texts of the refusals (title "Erreur de saisie").
inline const QString message_caracteres_dt = QStringLiteral("Seuls les caractères 0123456789 .  sont autorisés.");
inline const QString message_dt_negatif = QStringLiteral("La valeur doit être supérieure à 0 !");
inline const QString message_caracteres_tension = QStringLiteral("Seuls les caractères 0123456789 . - sont autorisés.");
inline const QString message_tension_negative = QStringLiteral("La tension maximale saisie doit être supérieure à 0 !");

// The longest duration kept (s, a little under 32 years). A longer digit string is stored as
// this value and the field shows it, so the recording clock never overflows.
inline constexpr long long duree_maxi_saisie = 999'999'999;

// Reads a decimal number: optional sign, digits with at most one point (at least one digit),
// optional exponent, blanks around it ignored. A comma, any other character, and any value
// that is not finite (inf, nan, 1e400) make the text unreadable. A value too small for a
// double reads as zero, like the decimal it stands for rounded.
std::optional<double> lire_nombre(const QString& texte);

// Round half to even, for the interval.
double arrondi_pair(double v);

// Checks the fields in order (interval, maximum voltage, title, duration, point style and every
// reading) and
// stores each accepted one in `etat` at once. It stops at the first refused field: the settings
// stored before it stay, the later ones are not touched.
ResultatOptions valider_options(const OptionsInput& saisie, EtatApplication& etat);
