#include "instrument/file_ui.h"

#include <QCoreApplication>

FileUi::~FileUi() { vider(); }

void FileUi::poster(std::function<void()> travail) {
    std::lock_guard verrou(mutex_);
    file_.push_back(std::move(travail));
    QMetaObject::invokeMethod(this, "executer", Qt::QueuedConnection);
}

void FileUi::vider() {
    std::lock_guard verrou(mutex_);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    file_.clear();
}

void FileUi::executer() {
    // Work may post more work (or drop the queue): take one item at a time.
    for (;;) {
        std::function<void()> travail;
        {
            std::lock_guard verrou(mutex_);
            if (file_.empty()) return;
            travail = std::move(file_.front());
            file_.pop_front();
        }
        travail();
    }
}
