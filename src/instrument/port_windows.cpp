/*
 * Opens, reads and lists serial ports through the Win32 API, and finds known USB boards that
 * Windows reports with a problem. The helpers for paths, timeouts and identifiers build on every
 * system; the rest is for Windows alone. ouvrir_port_windows hands out a link only once the port
 * is fully set up, and otherwise translates the last system error into a reason. Both searches
 * walk SetupAPI device sets and pass hardware identifiers through id_materiel_windows, so that
 * their results share one format.
 */
#include "instrument/port_windows.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>

// Windows accepts a bare name only up to COM9, hence the prefix: "COM12" becomes "\\.\COM12". A
// name that already starts with two backslashes is kept.
QString chemin_port_windows(const QString& nom) {
    if (nom.startsWith(QLatin1String("\\\\"))) return nom;
    return QStringLiteral("\\\\.\\") + nom;
}

DelaisPort delais_port(std::int64_t attente_ms) {
    constexpr std::int64_t max_dword = std::numeric_limits<uint32_t>::max();
    // 0 would make ReadFile return at once even with nothing received, and MAXDWORD is reserved.
    const auto constante = static_cast<uint32_t>(std::clamp<std::int64_t>(attente_ms, 1, max_dword - 1));
    // With MAXDWORD in the first two values, ReadFile returns at once with the bytes already
    // received, or waits for the first one up to the constant. A wait of 0 becomes 1 ms; 250 stays
    // 250.
    return {static_cast<uint32_t>(max_dword), static_cast<uint32_t>(max_dword), constante, 0, 100};
}

QString id_materiel_windows(const QString& id_materiel, const QString& id_instance) {
    // The patterns are not anchored, so they match whatever bus name comes first,
    // "USB\VID_2341&PID_0043" as well as an FTDIBUS identifier.
    static const QRegularExpression vid(QStringLiteral("VID_([0-9A-Fa-f]{4})"));
    static const QRegularExpression pid(QStringLiteral("PID_([0-9A-Fa-f]{4})"));
    std::optional<quint16> vendeur, produit;
    if (auto m = vid.match(id_materiel); m.hasMatch()) vendeur = quint16(m.captured(1).toUShort(nullptr, 16));
    if (auto m = pid.match(id_materiel); m.hasMatch()) produit = quint16(m.captured(1).toUShort(nullptr, 16));
    if (!vendeur && !produit) return {};

    QString serie;
    const QStringList parties = id_instance.split(u'\\');
    if (id_instance.startsWith(QLatin1String("FTDIBUS\\"), Qt::CaseInsensitive) && parties.size() >= 2) {
        // FTDI's driver puts the serial number after the identifiers, with the channel letter
        // ('A' for the first) glued to its end.
        const QStringList champs = parties[1].split(u'+');
        // For example "FTDIBUS\VID_0403+PID_6001+AB12CD34A\0000" has "AB12CD34A" as its third
        // field, and the serial number becomes "AB12CD34". A serial number that is just "A" is
        // kept whole.
        if (champs.size() >= 3) {
            serie = champs[2];
            if (serie.size() > 1 && serie.endsWith(u'A')) serie.chop(1);
        }
    } else if (parties.size() >= 3 && !parties[2].contains(u'&')) {
        // An '&' in this part marks an identifier made up by Windows for a device without a serial
        // number, so it is not reported as one. "USB\VID_2341&PID_0043\8543" gives "8543".
        serie = parties[2];
    }
    return texte_id_materiel(vendeur, produit, serie);
}

#ifdef _WIN32

#include <windows.h>
#include <setupapi.h>

#include <chrono>

