// programmer_carte against a scripted bootloader (faux_chargeur.h): the exchange that writes and
// checks a program, and each way a board or its cable fails.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>

#include "carte/programmation.h"
#include "faux_chargeur.h"

namespace {

// Three pages and a bit, each byte telling its own address: a page written at the wrong place
// (a byte address given where the bootloader wants a word address) reads back wrong.
ImageFlash image_essai() {
    ImageFlash image;
    // Four pages of 128 bytes. Multiplying by 7, an odd number, gives 256 different values before
    // repeating, and i / 256 shifts the second half by one. Without that shift pages 0 and 2 would
    // be identical and a swap between them would go unseen: byte 0 is 0, byte 256 is 1.
    for (int i = 0; i < 4 * taille_page_atmega328p; ++i) image.octets.append(char((i * 7 + i / 256) & 0xFF));
    return image;
}

// What one run returned and what it reported on the way. The counters stay at -1 if no progress
// was ever reported, and etapes keeps the distinct stage names in the order they first came.
struct Deroulement {
    ResultatProgrammation resultat;
    int dernier_fait = -1, total = -1;
    QStringList etapes;
};

Deroulement programmer(FauxChargeur& carte, const ImageFlash& image = image_essai(),
                       std::optional<qint32> bauds = std::nullopt, const std::atomic<bool>* annuler = nullptr) {
    // Stands in when the test cancels nothing, as programmer_carte needs a flag to read in every
    // case.
    static const std::atomic<bool> jamais{false};
    Deroulement d;
    d.resultat = programmer_carte(
        carte, image,
        [&](int fait, int total, const QString& etape) {
            d.dernier_fait = fait;
            d.total = total;
            // A stage is reported again as its pages go by, so only its first appearance is kept.
            if (!d.etapes.contains(etape)) d.etapes << etape;
        },
        annuler ? *annuler : jamais, bauds);
    return d;
}

}  // namespace

TEST(ProgrammerCarte, OptibootGetsEveryPageAtItsWordAddressThenEachIsReadBackAndTheBoardLeft) {
    FauxChargeur carte;
    const ImageFlash image = image_essai();
    const Deroulement d = programmer(carte, image);
    EXPECT_TRUE(d.resultat.reussie()) << d.resultat.message.toStdString();
    EXPECT_EQ(d.resultat.chargeur, "Optiboot, 115200 bauds");
    EXPECT_EQ(d.resultat.microcontroleur, "ATmega328P");
    // The fake doubles the address it receives. The second page, at byte 128, must be announced as
    // word 64; sending 128 would store it at 256 and this comparison would fail.
    EXPECT_EQ(carte.flash.left(image.octets.size()), image.octets);
    EXPECT_EQ(carte.flash.mid(image.octets.size()), QByteArray(carte.flash.size() - image.octets.size(), char(0xFF)));
    EXPECT_EQ(carte.pages_ecrites, 4);
    EXPECT_TRUE(carte.sorti);
    // Progress counts each page twice, once written and once read back: 4 + 4.
    EXPECT_EQ(d.total, 8);
    EXPECT_EQ(d.dernier_fait, 8);
    EXPECT_EQ(d.etapes, (QStringList{"Recherche de la carte", "Écriture", "Vérification"}));
}

TEST(ProgrammerCarte, TheOldNanoBootloaderAnswersAt57600OnceOptibootsRateGotNothing) {
    FauxChargeur carte;
    // A write at 115200 makes the fake leave its bootloader and stay silent, and only opening the
    // port again resets it. Changing the speed on the open port would therefore not be enough for
    // this test to pass.
    carte.bauds_chargeur = 57600;
    const Deroulement d = programmer(carte);
    EXPECT_TRUE(d.resultat.reussie()) << d.resultat.message.toStdString();
    // The fake gives the same replies at both rates, so the name can only come from the rate that
    // worked.
    EXPECT_EQ(d.resultat.chargeur, "ATmegaBOOT, 57600 bauds");
    EXPECT_EQ(carte.flash.left(4 * 128), image_essai().octets);
}

