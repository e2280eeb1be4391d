#pragma once
// The reading of one measurement file on a thread of its own, so that the window stays alive while
// a large file is read and the user can stop it. The thread only reads the file: it touches no
// widget and no field of the record, and hands its result over under a mutex. Created, asked and
// destroyed on the UI thread.

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

#include "fichiers/lecture_mesures.h"

class LectureFond : public QObject {
    Q_OBJECT
public:
    // Starts reading the file at `chemin`.
    explicit LectureFond(const QString& chemin);
    // Stops the reading if it still runs and waits for its thread.
    ~LectureFond() override;
    LectureFond(const LectureFond&) = delete;
    LectureFond& operator=(const LectureFond&) = delete;

    // Asks the reading to stop; it ends within a few ms, with a result marked annulee.
    void annuler() { annulation_.store(true); }
    // Per mille of the file read so far.
    int avancement() const { return avancement_.load(); }
    // True once the result is ready (terminee() has been or is about to be emitted).
    bool finie();
    // Waits for the thread and gives its result; a reading not finished is cancelled first.
    ResultatLecture resultat();

signals:
    // Emitted on the UI thread once the reading has ended.
    void terminee();

private:
    Q_INVOKABLE void signaler() { emit terminee(); }

    std::atomic<bool> annulation_{false};
    std::atomic<int> avancement_{0};
    std::mutex mutex_;
    bool finie_ = false;        // under mutex_
    ResultatLecture resultat_;  // written by the thread under mutex_, read once it is joined
    std::thread fil_;
};