namespace {

// The COM-port device interface and the Ports device class (ntddser.h and devguid.h, whose
// MinGW versions need the driver kit's headers).
constexpr GUID interface_port_com = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
constexpr GUID classe_ports = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

QString texte_erreur_systeme(DWORD code) {
    wchar_t* texte = nullptr;
    // The system allocates the buffer and writes its address into texte, hence the cast and the
    // LocalFree below. Inserts are ignored because no arguments are passed for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&texte), 0, nullptr);
    QString resultat = n ? QString::fromWCharArray(texte, int(n)).trimmed()
                         : QStringLiteral("erreur %1").arg(code);
    if (texte) LocalFree(texte);
    return resultat;
}

// Owns the port handle; INVALID_HANDLE_VALUE is the sole mark of a closed link. Calls are
// synchronous, so a read blocks its thread for up to the wait in force.
class LiaisonPortWindows final : public LiaisonSerie {
public:
    ~LiaisonPortWindows() override { fermer(); }

    bool ouvrir(const QString& nom, qint32 baud) {
        const std::wstring chemin = chemin_port_windows(nom).toStdWString();
        // The zero share mode takes the port for this program alone. A failure in a later step
        // leaves the handle open, and the destructor closes it.
        port_ = CreateFileW(chemin.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (port_ == INVALID_HANDLE_VALUE) return echec();
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // The current state is read first so that the fields not set below keep the driver's
        // values.
        if (!GetCommState(port_, &dcb)) return echec();
        dcb.BaudRate = DWORD(baud);
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        // XON/XOFF would take the bytes 0x11 and 0x13 as flow control and fNull would discard zero
        // bytes, so data passes unaltered only with these off.
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fNull = FALSE;
        // If set, a single line error would block all further reads and writes until
        // ClearCommError is called.
        dcb.fAbortOnError = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        if (!SetCommState(port_, &dcb)) return echec();
        if (!regler_delais(100)) return echec();
        // Bytes the driver kept from before are not this session's.
        PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
        return true;
    }

    bool est_ouverte() const override { return port_ != INVALID_HANDLE_VALUE; }
    void vider_sortie() override {
        if (est_ouverte()) FlushFileBuffers(port_);
    }
    void ecrire(const QByteArray& octets) override {
        if (!est_ouverte() || octets.isEmpty()) return;
        DWORD ecrits = 0;
        WriteFile(port_, octets.constData(), DWORD(octets.size()), &ecrits, nullptr);
    }
    // Resetting the handle makes a second call do nothing, so the destructor can follow an
    // explicit close.
    void fermer() override {
        if (!est_ouverte()) return;
        CloseHandle(port_);
        port_ = INVALID_HANDLE_VALUE;
    }
    QString erreur() const override { return erreur_; }

protected:
    // True with nothing appended means that the wait ran out; false means a closed or failed link,
    // with the text in erreur() for a failure. One call takes at most 4096 bytes and leaves the
    // rest to the next.
    bool lire_octets(QByteArray& recus, std::chrono::milliseconds attente) override {
        if (!est_ouverte()) return false;
        // The timeouts belong to the port, not to one read, so they are set again only when the
        // wait changes.
        if (attente.count() != attente_reglee_ && !regler_delais(attente.count())) return echec();
        char tampon[4096];
        DWORD lus = 0;
        if (!ReadFile(port_, tampon, sizeof tampon, &lus, nullptr)) return echec();
        if (lus == 0) {
            // Nothing within the wait, or a device that is gone: only the latter fails here.
            DWORD erreurs = 0;
            if (!ClearCommError(port_, &erreurs, nullptr)) return echec();
        }
        recus.append(tampon, int(lus));
        return true;
    }

private:
    bool regler_delais(std::int64_t attente_ms) {
        const DelaisPort d = delais_port(attente_ms);
        COMMTIMEOUTS t{};
        t.ReadIntervalTimeout = d.intervalle_lecture;
        t.ReadTotalTimeoutMultiplier = d.multiplicateur_lecture;
        t.ReadTotalTimeoutConstant = d.constante_lecture;
        t.WriteTotalTimeoutMultiplier = d.multiplicateur_ecriture;
        t.WriteTotalTimeoutConstant = d.constante_ecriture;
        if (!SetCommTimeouts(port_, &t)) return false;
        // Recorded only after success: a setting that failed is tried again at the next read.
        attente_reglee_ = attente_ms;
        return true;
    }
    // Keeps the system's text of the last failure; returns false for the caller to pass on.
    bool echec() {
        // The code must be taken before any other system call, which could overwrite it.
        code_erreur_ = GetLastError();
        erreur_ = texte_erreur_systeme(code_erreur_);
        return false;
    }

public:
    // Why the opening failed: a port held by another program is refused as "access denied".
    EchecOuverture echec_ouverture() const {
        switch (code_erreur_) {
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
                return EchecOuverture::Occupe;
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return EchecOuverture::Absent;
            default:
                return EchecOuverture::Autre;
        }
    }

private:
    DWORD code_erreur_ = 0;

    HANDLE port_ = INVALID_HANDLE_VALUE;
    // In milliseconds; -1 until a first setting succeeds.
    std::int64_t attente_reglee_ = -1;
    QString erreur_;
};

QString propriete_texte(HDEVINFO ensemble, SP_DEVINFO_DATA& appareil, DWORD propriete) {
    // Zeroed, with its last character withheld from the call, so the text ends properly even if
    // the stored value has no terminator. A missing or too long property gives an empty string.
    wchar_t tampon[1024] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(ensemble, &appareil, propriete, &type, reinterpret_cast<BYTE*>(tampon),
                                           sizeof tampon - sizeof(wchar_t), nullptr))
        return {};
    // A multi-string (the hardware identifiers) reads as its first string.
    return QString::fromWCharArray(tampon);
}

QString nom_du_port(HDEVINFO ensemble, SP_DEVINFO_DATA& appareil) {
    // The device's own registry key, where its driver stores the "PortName" value, such as "COM3".
    HKEY cle = SetupDiOpenDevRegKey(ensemble, &appareil, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (cle == INVALID_HANDLE_VALUE) return {};
    wchar_t tampon[256] = {};
    DWORD taille = sizeof tampon - sizeof(wchar_t);
    DWORD type = 0;
    QString nom;
    if (RegQueryValueExW(cle, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(tampon), &taille) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        nom = QString::fromWCharArray(tampon);
    RegCloseKey(cle);
    return nom;
}

}  // namespace

std::shared_ptr<LiaisonSerie> ouvrir_port_windows(const QString& nom, qint32 baud, EchecOuverture* echec) {
    auto liaison = std::make_shared<LiaisonPortWindows>();
    if (liaison->ouvrir(nom, baud)) return liaison;
    // The reason is read while the failed link still exists; its handle, if any, closes when this
    // function returns.
    if (echec) *echec = liaison->echec_ouverture();
    return nullptr;
}

std::vector<PeripheriqueSansPort> peripheriques_sans_pilote_windows() {
    // CM_Get_DevNode_Status is taken from cfgmgr32.dll at run time, so that the build needs no
    // import library of its own.
    using Fn = DWORD(WINAPI*)(PULONG, PULONG, DWORD, ULONG);
    // Looked up once, at the first call. The library is never unloaded, so the pointer stays
    // valid; if the function cannot be found, the list is empty.
    static const Fn etat_noeud = [] {
        HMODULE cfgmgr = LoadLibraryW(L"cfgmgr32.dll");
        return cfgmgr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(cfgmgr, "CM_Get_DevNode_Status")))
                      : nullptr;
    }();
    std::vector<PeripheriqueSansPort> trouves;
    if (!etat_noeud) return trouves;
    constexpr ULONG a_un_probleme = 0x00000400;  // DN_HAS_PROBLEM of cfgmgr32.h
    // All classes are asked for because a device without a driver may belong to none.
    HDEVINFO ensemble = SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    if (ensemble == INVALID_HANDLE_VALUE) return trouves;
    SP_DEVINFO_DATA appareil{};
    // SetupAPI refuses the structure if its size is not filled in beforehand.
    appareil.cbSize = sizeof appareil;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(ensemble, i, &appareil); ++i) {
        // The instance is left empty since only the vendor and product matter here, not the serial
        // number.
        const auto id = identite_usb(id_materiel_windows(propriete_texte(ensemble, appareil, SPDRP_HARDWAREID), {}));
        if (!id || puce_compatible(*id).isEmpty()) continue;
        ULONG statut = 0, probleme = 0;
        if (etat_noeud(&statut, &probleme, appareil.DevInst, 0) != 0 /* CR_SUCCESS */) continue;
        if (statut & a_un_probleme) trouves.push_back({*id, quint32(probleme)});
    }
    SetupDiDestroyDeviceInfoList(ensemble);
    return trouves;
}

