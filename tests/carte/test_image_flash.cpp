// The Intel HEX reader (lire_hex) on made-up files, and the voltmeter's program kept in the build.
#include <gtest/gtest.h>

#include <QStringList>

#include "carte/image_flash.h"
#include "carte/programme_voltmetre.h"

namespace {

// One record with its checksum: ":" length, address, type, data, checksum.
QByteArray enregistrement(int type, int adresse, const QByteArray& donnees) {
    // The length takes a single byte and the address two, so a record carries at most 255 data
    // bytes below 0x10000. Going higher takes a type 02 or 04 record in front.
    QByteArray octets;
    octets.append(char(donnees.size()));
    octets.append(char(adresse >> 8));
    octets.append(char(adresse & 0xFF));
    octets.append(char(type));
    octets.append(donnees);
    quint8 somme = 0;
    for (char c : octets) somme = quint8(somme + quint8(c));
    // The checksum is the two's complement of the sum, which makes all the bytes of a record add
    // up to 0 modulo 256. The end record 00 00 00 01 sums to 1 and gets FF.
    octets.append(char(quint8(-somme)));
    return ':' + octets.toHex().toUpper() + "\r\n";
}

const QByteArray fin = enregistrement(0x01, 0, {});

}  // namespace

TEST(LireHex, ReadsDataAtTheirAddressesFillsGapsWithErasedBytesAndEndsOnAWholePage) {
    // The size is given wherever the data hold a zero byte, because a QByteArray built from a bare
    // literal stops at the first zero.
    const QByteArray texte = enregistrement(0x00, 0x0000, QByteArray("\x0C\x94\x5C\x00", 4)) +
                             enregistrement(0x03, 0x0000, QByteArray("\x00\x00\x00\x00", 4)) +  // ignored
                             enregistrement(0x00, 0x0082, "\xAA\xBB") + enregistrement(0x05, 0, QByteArray(4, 0)) + fin;
    const LectureHex l = lire_hex(texte);
    ASSERT_TRUE(l.image) << l.erreur.toStdString();
    const QByteArray& o = l.image->octets;
    ASSERT_EQ(o.size(), 256);  // 0x83 falls in the second page
    EXPECT_EQ(l.image->nombre_pages(), 2);
    // The type 03 and 05 records carry four zeros at address 0, so a reader that took them for
    // data would wipe these bytes.
    EXPECT_EQ(o.left(4), QByteArray("\x0C\x94\x5C\x00", 4));
    // The gap runs from 0x04 to 0x81, which is 0x7E bytes, up to the second data record at 0x82.
    EXPECT_EQ(o.mid(4, 0x7E), QByteArray(0x7E, char(0xFF)));
    EXPECT_EQ(o.mid(0x82, 2), QByteArray("\xAA\xBB"));
    EXPECT_EQ(o.right(256 - 0x84), QByteArray(256 - 0x84, char(0xFF)));
}

TEST(LireHex, ExtendedSegmentAndLinearAddressesMoveTheRecordsThatFollow) {
    // Segment 0x0010 puts offset 0 at 0x100; linear 0 brings the base back to 0.
    const LectureHex l = lire_hex(enregistrement(0x02, 0, QByteArray("\x00\x10", 2)) +
                                  enregistrement(0x00, 0x0000, "\x11") +
                                  enregistrement(0x04, 0, QByteArray("\x00\x00", 2)) +
                                  enregistrement(0x00, 0x0001, "\x22") + fin);
    ASSERT_TRUE(l.image) << l.erreur.toStdString();
    // The highest byte is at 0x100, so 0x101 bytes are rounded up to three pages of 128. The
    // record at 0x001 comes later in the text but lower in memory and must not shrink the image.
    EXPECT_EQ(l.image->octets.size(), 0x180);
    EXPECT_EQ(quint8(l.image->octets[0x100]), 0x11);
    EXPECT_EQ(quint8(l.image->octets[0x001]), 0x22);
    EXPECT_EQ(quint8(l.image->octets[0x000]), 0xFF);
}

