// The discovery passes' enumeration kept while the devices do not change: listed again when the
// devices folder's terminal entries change, after the validity at the latest, and every time when
// the folder tells nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "instrument/enumeration_memorisee.h"

using namespace std::chrono_literals;

namespace {

struct Banc {
    int listes = 0;
    QByteArray empreinte = "a";
    std::chrono::steady_clock::time_point maintenant{};
    EnumerationMemorisee enumeration{[this] {
                                         ++listes;
                                         return std::vector<PortDecrit>{{QStringLiteral("ttyACM%1").arg(listes), {}, {}}};
                                     },
                                     [this] { return empreinte; }, 2000ms, [this] { return maintenant; }};
};

TEST(EnumerationMemorisee, ListsAgainOnlyWhenTheDevicesChangeOrTheListIsOld) {
    Banc b;
    EXPECT_EQ(b.enumeration().at(0).nom, QStringLiteral("ttyACM1"));
    b.maintenant += 1999ms;
    EXPECT_EQ(b.enumeration().at(0).nom, QStringLiteral("ttyACM1"));  // kept
    EXPECT_EQ(b.listes, 1);

    b.empreinte = "b";  // a board plugged in
    EXPECT_EQ(b.enumeration().at(0).nom, QStringLiteral("ttyACM2"));
    b.maintenant += 2000ms;  // unchanged, but as old as the validity
    EXPECT_EQ(b.enumeration().at(0).nom, QStringLiteral("ttyACM3"));
    EXPECT_EQ(b.listes, 3);

    b.empreinte.clear();  // nothing known of the devices: listed at every pass
    b.enumeration();
    b.enumeration();
    EXPECT_EQ(b.listes, 5);
}

TEST(EnumerationMemorisee, TheFingerprintFollowsTheTerminalEntriesOnly) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no devices folder: its ports are listed at every pass";
#endif
    QTemporaryDir dossier;
    const auto creer = [&](const QString& nom) {
        QFile f(dossier.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const QByteArray vide = empreinte_terminaux(dossier.path());
    EXPECT_FALSE(vide.isEmpty());  // a readable folder without terminals is known, not unknown

    creer(QStringLiteral("sda1"));
    EXPECT_EQ(empreinte_terminaux(dossier.path()), vide);

    creer(QStringLiteral("ttyACM0"));
    const QByteArray branchee = empreinte_terminaux(dossier.path());
    EXPECT_NE(branchee, vide);
    EXPECT_EQ(empreinte_terminaux(dossier.path()), branchee);

    // Pulled out and plugged in again under the same name: a new entry. (The old one is moved
    // aside rather than removed, so that the new one cannot be given its inode back.)
    ASSERT_TRUE(QDir(dossier.path()).rename(QStringLiteral("ttyACM0"), QStringLiteral("ancien")));
    EXPECT_EQ(empreinte_terminaux(dossier.path()), vide);
    creer(QStringLiteral("ttyACM0"));
    EXPECT_NE(empreinte_terminaux(dossier.path()), branchee);

    EXPECT_TRUE(empreinte_terminaux(dossier.filePath(QStringLiteral("absent"))).isEmpty());
}

}  // namespace
