// The Windows serial link's plain parts: the device path, the port's time limits and the hardware
// identifier built from what SetupAPI says, which discovery then matches like the other systems'.

#include <gtest/gtest.h>

#include <limits>

#include "instrument/correspondance.h"
#include "instrument/port_windows.h"

namespace {

TEST(PortWindows, NamesAPortByItsDevicePathEvenFromComTen) {
    EXPECT_EQ(chemin_port_windows(QStringLiteral("COM5")), QStringLiteral("\\\\.\\COM5"));
    EXPECT_EQ(chemin_port_windows(QStringLiteral("COM12")), QStringLiteral("\\\\.\\COM12"));
    EXPECT_EQ(chemin_port_windows(QStringLiteral("\\\\.\\COM12")), QStringLiteral("\\\\.\\COM12"));
}

TEST(PortWindows, ReadLimitsReturnTheBytesAtOnceAndBoundTheWaitForTheFirst) {
    constexpr auto max_dword = std::numeric_limits<uint32_t>::max();
    const DelaisPort d = delais_port(100);
    EXPECT_EQ(d.intervalle_lecture, max_dword);
    EXPECT_EQ(d.multiplicateur_lecture, max_dword);
    EXPECT_EQ(d.constante_lecture, 100u);
    EXPECT_EQ(d.multiplicateur_ecriture, 0u);
    EXPECT_GT(d.constante_ecriture, 0u);
    // 0 would turn the wait into "return at once, even empty", MAXDWORD into "wait forever".
    EXPECT_EQ(delais_port(0).constante_lecture, 1u);
    EXPECT_EQ(delais_port(-5).constante_lecture, 1u);
    EXPECT_EQ(delais_port(std::int64_t(1) << 40).constante_lecture, max_dword - 1);
}

TEST(PortWindows, HardwareIdentifierReadsLikeTheOtherSystemsAndIsMatched) {
    struct Cas {
        const char* id_materiel;
        const char* id_instance;
        const char* attendu;
        bool candidat;
    };
    const Cas cas[] = {
        // A Uno R3 with its serial number as the last part of its instance identifier.
        {"USB\\VID_2341&PID_0043&REV_0001", "USB\\VID_2341&PID_0043\\85736323838351F0E1C1",
         "USB VID:PID=2341:0043 SER=85736323838351F0E1C1", true},
        // No serial number: Windows makes up the last part, with '&' in it.
        {"USB\\VID_1A86&PID_7523&REV_0264", "USB\\VID_1A86&PID_7523\\5&2B8F1D3&0&2", "USB VID:PID=1A86:7523", true},
        // One interface of a composite device.
        {"USB\\VID_2341&PID_8036&REV_0100&MI_00", "USB\\VID_2341&PID_8036&MI_00\\6&1A2B3C4D&0&0000",
         "USB VID:PID=2341:8036", true},
        // FTDI's bus: '+' between the fields, the channel letter after the serial number.
        {"FTDIBUS\\COMPORT&VID_0403&PID_6001", "FTDIBUS\\VID_0403+PID_6001+A12B3C4DA\\0000",
         "USB VID:PID=0403:6001 SER=A12B3C4D", true},
        // Lower-case digits come out as the other systems write them.
        {"USB\\VID_2a03&PID_0043", "USB\\VID_2a03&PID_0043\\abc", "USB VID:PID=2A03:0043 SER=abc", true},
        // A built-in port has no USB identity.
        {"ACPI\\PNP0501", "ACPI\\PNP0501\\1", "", false},
        {"", "", "", false},
    };
    for (const Cas& c : cas) {
        const QString id =
            id_materiel_windows(QString::fromLatin1(c.id_materiel), QString::fromLatin1(c.id_instance));
        EXPECT_EQ(id, QString::fromLatin1(c.attendu)) << c.id_instance;
        EXPECT_EQ(est_candidat({QStringLiteral("COM3"), QStringLiteral("Périphérique série USB"), id}), c.candidat)
            << c.id_instance;
    }
}

}  // namespace