TEST(LireHex, RefusesEachKindOfBrokenFileSayingWhereAndWhy) {
    QByteArray somme_fausse = enregistrement(0x00, 0, "\x01\x02");
    // Changes the last checksum digit, whatever it was: a 0 becomes 1 and anything else becomes 0,
    // so the record cannot stay valid by accident.
    somme_fausse[somme_fausse.indexOf("\r") - 1] = somme_fausse[somme_fausse.indexOf("\r") - 1] == '0' ? '1' : '0';
    QByteArray longueur_fausse = enregistrement(0x00, 0, "\x01\x02");
    longueur_fausse[2] = '3';  // announces 3 bytes, carries 2
    // Each row gives the size open to the program, since the limit depends on the bootloader. With
    // 0x7E00, two bytes from 0x7DFF put the second one at the first forbidden address.
    const struct {
        const char* nom;
        QByteArray texte;
        int taille_application;
        QStringList attendus;  // pieces of the message
    } cas[] = {
        {"bad checksum", enregistrement(0x00, 0, "\x01") + somme_fausse + fin, 32768, {"ligne 2", "somme de contrôle"}},
        {"length that disagrees", longueur_fausse + fin, 32768, {"ligne 1", "annonce 3 octets"}},
        {"no colon", "1000000\r\n" + fin, 32768, {"ligne 1", "« : »"}},
        {"not hexadecimal", ":0100000G1E\r\n" + fin, 32768, {"ligne 1", "hexadécimal"}},
        {"cut short", ":10000000", 32768, {"ligne 1", "tronqué"}},
        {"no end record", enregistrement(0x00, 0, "\x01"), 32768, {"incomplet"}},
        {"unknown record type", enregistrement(0x06, 0, "\x01") + fin, 32768, {"type d'enregistrement 6"}},
        {"only the end record", fin, 32768, {"aucun programme"}},
        // Optiboot's section starts at 0x7E00: one byte there is one too many.
        {"into the bootloader", enregistrement(0x00, 0x7DFF, "\x01\x02") + fin, 0x7E00, {"0x7E00", "chargeur"}},
        {"past the flash", enregistrement(0x04, 0, QByteArray("\x00\x01", 2)) + enregistrement(0x00, 0, "\x01") + fin,
         32768, {"0x10000"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const LectureHex l = lire_hex(c.texte, c.taille_application);
        EXPECT_FALSE(l.image);
        for (const QString& morceau : c.attendus) EXPECT_TRUE(l.erreur.contains(morceau)) << l.erreur.toStdString();
    }
}

TEST(LireHex, ASketchEndingJustBeforeTheBootloaderIsAccepted) {
    // One address lower than the refused case above: the two bytes fill 0x7DFE and 0x7DFF. The
    // size is exactly 252 pages, so rounding up adds nothing past the limit.
    const LectureHex l = lire_hex(enregistrement(0x00, 0x7DFE, "\x01\x02") + fin, 0x7E00);
    ASSERT_TRUE(l.image) << l.erreur.toStdString();
    EXPECT_EQ(l.image->octets.size(), 0x7E00);
}

TEST(ProgrammeVoltmetre, IsIncludedWhenTheSketchWasBuiltAndFitsBesideEitherBootloader) {
    const LectureHex l = programme_voltmetre();
#ifdef TAUVOLT_PROGRAMME_INCLUS
    ASSERT_TRUE(l.image) << l.erreur.toStdString();
    EXPECT_GT(l.image->nombre_pages(), 4);
    // The larger of the two bootloader sections takes 2048 bytes, which leaves 30720 for the
    // sketch.
    EXPECT_LE(l.image->octets.size(), 32 * 1024 - 2048);
    // AVR opcodes are stored low byte first, so jmp (0x940C) appears as 0C 94 and its recognisable
    // half is at index 1.
    EXPECT_EQ(quint8(l.image->octets[1]), 0x94);  // the reset vector is a jmp
#else
    EXPECT_FALSE(l.image);
    EXPECT_TRUE(l.erreur.contains("n'est pas inclus")) << l.erreur.toStdString();
#endif
}
