/*
 * Ties the life of the engine's view controller to that of a native window. AfterCreate builds the
 * controller at the client area's size, registers the services, embeds the view and waits for a
 * frame before showing the window. From then on the engine sees top-level messages first, until
 * BeforeDestroy or the destructor ends the controller.
 */
#include "lumeron_window.h"

#include "native_services.h"

LumeronWindow::LumeronWindow(LumeronProjectRef projectToCopy) : project(LumeronProjectCopy(projectToCopy)) {}

LumeronWindow::~LumeronWindow() {
    // The base destructor's Close no longer reaches this class's BeforeDestroy, so the controller
    // has to go here, ahead of the project it was created from.
    if (viewController) {
        LumeronViewControllerDestroy(viewController);
        viewController = nullptr;
    }
    LumeronProjectDestroy(project);
}

bool LumeronWindow::AfterCreate() {
    if (!Win32Window::AfterCreate()) return false;
    const RECT frame = ClientArea();
    if (viewController) LumeronViewControllerDestroy(viewController);
    viewController = LumeronViewControllerCreate(frame.right - frame.left, frame.bottom - frame.top, project);
    LumeronEngineRef engine = LumeronViewControllerGetEngine(viewController);
    LumeronViewRef view = LumeronViewControllerGetView(viewController);
    if (!engine || !view) {
        // The message is read while the controller still exists.
        error = LumeronViewControllerGetError(viewController);
        if (error.empty()) error = "the engine's view could not be created";
        LumeronViewControllerDestroy(viewController);
        viewController = nullptr;
        return false;
    }
    RegisterNativeServices(engine);
    EmbedContent(reinterpret_cast<HWND>(LumeronViewGetNativeWindow(view)));
    LumeronEngineSetNextFrameCallback(engine, &LumeronWindow::RevealAfterFrame, this);
    // Asked for after the callback is set, so that a frame follows which can reveal the window.
    LumeronViewControllerForceRedraw(viewController);
    return true;
}

void LumeronWindow::RevealAfterFrame(void* window) { static_cast<LumeronWindow*>(window)->Reveal(); }

LRESULT LumeronWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (viewController) {
        intptr_t result = 0;
        if (LumeronViewControllerHandleTopLevelMessage(viewController, hwnd, message, wparam, lparam, &result))
            return LRESULT(result);
    }
    if (message == WM_FONTCHANGE && viewController)
        LumeronEngineReloadSystemFonts(LumeronViewControllerGetEngine(viewController));
    return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}

void LumeronWindow::BeforeDestroy() {
    if (viewController) {
        LumeronViewControllerRef controller = viewController;
        // Cleared first, so messages that arrive during the teardown bypass the engine and a
        // repeated call does nothing.
        viewController = nullptr;
        LumeronViewControllerDestroy(controller);
    }
    Win32Window::BeforeDestroy();
}
