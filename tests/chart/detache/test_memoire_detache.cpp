// Memory that closed detached charts keep: after the first few windows have warmed the caches,
// opening and closing more must not grow the process. Reads the resident size the kernel reports
// for this process (/proc/self/statm). Meaningless under a sanitizer, which keeps freed memory
// in quarantine on purpose: skipped there.

#include <unistd.h>

#include <QFile>
#include <QPointer>
#include <QTest>

#include "chart/detache/elements_detache.h"
#include "chart/navigation.h"
#include "model/banc_modelisation.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sous_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sous_sanitizer = true;
#else
constexpr bool sous_sanitizer = false;
#endif
#else
constexpr bool sous_sanitizer = false;
#endif

double rss_mo() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> champs = statm.readAll().split(' ');
    if (champs.size() < 2) return -1;
    return champs[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct MemoireDetache : BancModelisation {
    // Opens a detached chart with the cursors on and a zoom, closes it as the user does, and
    // waits until it is gone.
    void cycle() {
        QPointer<FenetreDetachee> f = detacher_graphique(ctx);
        action(f, "action_curseurs")->setChecked(true);
        action(f, "action_zoom_avant")->trigger();
        QCoreApplication::processEvents();
        f->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 5000));
    }
};

TEST_F(MemoireDetache, FortyClosedWindowsKeepNothing) {
    if (sous_sanitizer) GTEST_SKIP() << "a sanitizer keeps freed memory";
    courbe(1, charge());
    courbe(2, decharge());
    ctx.etat.affichage_tension2 = true;
    dial()->modelisation();
    dial()->fonction_regimes();
    dial()->fonction_asymptote();
    for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(cycle());
    const double apres_10 = rss_mo();
    for (int i = 0; i < 30; ++i) ASSERT_NO_FATAL_FAILURE(cycle());
    const double apres_40 = rss_mo();
    RecordProperty("rss_10_cycles_ko", static_cast<int>(apres_10 * 1024));
    RecordProperty("rss_40_cycles_ko", static_cast<int>(apres_40 * 1024));
    std::printf("RSS after 10 cycles: %.1f MB, after 40: %.1f MB\n", apres_10, apres_40);
    EXPECT_LT(apres_40 - apres_10, 1.0);
}

}  // namespace
