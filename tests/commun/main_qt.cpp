// GoogleTest entry point for tests that need a QApplication (offscreen platform by default).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program keeps settings and a series of measurements in the user's folders: a test
    // process gets folders of its own, so that no test reads or writes the real ones.
    QTemporaryDir dossier_utilisateur;
    if (dossier_utilisateur.isValid()) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dossier_utilisateur.filePath(QStringLiteral("donnees"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dossier_utilisateur.filePath(QStringLiteral("reglages"))));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
