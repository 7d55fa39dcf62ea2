#include "native.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <cstdio>
#include <iostream>

#include "lumeron/lumeron.h"

#ifdef _WIN32
#include <windows.h>
#include <shellscalingapi.h>

#include <QtGui/private/qfontdatabase_p.h>
#endif

namespace lumeron {

#ifdef _WIN32
namespace {

// A hidden window of the engine's own that holds views until their host parents them, so that
// a view is a child window from the start and never a top-level one of its own.
HWND parkingWindow() {
    static HWND parking = CreateWindowExW(0, L"STATIC", L"lumeron", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
    return parking;
}

}  // namespace

std::uintptr_t nativeWindowOf(View* view) {
    if (!view) return 0;
    if (!view->testAttribute(Qt::WA_WState_Created)) {
        // Qt's Windows integration makes a widget with this property a child of the given window.
        view->setProperty("_q_embedded_native_parent_handle", QVariant::fromValue(WId(parkingWindow())));
        view->setWindowFlags(Qt::FramelessWindowHint);
    }
    const std::uintptr_t handle = std::uintptr_t(view->winId());
    view->show();
    return handle;
}

bool handleTopLevelMessage(View* view, void* window, unsigned int message, std::uintptr_t wparam, std::intptr_t lparam,
                           std::intptr_t* result) {
    switch (message) {
        // Closing over open dialogs: they are dismissed first and the window closes on the next
        // turn, once their owners have had that turn. A dialog that refused is left to go with it.
        case WM_CLOSE:
            if (dismissModalDialogs() == 0) return false;
            PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
            if (result) *result = 0;
            return true;
        // A modal dialog disables the view it stands over, so a press on the view comes to its
        // window: a tap outside the dialog.
        case WM_LBUTTONDOWN:
            if (QApplication::activeModalWidget()) tapOutsideModalDialog(view->windowHandle());
            return false;
        // Changes of the system's settings, colours, theme and displays are sent to top-level
        // windows only; the view's window is a child, so it hears of them from here. The host
        // still handles them after the engine.
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
        case WM_DISPLAYCHANGE:
            if (view->testAttribute(Qt::WA_WState_Created))
                SendMessageW(reinterpret_cast<HWND>(view->winId()), message, WPARAM(wparam), LPARAM(lparam));
            return false;
    }
    return false;
}

void reloadSystemFonts() { QFontDatabasePrivate::instance()->invalidate(); }

unsigned int monitorDpi(void* monitor) {
    UINT x = 0, y = 0;
    if (monitor && SUCCEEDED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y)) && x > 0)
        return x;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? unsigned(dpi) : 96u;
}

#else

std::uintptr_t nativeWindowOf(View* view) { return view ? std::uintptr_t(view->winId()) : 0; }

bool handleTopLevelMessage(View*, void*, unsigned int, std::uintptr_t, std::intptr_t, std::intptr_t*) {
    return false;
}

// Fontconfig takes up new fonts in the applications that start after them; nothing to do here.
void reloadSystemFonts() {}

unsigned int monitorDpi(void*) {
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? unsigned(screen->logicalDotsPerInch() + 0.5) : 96u;
}

#endif

void resyncOutputStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    for (std::ostream* s : {&std::cout, &std::cerr, &std::clog}) s->clear();
}

}  // namespace lumeron
