#pragma once
// The instrument's line protocol as plain functions: cutting the received bytes into lines,
// recognising the ready line, and reading a sample line into (instrument time, voltage).
// No state beyond the line assembler; safe to use from any thread (one assembler per reader).

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

// The two command lines a board wired to throw the switch itself obeys: its charge pin to the
// supply ("C") or to 0 V ("D"). A board running another program ignores them.
inline constexpr char commande_charge[] = "C\n";
inline constexpr char commande_decharge[] = "D\n";
// Below this voltage the capacitor counts as empty, and the next recording charges it.
inline constexpr double seuil_condensateur_vide = 0.2;
// The command that starts a transient from the newest voltage read: a charge from an empty
// capacitor, a discharge otherwise.
inline const char* commande_interrupteur(double tension) {
    return tension < seuil_condensateur_vide ? commande_charge : commande_decharge;
}

// A sample: the instrument's own time in seconds and the voltage in volts.
struct Mesure {
    double temps = 0;
    double tension = 0;
    bool operator==(const Mesure&) const = default;
};

// Collects the bytes read from the instrument and hands them back one line at a time. A line
// ends with a line feed (byte 10), which is not part of the returned line; an unfinished line
// waits for the rest of it. A device that sends bytes without line feeds must not make the
// buffer grow without bound, so a line longer than `longueur_maxi` is dropped whole: its
// bytes are discarded as they come, up to and including its line feed.
class AssembleurLignes {
public:
    static constexpr qsizetype longueur_maxi = 4096;

    void ajouter(QByteArrayView octets);
    // The next complete line, or nothing when no complete line is waiting.
    std::optional<QByteArray> ligne_suivante();
    // Bytes held for the unfinished line (and complete lines not yet taken).
    qsizetype octets_en_attente() const { return tampon_.size() - debut_; }

private:
    QByteArray tampon_;
    qsizetype debut_ = 0;    // start of the first line not yet handed out
    qsizetype balaye_ = 0;   // bytes before this offset are known to hold no line feed
    bool en_rejet_ = false;  // dropping the rest of an over-long line until its line feed
};

// The ready line: the line, without its leading and trailing ASCII whitespace, reads "Ok"
// exactly (case matters). Any other content, invalid UTF-8 included, is simply not the ready line.
bool est_ligne_prete(QByteArrayView ligne);

// The line's fields: the runs of bytes between runs of ASCII whitespace (space, \t, \n, \v, \f,
// \r). Whitespace at either end gives no empty field.
std::vector<QByteArrayView> decouper_champs(QByteArrayView ligne);

// A decimal number written with a point, whatever the system locale ("12.5", "-0.25", "3",
// "1e-3"; an optional leading '+'). Nothing for anything else, for a partly numeric field
// ("2,5", "1.2V"), and for values that are not finite (nan, inf, out of range).
std::optional<double> lire_nombre(QByteArrayView champ);

// The largest voltage magnitude a sample may carry. The instrument reads 0 to 5 V; a value far
// beyond that (a serial glitch turning 2.48 into 2e48, say) can only be a garbled line, and would
// otherwise set the voltage axis to an absurd top. Well above any divider a class might add.
constexpr double tension_maxi_plausible = 1000;

enum class GenreLigne {
    SansChamp,    // empty or only whitespace: the newest line holds no sample
    Echantillon,  // first two fields are numbers: a sample (further fields are ignored)
    Illisible,    // one field only, a first or second field that is not a number, or a voltage
                  // whose magnitude is above tension_maxi_plausible
};

struct LigneAnalysee {
    GenreLigne genre = GenreLigne::SansChamp;
    Mesure mesure;  // meaningful for Echantillon only
};

// Reads a line of the sample phase.
LigneAnalysee analyser_ligne(QByteArrayView ligne);
