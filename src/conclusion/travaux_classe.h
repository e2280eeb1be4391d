#pragma once
// The background work of the class folder: writing this bench's file, reading the folder, reading
// imported files. A network share may answer in seconds, or not at all, so that work never runs on
// the UI thread: each job runs on a worker thread of its own pool, and its result is posted back to
// the UI thread, where `fin` runs from the event loop. The UI thread never waits for a job.
// Owned by the Classe tab; created, used and destroyed on the UI thread.

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>

class TravauxClasse : public QObject {
public:
    explicit TravauxClasse(QObject* parent) : QObject(parent), garde_(std::make_shared<Garde>()), pool_(new QThreadPool) {
        garde_->cible = this;
        // One write and one reading at a time (the tab never starts a second of either).
        pool_->setMaxThreadCount(2);
    }
    ~TravauxClasse() override {
        {
            // From here on, a job that ends posts nothing: its result would reach a destroyed object.
            const std::lock_guard<std::mutex> verrou(garde_->m);
            garde_->cible = nullptr;
        }
        pool_->clear();
        // A write under way gets a moment to land (the last measurement on the share); a share that
        // does not answer keeps the pool, which is left to the end of the process rather than waited for.
        if (pool_->waitForDone(1000)) delete pool_;
    }

    // `travail` on a worker thread (it touches no widget and nothing of the window), then `fin(result)`
    // on the UI thread, unless this object is gone by then.
    template <class R>
    void lancer(std::function<R()> travail, std::function<void(R)> fin) {
        std::shared_ptr<Garde> garde = garde_;
        pool_->start([garde, travail = std::move(travail), fin = std::move(fin)] {
            auto resultat = std::make_shared<R>(travail());
            const std::lock_guard<std::mutex> verrou(garde->m);
            if (garde->cible)
                QMetaObject::invokeMethod(garde->cible, [fin, resultat] { fin(std::move(*resultat)); }, Qt::QueuedConnection);
        });
    }

private:
    struct Garde {
        std::mutex m;
        QObject* cible = nullptr;
    };
    std::shared_ptr<Garde> garde_;
    QThreadPool* pool_;
};
