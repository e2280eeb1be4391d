#pragma once
// LiaisonSerie: the one small interface through which the program reaches the instrument (an open
// link: read a line with a bounded wait, flush, close, error). Implementations: a real serial
// port (ouvrir_port_serie), an in-memory link for tests (liaison_memoire.h) and the virtual
// instrument (liaison_simulee.h).
//
// Threads: a link is used by one thread at a time. The thread that lets a link go calls ceder()
// as its last use; the thread that takes it over calls adopter() first (a QSerialPort belongs
// to a thread and must be handed over explicitly). The hand-over itself must be ordered by a
// thread start or a join.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

#include "instrument/diagnostic.h"
#include "instrument/protocole.h"

class LiaisonSerie {
public:
    enum class Lecture {
        Ligne,   // a complete line was read
        Rien,    // the wait ended without a complete line (the bytes of an unfinished one are kept)
        Erreur,  // the port failed (device gone, I/O error); the link is no longer usable
    };

    virtual ~LiaisonSerie() = default;

    // Hands out the next complete line (without its line feed) if one has already arrived, or
    // else waits at most `attente` for bytes. Several lines that arrive together are handed out
    // one per call without further waiting.
    Lecture lire_ligne(QByteArray& ligne, std::chrono::milliseconds attente);

    virtual bool est_ouverte() const = 0;
    // Waits until the bytes written to the device, if any, have left.
    virtual void vider_sortie() = 0;
    // Sends `octets` to the device, waiting a little for them to leave (the reading thread only).
    // A failure is not reported here: the next read sees a device that is gone.
    virtual void ecrire(const QByteArray& octets) { (void)octets; }
    virtual void fermer() = 0;
    // Text of the last failure, empty when none.
    virtual QString erreur() const = 0;

    virtual void ceder() {}
    virtual void adopter() {}

protected:
    // Waits at most `attente` for bytes and appends those that arrived to `recus` (possibly
    // none). Returns false when the port failed.
    virtual bool lire_octets(QByteArray& recus, std::chrono::milliseconds attente) = 0;

private:
    AssembleurLignes assembleur_;
};

// Opens the serial port named `nom` (a device name or path) at `baud` baud, 8 data bits, no
// parity, one stop bit, for reading and for the board's commands. Returns nothing when it cannot be
// opened, and then says why in `echec` when given.
std::shared_ptr<LiaisonSerie> ouvrir_port_serie(const QString& nom, qint32 baud, EchecOuverture* echec = nullptr);