TEST(ProgrammerCarte, EachFailureSaysWhatHappenedAndWhatToTry) {
    // Each row sets up the fake, then gives the rate to force (empty lets both be tried) and the
    // expected outcome. The altered page starts at 256 and its byte 5 is flipped, hence 0x0105 in
    // the message. The cut comes once page 2 is stored but before its reply can be read, so page 2
    // is the one named although the flash holds it.
    const struct {
        const char* nom;
        std::function<void(FauxChargeur&)> preparer;
        std::optional<qint32> bauds;
        IssueProgrammation issue;
        QStringList attendus;  // pieces of the message
        bool flash_intacte;
    } cas[] = {
        {"another chip", [](FauxChargeur& c) { c.signature = QByteArray("\x1E\x94\x06", 3); }, {},
         IssueProgrammation::AutreMicrocontroleur, {"ATmega168", "1E 94 06", "ATmega328P"}, true},
        {"an unknown chip", [](FauxChargeur& c) { c.signature = QByteArray("\x00\x00\x00", 3); }, {},
         IssueProgrammation::AutreMicrocontroleur, {"inconnu", "00 00 00"}, true},
        {"no answer", [](FauxChargeur& c) { c.muet = true; }, {}, IssueProgrammation::PasDeReponse,
         {"115200 bauds ni à 57600 bauds", "RESET", "câble", "Uno R4"}, true},
        {"the wrong rate forced", [](FauxChargeur&) {}, 57600, IssueProgrammation::PasDeReponse,
         {"57600", "l'autre vitesse (115200 bauds)"}, true},
        {"a rate no bootloader uses", [](FauxChargeur&) {}, 9600, IssueProgrammation::PasDeReponse, {"9600"}, true},
        {"a port that does not open", [](FauxChargeur& c) { c.ouverture_refusee = true; }, {},
         IssueProgrammation::PortInaccessible, {"ne s'ouvre pas", "Permission non accordée"}, true},
        {"a page read back different", [](FauxChargeur& c) { c.page_relue_alteree = 256; }, {},
         IssueProgrammation::VerificationEchouee, {"0x0105", "autre câble"}, false},
        {"garbage once in step", [](FauxChargeur& c) { c.repond_de_travers = true; }, {},
         IssueProgrammation::ReponseIncorrecte, {"mal répondu", "l'entrée en programmation", "57600"}, true},
        {"the cable pulled mid-write", [](FauxChargeur& c) { c.coupure_apres_pages = 2; }, {},
         IssueProgrammation::LiaisonCoupee, {"coupée", "page 2 sur 4", "chargeur de démarrage est intact"}, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        FauxChargeur carte;
        c.preparer(carte);
        const Deroulement d = programmer(carte, image_essai(), c.bauds);
        EXPECT_EQ(d.resultat.issue, c.issue);
        for (const QString& morceau : c.attendus)
            EXPECT_TRUE(d.resultat.message.contains(morceau)) << d.resultat.message.toStdString();
        // Only the failures that come before the first page write can promise a flash still fully
        // erased. The altered reading and the pulled cable both happen after pages were stored.
        if (c.flash_intacte) {
            EXPECT_EQ(carte.flash, QByteArray(32 * 1024, char(0xFF)));
        }
    }
}

TEST(ProgrammerCarte, AProgramReachingIntoTheOldBootloadersSectionIsRefusedBeforeAnyWrite) {
    FauxChargeur carte;
    carte.bauds_chargeur = 57600;
    ImageFlash grand;
    grand.octets = QByteArray(32 * 1024 - 1024, '\x01');  // fits beside Optiboot, not beside ATmegaBOOT
    const Deroulement d = programmer(carte, grand);
    // The image takes 31744 bytes where ATmegaBOOT leaves 30720. The limit depends on which
    // bootloader answers, so the refusal comes after contact is made, yet before the first page
    // command.
    EXPECT_EQ(d.resultat.issue, IssueProgrammation::ProgrammeTropGrand);
    EXPECT_TRUE(d.resultat.message.contains("ATmegaBOOT")) << d.resultat.message.toStdString();
    EXPECT_EQ(carte.pages_ecrites, 0);
}

TEST(ProgrammerCarte, CancellingStopsAtTheNextPageAndSaysTheProgramIsIncomplete) {
    FauxChargeur carte;
    std::atomic<bool> annuler{false};
    // The fake calls this from inside ecrire, on the same thread, just after storing a page. The
    // flag is thus raised at a fixed point, and a count of exactly 2 shows it is read before the
    // next page is sent.
    carte.apres_page = [&](int n) {
        if (n == 2) annuler = true;
    };
    const Deroulement d = programmer(carte, image_essai(), std::nullopt, &annuler);
    EXPECT_EQ(d.resultat.issue, IssueProgrammation::Annulee);
    EXPECT_TRUE(d.resultat.message.contains("incomplet")) << d.resultat.message.toStdString();
    EXPECT_EQ(carte.pages_ecrites, 2);
}

TEST(ProgrammerCarte, TheBoardCanBeProgrammedAgainAfterAFailure) {
    FauxChargeur carte;
    carte.coupure_apres_pages = 1;
    ASSERT_EQ(programmer(carte).resultat.issue, IssueProgrammation::LiaisonCoupee);
    // A cut fake stays cut, even when its port is opened again, so replugging is played by a
    // second one that takes over the flash.
    FauxChargeur rebranchee;
    rebranchee.flash = carte.flash;  // the same board plugged back: its half-written flash
    EXPECT_TRUE(programmer(rebranchee).resultat.reussie());
    EXPECT_EQ(rebranchee.flash.left(4 * 128), image_essai().octets);
}

TEST(CarteSansChargeurSerie, NamesTheNativeUsbBoardsAndLeavesTheOthers) {
    // The vendor number alone does not decide: 2341 appears both on boards that get a text and on
    // one that does not. The serial number after the identifiers may be present or absent, and an
    // empty identifier gives no text.
    const struct {
        const char* id;
        const char* attendu;  // a piece of the text; nullptr: nothing said
    } cas[] = {
        {"USB VID:PID=2341:1002 SER=34B7DA", "UNO R4 WiFi"},
        {"USB VID:PID=2341:0069", "UNO R4 Minima"},
        {"USB VID:PID=2341:8036", "Cette carte Arduino"},
        {"USB VID:PID=2A03:8037", "Cette carte Arduino"},
        {"USB VID:PID=2341:0043 SER=85736323838351F0E1C1", nullptr},
        {"USB VID:PID=1A86:7523", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.id);
        const auto texte = carte_sans_chargeur_serie(QString::fromLatin1(c.id));
        if (!c.attendu) {
            EXPECT_FALSE(texte);
            // No text exists here, so the checks below, which read it, must be skipped.
            continue;
        }
        ASSERT_TRUE(texte);
        EXPECT_TRUE(texte->contains(c.attendu)) << texte->toStdString();
        EXPECT_TRUE(texte->contains("IDE Arduino"));
    }
}
