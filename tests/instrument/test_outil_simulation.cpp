// The tauvolt-sim tool as a user runs it: the stream on standard output.

#include <gtest/gtest.h>

#include <QProcess>

#include "instrument/protocole.h"

namespace {

// Runs the built tauvolt-sim as a child process and passes its standard output to AssembleurLignes
// and analyser_ligne, so the tool's output is judged by the parser the program itself uses for the
// instrument.
const QString outil = QStringLiteral(TAUVOLT_BINARY_DIR "/tauvolt-sim");

QByteArray executer(const QStringList& arguments, int* code = nullptr) {
    QProcess p;
    p.start(outil, arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << qPrintable(p.errorString());
    // The exit code has a meaning only once the process has ended, hence the wait before it.
    if (code) *code = p.exitCode();
    return p.readAllStandardOutput();
}

}  // namespace

TEST(OutilSimulation, StartupLinesThenOkThenTimeVoltageLines) {
    const QByteArray sortie = executer({"--period", "0.01", "--ready", "0.05", "--seed", "3", "--count", "5"});
    AssembleurLignes a;
    a.ajouter(sortie);
    std::vector<QByteArray> lignes;
    while (auto l = a.ligne_suivante()) lignes.push_back(*l);
    EXPECT_EQ(a.octets_en_attente(), 0) << "every line is complete";

    size_t i = 0;
    while (i < lignes.size() && !est_ligne_prete(lignes[i])) ++i;
    EXPECT_GE(i, 1u) << "start-up lines come first";
    ASSERT_LT(i, lignes.size()) << "no ready line";
    // --count bears on samples alone: the i start-up lines and the ready line are taken off, which
    // leaves 5.
    ASSERT_EQ(lignes.size() - i - 1, 5u);
    for (size_t k = 0; k < 5; ++k) {
        const auto r = analyser_ligne(lignes[i + 1 + k]);
        ASSERT_EQ(r.genre, GenreLigne::Echantillon) << lignes[i + 1 + k].constData();
        // Times start at the ready delay: 0.05 for k = 0, 0.09 for k = 4.
        EXPECT_NEAR(r.mesure.temps, 0.05 + 0.01 * double(k), 1e-9);
        EXPECT_GE(r.mesure.tension, 0);
        EXPECT_LE(r.mesure.tension, 5);
    }
    // A fixed seed repeats the stream.
    EXPECT_EQ(executer({"--period", "0.01", "--ready", "0.05", "--seed", "3", "--count", "5"}), sortie);
}

TEST(OutilSimulation, RefusesInvalidOptions) {
    for (const QStringList& args : {QStringList{"--period", "0"}, QStringList{"--tau", "abc"},
                                    QStringList{"--noise", "-1"}, QStringList{"--count", "0"}}) {
        // Starts at 0 so that the expected 2 can only come from the process.
        int code = 0;
        EXPECT_TRUE(executer(args, &code).isEmpty()) << qPrintable(args.join(' '));
        EXPECT_EQ(code, 2) << qPrintable(args.join(' '));
    }
}
