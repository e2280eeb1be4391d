#pragma once
// The serial link and the serial-port enumeration of Windows, written on the Win32 API: the
// Windows build carries no Qt Serial Port. The text and number helpers first are plain functions,
// built and tested on every system; opening and enumerating exist on Windows only, behind the
// same entry points as elsewhere (ouvrir_port_serie, enumerer_ports_serie).

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "instrument/correspondance.h"
#include "instrument/diagnostic.h"
#include "instrument/liaison.h"

// The path that CreateFile opens for a port name: "COM5" gives "\\.\COM5" (required from COM10 on,
// harmless below). A name that is already a device path ("\\.\COM5") is kept as it is.
QString chemin_port_windows(const QString& nom);

// The port's time limits (the fields of COMMTIMEOUTS, in milliseconds). The read limits make
// ReadFile return at once with the bytes already received, else wait at most `attente_ms` for the
// first byte and return it with those that came along (the one combination that does so: both
// read factors at MAXDWORD and a constant strictly between 0 and MAXDWORD). A write waits a
// little for its bytes to leave, never long.
struct DelaisPort {
    uint32_t intervalle_lecture;
    uint32_t multiplicateur_lecture;
    uint32_t constante_lecture;
    uint32_t multiplicateur_ecriture;
    uint32_t constante_ecriture;
};
DelaisPort delais_port(std::int64_t attente_ms);

// The hardware identifier that discovery matches, from what Windows says of a device: its first
// hardware identifier ("USB\VID_2341&PID_0043&REV_0001", "FTDIBUS\VID_0403+PID_6001+A12B3C4DA\0000")
// and its instance identifier ("USB\VID_2341&PID_0043\85736323838351F0E1C1"). The text is the one
// the other systems give: "USB VID:PID=2341:0043 SER=85736323838351F0E1C1". A device without a
// serial number has an instance identifier made up by Windows (with '&' in it): no " SER=" then.
// Empty for a device without a USB identity.
QString id_materiel_windows(const QString& id_materiel, const QString& id_instance);

#ifdef _WIN32
// Opens `nom` ("COM5") at `baud` baud, 8N1, no flow control, DTR and RTS raised (the board restarts
// on opening as it does on the other systems). Nothing when the port cannot be opened or set up,
// and then why in `echec` when given (another program holding the port is "access denied").
std::shared_ptr<LiaisonSerie> ouvrir_port_windows(const QString& nom, qint32 baud, EchecOuverture* echec = nullptr);
// The USB devices of a compatible chip that the Device Manager shows with a problem (no driver,
// a driver that fails), with the problem code.
std::vector<PeripheriqueSansPort> peripheriques_sans_pilote_windows();
// The serial ports present now: those SetupAPI lists (COM-port interfaces and the Ports class),
// then those only the registry's SERIALCOMM map names (some virtual ports), each port once.
std::vector<PortDecrit> enumerer_ports_windows();
#endif
