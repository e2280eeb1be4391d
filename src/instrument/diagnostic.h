#pragma once
// Why the board cannot be reached, in plain French: the verdict on one serial port (candidate or
// why not, refused, busy), the diagnosis of the discovery passes that open nothing, and that of a
// board that opens but does not announce itself. Plain functions over what the system was seen to
// say (observation.h gathers it), tested with tables; the notices only show their texts. Any thread.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "instrument/correspondance.h"

// What the system a text is written for is: the commands and the names of the tools differ.
enum class Systeme { Linux, Windows, Autre };
#if defined(_WIN32)
inline constexpr Systeme systeme_courant = Systeme::Windows;
#elif defined(__linux__)
inline constexpr Systeme systeme_courant = Systeme::Linux;
#else
inline constexpr Systeme systeme_courant = Systeme::Autre;
#endif

// How opening a port failed.
enum class EchecOuverture {
    Aucun,       // it opened, or it was not tried
    Permission,  // the user has no right to open the device
    Occupe,      // another program holds it
    Absent,      // gone between the enumeration and the opening
    Autre,
};

// What the system says of one port beyond its enumeration.
struct FaitsPort {
    EchecOuverture echec = EchecOuverture::Aucun;  // when the port was tried (or probed) and failed
    QStringList detenteurs;                        // programs holding it open, when the system tells
};

enum class GenreVerdict { Candidat, NonCandidat, Permission, Occupe };

// What Tauvolt thinks of a port, as the port chooser and `tauvolt-carte ports` show it.
struct VerdictPort {
    GenreVerdict genre = GenreVerdict::NonCandidat;
    bool candidat = false;  // discovery tries it (even when refused or busy now)
    QString texte;          // e.g. "candidat : puce CH340 (carte compatible)", "occupé par arduino-ide"
};

// Refused and busy come first, since they stop even a candidate; then candidate or why not.
VerdictPort juger_port(const PortDecrit& port, const FaitsPort& faits, Systeme systeme = systeme_courant);

// A USB board of a known chip that the system shows without a working serial port.
struct PeripheriqueSansPort {
    IdentiteUsb id;
    std::optional<quint32> code_probleme;  // Windows: the Device Manager's problem code (28: no driver)
};

// What a discovery pass that opened nothing saw.
struct ConstatConnexion {
    struct Essai {
        QString nom;
        FaitsPort faits;
    };
    std::vector<Essai> essais;                    // the candidates that failed to open, in the order tried
    std::vector<PeripheriqueSansPort> sans_port;  // known boards with no serial port
    bool brltty = false;                          // Linux: the braille display daemon is running
};

// A diagnosis for a notice.
struct Diagnostic {
    QString explication;        // what is wrong and what to do; empty: nothing to add to the notice
    QString port_a_programmer;  // the board on this port lacks the voltmeter's program, else empty
    bool operator==(const Diagnostic&) const = default;
};

// The most useful thing to say when no candidate opened: a refused port, then a busy one, then a
// board without a serial port (brltty, a missing driver); nothing when simply no board is there.
Diagnostic diagnostic_connexion(const ConstatConnexion& constat, Systeme systeme = systeme_courant);

// What a board sent since its port was opened, while the ready line is awaited.
struct ConstatInitialisation {
    QString port;
    qint64 octets = 0;      // bytes received
    int lignes = 0;         // complete lines
    int lignes_mesure = 0;  // of which read like the voltmeter's samples ("time voltage")
};

// Said once the wait has lasted `delai_diagnostic_initialisation` (LiaisonInstrument): nothing at
// all, or lines that are not the voltmeter's, mean that the board lacks its program; samples
// without the ready line mean the voltmeter did not restart when the port opened.
Diagnostic diagnostic_initialisation(const ConstatInitialisation& constat);
