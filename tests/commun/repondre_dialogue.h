#pragma once
// Answers the next real file dialog as a user would: once Qt's own (non-native) dialog is up and
// modal, puts the path in its name field and accepts it as the Save button does. The dialog's nested event loop
// runs for real meanwhile, unlike with FauxDialogues.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

inline void repondre_dialogue_fichier(const QString& chemin) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* minuterie = new QTimer(qApp);
    minuterie->setInterval(10);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, chemin] {
        auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialogue || !dialogue->isVisible()) return;
        auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nom) return;
        minuterie->stop();
        minuterie->deleteLater();
        // Typed text would open the name completer's pop-up, which takes the Return key: the name is
        // set whole, then the dialog's own accept runs as the Save button does.
        nom->setText(chemin);
        QMetaObject::invokeMethod(dialogue, "accept");
    });
    minuterie->start();
}
