#pragma once
// Close requests that arrive while a modal box is up. Qt drops a window system's close request to a
// window that a modal dialog blocks, so with a message box open (an Options refusal, say) the main
// window's close box did nothing. This filter sees the request before Qt drops it and posts the
// quit question instead, which then opens over the box: Non leaves both as they were, Oui ends the
// program. Without a modal box the request takes Qt's normal path. UI thread only.
//
// X11 (WM_DELETE_WINDOW) and Windows (WM_CLOSE); elsewhere the filter does nothing.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class FermetureSousModale : public QAbstractNativeEventFilter {
public:
    // `fenetre` is the main window; `demander` asks the quit question.
    FermetureSousModale(QWidget* fenetre, std::function<void()> demander);
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* resultat) override;

private:
    void demander_plus_tard();

    QPointer<QWidget> fenetre_;
    std::function<void()> demander_;
    std::uint32_t wm_protocols_ = 0, wm_delete_window_ = 0;  // X11 atoms, 0 when unknown
};
