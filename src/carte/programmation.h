#pragma once
// Writing the voltmeter's program to an Uno or a Nano through its serial bootloader, with the
// STK500 version 1 protocol that Optiboot (Uno, new Nano: 115200 bauds) and the older Nano
// bootloader ATmegaBOOT (57600 bauds) speak: find the bootloader, check the chip, write every page,
// read every page back, leave the bootloader (the new program then starts).
//
// Owner: whoever asks for the programming (the command-line tool, the application's dialog).
// Thread: any one thread, typically a background one, since programmer_carte blocks for seconds;
// the progress callback is called on that thread (post to the UI from it, never wait there), and
// `annuler` may be set from any thread.

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "carte/image_flash.h"
#include "carte/transport.h"

// A serial bootloader that programmer_carte knows.
struct ChargeurDemarrage {
    QString nom;           // "Optiboot"
    qint32 bauds;          // the rate it listens at
    int taille_section;    // its boot section at the end of the flash (bytes)
    int taille_application() const { return taille_flash_atmega328p - taille_section; }
};

// The ones tried, in this order: Optiboot at 115200 bauds, then ATmegaBOOT at 57600 bauds.
const std::vector<ChargeurDemarrage>& chargeurs_connus();

enum class IssueProgrammation {
    Verifiee,              // written and read back identical; the program runs
    Annulee,               // `annuler` was set
    PortInaccessible,      // the port could not be opened
    PasDeReponse,          // no bootloader answered
    AutreMicrocontroleur,  // the chip is not an ATmega328P
    ProgrammeTropGrand,    // the image runs into this bootloader's section
    ReponseIncorrecte,     // the bootloader answered, then answered wrongly
    LiaisonCoupee,         // the port failed on the way (cable pulled)
    VerificationEchouee,   // a page read back differs from what was written
};

struct ResultatProgrammation {
    IssueProgrammation issue = IssueProgrammation::PasDeReponse;
    QString message;          // French: what happened and what to try (also set on success)
    QString chargeur;         // the bootloader that answered ("Optiboot, 115200 bauds"), empty if none
    QString microcontroleur;  // the chip named by its signature, once read
    bool reussie() const { return issue == IssueProgrammation::Verifiee; }
};

// fait out of total steps (each page written, then each read back); `etape` names the step in
// French ("Recherche de la carte", "Écriture", "Vérification").
using ProgressionProgrammation = std::function<void(int fait, int total, const QString& etape)>;

// Programs `image` into the board behind `transport` (not yet open: programmer_carte opens it,
// which resets the board, and closes it at the end). `bauds_imposes`, when given, tries only the
// bootloader at that rate. Never throws; a board answering garbage gets a message.
ResultatProgrammation programmer_carte(TransportOctets& transport, const ImageFlash& image,
                                       const ProgressionProgrammation& progression, const std::atomic<bool>& annuler,
                                       std::optional<qint32> bauds_imposes = std::nullopt);

// The chip a signature names ("ATmega328P", "ATmega168"…), or "un microcontrôleur inconnu".
QString nom_microcontroleur(quint8 s0, quint8 s1, quint8 s2);

// For a board whose microcontroller talks USB itself (Uno R4, Leonardo, Micro, Nano Every…), which
// no serial bootloader of this kind serves: the French text saying how to program it. Nothing for
// other identities. `id_materiel` is discovery's text ("USB VID:PID=2341:1002 SER=…").
std::optional<QString> carte_sans_chargeur_serie(const QString& id_materiel);
