// The "Programmer la carte" window against a scripted bootloader: the program written and checked
// with its progress shown, a failure said in plain French, and a cancel or a close request while
// the board is written stopping it at the next page, the window staying to say so. The link is told
// of the end only once the outcome has been read and the window closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>

#include "app/fenetre_programmation.h"
#include "../carte/faux_chargeur.h"

namespace {

// The board outlives each programming: the window's transport only passes the calls on.
class Relais : public TransportOctets {
public:
    explicit Relais(FauxChargeur& carte) : carte_(carte) {}
    bool ouvrir(qint32 bauds) override { return carte_.ouvrir(bauds); }
    void fermer() override { carte_.fermer(); }
    bool ecrire(const QByteArray& o) override { return carte_.ecrire(o); }
    bool lire(QByteArray& r, std::chrono::milliseconds a) override { return carte_.lire(r, a); }
    bool regler_vitesse(qint32 b) override { return carte_.regler_vitesse(b); }
    bool regler_dtr_rts(bool a) override { return carte_.regler_dtr_rts(a); }
    QString erreur() const override { return carte_.erreur(); }
    std::chrono::steady_clock::time_point maintenant() const override { return carte_.maintenant(); }
    void patienter(std::chrono::milliseconds d) override { carte_.patienter(d); }

private:
    FauxChargeur& carte_;
};

ImageFlash image_essai() {
    ImageFlash image;
    for (int i = 0; i < 6 * taille_page_atmega328p; ++i) image.octets.append(char((i * 13) & 0xFF));
    return image;
}

struct BancProgrammation : ::testing::Test {
    FauxChargeur carte;
    QString port_demande;
    std::unique_ptr<FenetreProgrammation> fenetre;

    void creer(FenetreProgrammation::SourceImage image = [] { return LectureHex{image_essai(), {}}; }) {
        fenetre = std::make_unique<FenetreProgrammation>(
            nullptr, QApplication::font(),
            [this](const QString& port) {
                port_demande = port;
                return std::make_unique<Relais>(carte);
            },
            std::move(image));
    }
    template <class T>
    T* enfant(const char* nom) const {
        return fenetre->findChild<T*>(QString::fromLatin1(nom));
    }
    // Waits for the outcome; the link is told only once the window closes, after it was read.
    void attendre_issue() const {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !fenetre->en_cours(); }, 10000));
    }
    QList<QVariant> fermer(QSignalSpy& spy) const {
        EXPECT_TRUE(spy.isEmpty()) << "the link was told before the outcome was read";
        QPushButton* fermer = enfant<QPushButton>("btn_fermer_programmation");
        EXPECT_TRUE(fermer->isVisibleTo(fenetre.get()));
        QTest::mouseClick(fermer, Qt::LeftButton);
        EXPECT_FALSE(fenetre->isVisible());
        return spy.size() == 1 ? spy.takeFirst() : QList<QVariant>{};
    }
};

TEST_F(BancProgrammation, TheProgramIsWrittenCheckedAndTheLinkToldItMayTakeThePortAgain) {
    creer();
    QSignalSpy terminee(fenetre.get(), &FenetreProgrammation::terminee);
    fenetre->programmer(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(enfant<QPushButton>("btn_annuler_programmation")->isVisibleTo(fenetre.get()));
    attendre_issue();
    EXPECT_EQ(port_demande, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(carte.flash.left(image_essai().octets.size()), image_essai().octets);
    EXPECT_TRUE(carte.sorti);
    EXPECT_EQ(enfant<QLabel>("label_etape_programmation")->text(), QStringLiteral("Programme écrit et vérifié"));
    EXPECT_EQ(enfant<QProgressBar>("barre_programmation")->value(), enfant<QProgressBar>("barre_programmation")->maximum());
    EXPECT_FALSE(enfant<QPushButton>("btn_annuler_programmation")->isVisibleTo(fenetre.get()));
    const QList<QVariant> args = fermer(terminee);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(args[1].toBool());
}

TEST_F(BancProgrammation, AFailureOrAMissingProgramIsSaidInPlainFrench) {
    carte.muet = true;  // a charge-only cable, or a board without a bootloader
    creer();
    QSignalSpy terminee(fenetre.get(), &FenetreProgrammation::terminee);
    fenetre->programmer(QStringLiteral("COM5"));
    attendre_issue();
    EXPECT_EQ(enfant<QLabel>("label_etape_programmation")->text(), QStringLiteral("La carte n'a pas été programmée"));
    QLabel* resultat = enfant<QLabel>("label_resultat_programmation");
    EXPECT_TRUE(resultat->isVisibleTo(fenetre.get()));
    EXPECT_EQ(resultat->text(), fenetre->resultat().message);
    EXPECT_FALSE(resultat->text().isEmpty());
    EXPECT_FALSE(enfant<QProgressBar>("barre_programmation")->isVisibleTo(fenetre.get()));
    const QList<QVariant> args = fermer(terminee);
    ASSERT_EQ(args.size(), 2);
    EXPECT_FALSE(args[1].toBool());

    // A build without the voltmeter's program: said at once, no port opened.
    carte.muet = false;
    const int resets = carte.resets;
    creer([] { return LectureHex{std::nullopt, QStringLiteral("Ce Tauvolt a été construit sans le programme du voltmètre.")}; });
    QSignalSpy sans(fenetre.get(), &FenetreProgrammation::terminee);
    fenetre->programmer(QStringLiteral("COM5"));
    EXPECT_FALSE(fenetre->en_cours());
    EXPECT_EQ(enfant<QLabel>("label_resultat_programmation")->text(),
              QStringLiteral("Ce Tauvolt a été construit sans le programme du voltmètre."));
    EXPECT_EQ(carte.resets, resets);
    const QList<QVariant> fin_sans = fermer(sans);
    ASSERT_EQ(fin_sans.size(), 2);
    EXPECT_FALSE(fin_sans[1].toBool());
}

TEST_F(BancProgrammation, CancelOrACloseRequestStopsTheWritingAndTheWindowStaysToSaySo) {
    for (const bool par_fermeture : {false, true}) {
        SCOPED_TRACE(par_fermeture ? "close request" : "Annuler");
        carte = FauxChargeur{};
        // The writing waits after its second page until the test has asked to stop.
        std::atomic<bool> demande{false};
        carte.apres_page = [&](int pages) {
            if (pages != 2) return;
            while (!demande) std::this_thread::yield();
        };
        creer();
        QSignalSpy terminee(fenetre.get(), &FenetreProgrammation::terminee);
        fenetre->programmer(QStringLiteral("/dev/ttyACM0"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return enfant<QProgressBar>("barre_programmation")->value() >= 1; }, 10000));
        if (par_fermeture)
            fenetre->close();
        else
            QTest::mouseClick(enfant<QPushButton>("btn_annuler_programmation"), Qt::LeftButton);
        EXPECT_TRUE(fenetre->isVisible());
        demande = true;
        attendre_issue();
        EXPECT_EQ(fenetre->resultat().issue, IssueProgrammation::Annulee);
        EXPECT_EQ(enfant<QLabel>("label_etape_programmation")->text(), QStringLiteral("Programmation annulée"));
        EXPECT_LT(carte.pages_ecrites, image_essai().nombre_pages());
        EXPECT_TRUE(fenetre->isVisible());
        // Once it has ended, Escape closes it, and the link is told then.
        QTest::keyClick(fenetre.get(), Qt::Key_Escape);
        EXPECT_FALSE(fenetre->isVisible());
        ASSERT_EQ(terminee.size(), 1);
        EXPECT_FALSE(terminee.takeFirst()[1].toBool());
    }
}

}  // namespace
