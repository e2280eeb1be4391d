#pragma once
// "Programmer la carte" as the user sees it: a small window that writes the voltmeter's program
// (kept inside the application) to the board on a port, with the step, a progress bar and
// "Annuler", then the outcome in plain French and "Fermer". It belongs to the top floor because it
// joins the instrument link, which lets the port go before and takes the search up again after
// (the map of connections does that on `terminee`), and the board-programming library.
//
// UI thread only. The programming itself blocks for seconds, so it runs on a thread of its own that
// posts its progress here and never waits for the UI; the window's destruction cancels it and
// waits for that thread, which then touches nothing of the window.

#include <QDialog>
#include <QFont>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "carte/image_flash.h"
#include "carte/programmation.h"
#include "carte/transport.h"

class QLabel;
class QProgressBar;
class QPushButton;

class FenetreProgrammation : public QDialog {
    Q_OBJECT
public:
    // The port as a byte transport, made on the programming thread (a Qt serial port belongs to
    // the thread that made it). The tests plug in a scripted bootloader.
    using FabriqueTransport = std::function<std::unique_ptr<TransportOctets>(const QString& port)>;
    // The program to write: the voltmeter's own by default.
    using SourceImage = std::function<LectureHex()>;

    // `police`: the text font of the program's windows.
    FenetreProgrammation(QWidget* parent, const QFont& police, FabriqueTransport fabrique = {}, SourceImage image = {});
    ~FenetreProgrammation() override;

    // Shows the window and starts programming the board on `port`; while one runs, only raises it.
    void programmer(const QString& port);
    bool en_cours() const { return fil_.joinable() && !fini_; }
    const ResultatProgrammation& resultat() const { return resultat_; }

signals:
    // The programming ended (verified, failed or cancelled) and its outcome was read: the window
    // closes. The link may take the port again; its notices come back over the main window then,
    // not over the outcome.
    void terminee(const QString& port, bool reussie);

protected:
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void reject() override;  // Escape: cancels a programming that runs, else closes

private:
    void finir(const ResultatProgrammation& r);  // UI thread, once the programming thread is done
    void joindre();

    FabriqueTransport fabrique_;
    SourceImage image_;
    QString port_;
    ResultatProgrammation resultat_;
    std::thread fil_;
    std::atomic<bool> annuler_{false};
    bool fini_ = true;
    bool a_signaler_ = false;  // an outcome shown whose end the link has not been told

    QLabel* label_port_programmation;
    QLabel* label_etape_programmation;
    QProgressBar* barre_programmation;
    QLabel* label_resultat_programmation;
    QPushButton* btn_annuler_programmation;
    QPushButton* btn_fermer_programmation;
};
