// The yardstick of the start-up benchmarks: the smallest Qt Widgets program that shows a window,
// built with the same compiler, flags and Qt as tauvolt. bench/demarrage.py starts both in turn.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel bonjour(QStringLiteral("Bonjour"));
    bonjour.setWindowTitle(QStringLiteral("Bonjour"));
    bonjour.resize(320, 120);
    bonjour.show();
    return QApplication::exec();
}
