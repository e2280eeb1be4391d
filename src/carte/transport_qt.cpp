// The programming's port on Qt Serial Port, everywhere but Windows (see transport_port.h).
#ifndef _WIN32

#include <QSerialPort>

#include "carte/transport_port.h"

namespace {

class TransportQt final : public TransportOctets {
public:
    explicit TransportQt(const QString& nom) { port_.setPortName(nom); }
    ~TransportQt() override { fermer(); }

    bool ouvrir(qint32 bauds) override {
        fermer();
        port_.setBaudRate(bauds);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) return false;
        port_.clear();
        return true;
    }
    void fermer() override {
        if (port_.isOpen()) port_.close();
    }
    bool ecrire(const QByteArray& octets) override {
        if (!port_.isOpen() || port_.write(octets) != octets.size()) return false;
        // The bytes leave at the line's pace; what matters is that none is refused.
        while (port_.bytesToWrite() > 0)
            if (!port_.waitForBytesWritten(1000)) return !en_panne();
        return !en_panne();
    }
    bool lire(QByteArray& recus, std::chrono::milliseconds attente) override {
        if (!port_.isOpen()) return false;
        if (port_.bytesAvailable() == 0) port_.waitForReadyRead(int(attente.count()));
        if (en_panne()) return false;
        recus += port_.readAll();
        return true;
    }
    bool regler_vitesse(qint32 bauds) override { return port_.setBaudRate(bauds); }
    bool regler_dtr_rts(bool actifs) override {
        // Both are tried: each fails alone on a pseudo-terminal.
        const bool dtr = port_.setDataTerminalReady(actifs);
        const bool rts = port_.setRequestToSend(actifs);
        port_.clearError();
        return dtr || rts;
    }
    QString erreur() const override { return port_.errorString(); }

private:
    // A time-out is no failure; anything else is (the device gone, above all).
    bool en_panne() {
        const auto e = port_.error();
        if (e == QSerialPort::TimeoutError || e == QSerialPort::UnsupportedOperationError) port_.clearError();
        return port_.error() != QSerialPort::NoError;
    }

    QSerialPort port_;
};

}  // namespace

std::unique_ptr<TransportOctets> transport_port_serie(const QString& nom) { return std::make_unique<TransportQt>(nom); }

#endif
