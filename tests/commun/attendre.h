#pragma once
// Waits for a condition while handling the UI thread's events; false once the deadline passes.
// Tests wait on what they expect, never on a guessed duration.

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

inline bool attendre(const std::function<bool()>& condition,
                     std::chrono::milliseconds limite = std::chrono::seconds(10)) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