std::vector<PortDecrit> enumerer_ports_windows() {
    std::vector<PortDecrit> ports;
    // The first source to give a name wins, so the sources go from the most detailed to the
    // barest: a COM3 found with its description is not added again from the registry.
    auto connu = [&](const QString& nom) {
        return std::any_of(ports.begin(), ports.end(), [&](const PortDecrit& p) { return p.nom == nom; });
    };
    // The two families overlap: some drivers register the interface outside the Ports class,
    // others join the class without registering the interface.
    const struct {
        const GUID* guid;
        DWORD drapeaux;
    } familles[] = {{&interface_port_com, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE},
                    {&classe_ports, DIGCF_PRESENT}};
    for (const auto& f : familles) {
        HDEVINFO ensemble = SetupDiGetClassDevsW(f.guid, nullptr, nullptr, f.drapeaux);
        if (ensemble == INVALID_HANDLE_VALUE) continue;
        SP_DEVINFO_DATA appareil{};
        appareil.cbSize = sizeof appareil;
        for (DWORD i = 0; SetupDiEnumDeviceInfo(ensemble, i, &appareil); ++i) {
            const QString nom = nom_du_port(ensemble, appareil);
            // The Ports class holds the printer ports too.
            if (nom.isEmpty() || nom.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive) || connu(nom)) continue;
            wchar_t instance[512] = {};
            // The length counts characters, not bytes. On failure the port is still listed,
            // without a serial number.
            if (!SetupDiGetDeviceInstanceIdW(ensemble, &appareil, instance, 511, nullptr)) instance[0] = 0;
            ports.push_back({nom, propriete_texte(ensemble, appareil, SPDRP_DEVICEDESC),
                             id_materiel_windows(propriete_texte(ensemble, appareil, SPDRP_HARDWAREID),
                                                 QString::fromWCharArray(instance))});
        }
        SetupDiDestroyDeviceInfoList(ensemble);
    }

    HKEY cle = nullptr;
    // This key lists the ports that drivers have created, including those SetupAPI does not show.
    // It gives names alone, so description and identifier stay empty.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &cle) ==
        ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            wchar_t valeur[256], donnee[256];
            // Set again at each turn because the call overwrites them with the lengths found. The
            // first counts characters, the second bytes.
            DWORD taille_valeur = 255, taille_donnee = sizeof donnee - sizeof(wchar_t), type = 0;
            if (RegEnumValueW(cle, i, valeur, &taille_valeur, nullptr, &type, reinterpret_cast<BYTE*>(donnee),
                              &taille_donnee) != ERROR_SUCCESS)
                break;
            if (type != REG_SZ) continue;
            // The registry does not guarantee a terminator. "COM3" stored with its own takes 10
            // bytes, so index 5 is written; the withheld character keeps the largest index at 255.
            donnee[taille_donnee / sizeof(wchar_t)] = 0;
            const QString nom = QString::fromWCharArray(donnee);
            if (!nom.isEmpty() && !connu(nom)) ports.push_back({nom, {}, {}});
        }
        RegCloseKey(cle);
    }
    return ports;
}

#endif
