#pragma once
// FileUi: the work that the instrument link's background threads hand to the UI thread (show or
// destroy a notice, take the newest sample, enable the buttons, report a lost port). Created,
// drained and destroyed on the UI thread; poster() may be called from any thread.
//
// The work waits in a queue under a mutex, and a queued call of executer() wakes the UI thread.
// The wake-up is posted while the mutex is held, and executer() takes the mutex before it looks
// at anything, so every write a thread made before posting happens-before the work runs, in a
// way that ThreadSanitizer can see (Qt's own locks are invisible to it).

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

class FileUi : public QObject {
    Q_OBJECT
public:
    ~FileUi() override;

    // Any thread: queues `travail` behind the work already queued; never waits for it to run.
    void poster(std::function<void()> travail);
    // UI thread: drops the queued work.
    void vider();

private:
    Q_INVOKABLE void executer();

    std::mutex mutex_;
    std::deque<std::function<void()>> file_;
};
