/*
 * Watches native events for a close request aimed at the main window while a modal box is active.
 * The constructor looks up the X11 atoms that the filter compares against. A match is swallowed
 * and the question handed to differer; everything else goes on to Qt.
 */
#include "app/fermeture_sous_modale.h"

#include <QApplication>
#include <QGuiApplication>

#include "core/differer.h"

#if defined(TAUVOLT_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif
#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

#if defined(TAUVOLT_XCB)
// The 1 asks for an existing atom only, so an unknown name gives 0, as does a failed reply. The
// reply belongs to the caller, hence the free.
std::uint32_t atome(xcb_connection_t* c, const char* nom) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(nom)), nom), nullptr);
    const std::uint32_t a = r ? r->atom : 0;
    free(r);
    return a;
}
#endif

}  // namespace

FermetureSousModale::FermetureSousModale(QWidget* fenetre, std::function<void()> demander)
    : fenetre_(fenetre), demander_(std::move(demander)) {
#if defined(TAUVOLT_XCB)
    // Only on the xcb platform: others (offscreen) may answer the X11 interface without a connection.
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    // Without a connection both atoms stay 0, which turns off the X11 branch of the filter.
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
        wm_protocols_ = atome(c, "WM_PROTOCOLS");
        wm_delete_window_ = atome(c, "WM_DELETE_WINDOW");
    }
#endif
}

void FermetureSousModale::demander_plus_tard() {
    // The filter runs inside the platform's event dispatch: the question opens from the event loop.
    if (fenetre_) differer(fenetre_.data(), demander_);
}

bool FermetureSousModale::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    // The WA_WState_Created test comes before winId(), which would otherwise create the native
    // window from inside the filter.
    if (!fenetre_ || !QApplication::activeModalWidget() || !fenetre_->testAttribute(Qt::WA_WState_Created))
        return false;
#if defined(TAUVOLT_XCB)
    if (type == "xcb_generic_event_t" && wm_delete_window_) {
        auto* e = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client: 0xa1 masked gives 0x21,
        // XCB_CLIENT_MESSAGE.
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        // Other WM_PROTOCOLS messages, such as a ping, must still reach Qt.
        if (m->format != 32 || m->type != wm_protocols_ || m->data.data32[0] != wm_delete_window_ ||
            m->window != xcb_window_t(fenetre_->winId()))
            return false;
        demander_plus_tard();
        return true;
    }
#endif
#if defined(Q_OS_WIN)
    if (type == "windows_generic_MSG") {
        auto* m = static_cast<MSG*>(message);
        if (m->message != WM_CLOSE || m->hwnd != reinterpret_cast<HWND>(fenetre_->winId())) return false;
        demander_plus_tard();
        return true;
    }
#endif
    Q_UNUSED(type);
    Q_UNUSED(message);
    return false;
}
