/*
 * Cuts the instrument's byte stream into lines and opens the real port that supplies it.
 * lire_ligne() serves lines from `assembleur_` and turns to the derived class's lire_octets() only
 * when none is complete. Outside Windows those bytes come from a QSerialPort, which is tied to a
 * thread: the old thread must call ceder() before the new one calls adopter(). Opening gives
 * either a usable link or a null pointer with an optional reason.
 */
#include "instrument/liaison.h"

#ifdef _WIN32
#include "instrument/port_windows.h"
#else
#include <QFile>
#include <QSerialPort>
#include <QThread>
#include <cerrno>
#include <unistd.h>

#include "instrument/observation.h"
#endif

LiaisonSerie::Lecture LiaisonSerie::lire_ligne(QByteArray& ligne, std::chrono::milliseconds attente) {
    if (auto l = assembleur_.ligne_suivante()) {
        ligne = std::move(*l);
        return Lecture::Ligne;
    }
    QByteArray recus;
    // False means that the port failed; a wait that merely ran out returns true with no bytes.
    if (!lire_octets(recus, attente)) return Lecture::Erreur;
    if (recus.isEmpty()) return Lecture::Rien;
    assembleur_.ajouter(recus);
    if (auto l = assembleur_.ligne_suivante()) {
        ligne = std::move(*l);
        return Lecture::Ligne;
    }
    // There is one wait per call, even when bytes came without completing a line. Looping here
    // would let a slow sender hold the caller well beyond `attente`.
    return Lecture::Rien;
}

// Windows has its own link on the Win32 API (port_windows.cpp); the others use Qt Serial Port.
#ifndef _WIN32
namespace {

class LiaisonPortSerie final : public LiaisonSerie {
public:
    explicit LiaisonPortSerie(const QString& nom) { port_.setPortName(nom); }
    ~LiaisonPortSerie() override { fermer(); }

    bool ouvrir(qint32 baud) {
        if (!port_.setBaudRate(baud)) return false;
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return port_.open(QIODevice::ReadWrite);
    }

    // Why the opening failed. The serial-port layer says "permission" both for a device the user
    // may not open and for one another program holds (locked or opened exclusively): the
    // device's own rights tell them apart.
    EchecOuverture echec() const {
        switch (port_.error()) {
            case QSerialPort::DeviceNotFoundError:
                return EchecOuverture::Absent;
            case QSerialPort::PermissionError: {
                const QByteArray chemin = QFile::encodeName(chemin_peripherique(port_.portName()));
                // errno means something only after access() has failed, hence the order of the two
                // tests.
                return ::access(chemin.constData(), R_OK | W_OK) != 0 && errno == EACCES ? EchecOuverture::Permission
                                                                                         : EchecOuverture::Occupe;
            }
            default:
                return EchecOuverture::Autre;
        }
    }

    bool est_ouverte() const override { return port_.isOpen(); }
    void vider_sortie() override {
        if (port_.isOpen()) port_.flush();
    }
    void ecrire(const QByteArray& octets) override {
        if (!port_.isOpen()) return;
        port_.write(octets);
        // The wait is bounded because the reading thread calls this between two reads.
        port_.waitForBytesWritten(100);
    }
    void fermer() override {
        // Makes a second call do nothing, such as the destructor's after an explicit close.
        if (!port_.isOpen()) return;
        // Closing touches the port's notifiers, which only the owning thread may do.
        if (port_.thread() == nullptr) port_.moveToThread(QThread::currentThread());
        port_.close();
    }
    QString erreur() const override { return port_.error() == QSerialPort::NoError ? QString() : port_.errorString(); }

    void ceder() override {
        // Qt lets only the owning thread push an object away, but any thread may pull one that
        // belongs to none. Leaving the port without a thread is what allows adopter() to take it.
        if (port_.thread() == QThread::currentThread()) port_.moveToThread(nullptr);
    }
    void adopter() override {
        if (port_.thread() == nullptr) port_.moveToThread(QThread::currentThread());
    }

protected:
    bool lire_octets(QByteArray& recus, std::chrono::milliseconds attente) override {
        if (!port_.isOpen()) return false;
        // Waits only when the buffer is empty: waitForReadyRead() waits for new bytes, even if
        // earlier ones are still unread.
        if (port_.bytesAvailable() == 0) port_.waitForReadyRead(int(attente.count()));
        const auto e = port_.error();
        // Running out of time is the normal result of a quiet instrument. The error is cleared so
        // that erreur() does not report it as a failure.
        if (e == QSerialPort::TimeoutError) {
            port_.clearError();
        } else if (e != QSerialPort::NoError) {
            return false;
        }
        recus = port_.readAll();
        return true;
    }

private:
    QSerialPort port_;
};

}  // namespace

#endif

std::shared_ptr<LiaisonSerie> ouvrir_port_serie(const QString& nom, qint32 baud, EchecOuverture* echec) {
#ifdef _WIN32
    return ouvrir_port_windows(nom, baud, echec);
#else
    auto liaison = std::make_shared<LiaisonPortSerie>(nom);
    if (liaison->ouvrir(baud)) return liaison;
    // The reason is read from the port's own error state, so it must be fetched before `liaison`
    // goes out of scope. After a successful opening `*echec` is left as it was.
    if (echec) *echec = liaison->echec();
    return nullptr;
#endif
}
