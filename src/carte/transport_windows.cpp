// The programming's port on the Win32 API, for the Windows build, which has no Qt Serial Port
// (see transport_port.h). The port path and time limits are those of the instrument's own Windows
// link (instrument/port_windows.h).
#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <string>

#include "carte/transport_port.h"
#include "instrument/port_windows.h"

namespace {

// Blocking port on a Win32 handle, where INVALID_HANDLE_VALUE in port_ means closed; the methods
// that use the port test for it first.
class TransportWindows final : public TransportOctets {
public:
    explicit TransportWindows(const QString& nom) : nom_(nom) {}
    ~TransportWindows() override { fermer(); }

    bool ouvrir(qint32 bauds) override {
        fermer();
        const std::wstring chemin = chemin_port_windows(nom_).toStdWString();
        // Share mode 0 asks for exclusive access, so the open fails while another program holds
        // the port. Without the overlapped flag, reads and writes block until they finish or their
        // time limits expire.
        port_ = CreateFileW(chemin.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (port_ == INVALID_HANDLE_VALUE) return echec();
        if (!regler_vitesse(bauds) || !regler_delais(50)) {
            // The code is saved around fermer() because closing the handle may overwrite the
            // thread's last error, which echec() reads.
            const DWORD code = GetLastError();
            fermer();
            SetLastError(code);
            return echec();
        }
        // Drops bytes still queued in the driver, so that the first read does not return stale
        // ones.
        PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
        return true;
    }
    void fermer() override {
        if (port_ == INVALID_HANDLE_VALUE) return;
        CloseHandle(port_);
        port_ = INVALID_HANDLE_VALUE;
        // Forgets the limits of the closed handle; -1 equals no real wait.
        attente_reglee_ = -1;
    }
    bool ecrire(const QByteArray& octets) override {
        if (port_ == INVALID_HANDLE_VALUE) return false;
        DWORD ecrits = 0;
        if (!WriteFile(port_, octets.constData(), DWORD(octets.size()), &ecrits, nullptr)) return echec();
        // A write that reaches its time limit can report success with fewer bytes sent, so the
        // count decides.
        return ecrits == DWORD(octets.size());
    }
    bool lire(QByteArray& recus, std::chrono::milliseconds attente) override {
        if (port_ == INVALID_HANDLE_VALUE) return false;
        // The limits are set again only when the wait changes: successive reads of 200 ms set them
        // once.
        if (attente.count() != attente_reglee_ && !regler_delais(attente.count())) return echec();
        char tampon[512];
        DWORD lus = 0;
        if (!ReadFile(port_, tampon, sizeof tampon, &lus, nullptr)) return echec();
        // An expired wait also succeeds with zero bytes. Querying the driver tells it from a port
        // that has failed, where this call returns an error.
        if (lus == 0) {
            DWORD erreurs = 0;
            if (!ClearCommError(port_, &erreurs, nullptr)) return echec();
        }
        recus.append(tampon, int(lus));
        return true;
    }
    bool regler_vitesse(qint32 bauds) override {
        if (port_ == INVALID_HANDLE_VALUE) return false;
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // Starts from the driver's current settings, so that the fields not assigned below keep
        // their values.
        if (!GetCommState(port_, &dcb)) return false;
        dcb.BaudRate = DWORD(bauds);
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        // ENABLE turns the lines on and leaves them under manual control, which regler_dtr_rts
        // needs; handshake mode would forbid it.
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        return SetCommState(port_, &dcb) != 0;
    }
    bool regler_dtr_rts(bool actifs) override {
        if (port_ == INVALID_HANDLE_VALUE) return false;
        // Both calls run before their results are combined, so a failure on DTR does not skip RTS.
        const bool dtr = EscapeCommFunction(port_, actifs ? SETDTR : CLRDTR) != 0;
        const bool rts = EscapeCommFunction(port_, actifs ? SETRTS : CLRRTS) != 0;
        return dtr || rts;
    }
    QString erreur() const override { return erreur_; }

private:
    bool regler_delais(std::int64_t attente_ms) {
        const DelaisPort d = delais_port(attente_ms);
        COMMTIMEOUTS t{};
        t.ReadIntervalTimeout = d.intervalle_lecture;
        t.ReadTotalTimeoutMultiplier = d.multiplicateur_lecture;
        t.ReadTotalTimeoutConstant = d.constante_lecture;
        // A page goes out in one write: its time limit follows its length.
        t.WriteTotalTimeoutMultiplier = 1;
        // With 1 ms per byte on top, a write of 128 bytes gets 1128 ms.
        t.WriteTotalTimeoutConstant = 1000;
        if (!SetCommTimeouts(port_, &t)) return false;
        // Recorded only after success, so that a failed setting is tried again by the next lire.
        attente_reglee_ = attente_ms;
        return true;
    }
    // Returns false so that callers can end with it. GetLastError comes first, before another call
    // can change the code.
    bool echec() {
        const DWORD code = GetLastError();
        wchar_t* texte = nullptr;
        // Windows allocates the text and stores its address in texte, hence the cast and the
        // LocalFree below. A length of 0 means no text was found, and the bare code is shown
        // instead.
        const DWORD n = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            code, 0, reinterpret_cast<wchar_t*>(&texte), 0, nullptr);
        erreur_ = n ? QString::fromWCharArray(texte, int(n)).trimmed() : QStringLiteral("erreur %1").arg(code);
        if (texte) LocalFree(texte);
        return false;
    }

    QString nom_;
    HANDLE port_ = INVALID_HANDLE_VALUE;
    std::int64_t attente_reglee_ = -1;
    QString erreur_;
};

}  // namespace

std::unique_ptr<TransportOctets> transport_port_serie(const QString& nom) {
    return std::make_unique<TransportWindows>(nom);
}

#endif
