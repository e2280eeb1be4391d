#pragma once
// Runs work from the event loop once the event being handled is over. UI thread only.
//
// A modal dialog (message box, file dialog, print dialog) runs a nested event loop, and that loop
// delivers queued samples, notices to destroy and deferred deletions. Opened from inside a handler
// of a pop-up menu, a notice or a close event, it lets those objects be deleted while their own
// handler is still on the stack. Work that may open such a dialog is therefore posted with
// differer() from those handlers: by the time it runs, no handler of theirs is left to return into.
// The work is dropped if `contexte` is destroyed first.

#include <QObject>
#include <utility>

template <typename F>
void differer(QObject* contexte, F&& travail) {
    QMetaObject::invokeMethod(contexte, std::forward<F>(travail), Qt::QueuedConnection);
}
