#pragma once
// The main window: runs the engine's view controller in its client area, registers the native
// services with the engine and shows itself once the engine has drawn its first frame.
#include <lumeron/lumeron_c.h>

#include "win32_window.h"

class LumeronWindow : public Win32Window {
public:
    // Takes its own copy of the project.
    explicit LumeronWindow(LumeronProjectRef project);
    ~LumeronWindow() override;

    // Why the engine or its view could not be made, after a failed Open.
    const std::string& Error() const { return error; }
    LumeronViewControllerRef ViewController() const { return viewController; }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    static void RevealAfterFrame(void* window);

    LumeronProjectRef project;
    LumeronViewControllerRef viewController = nullptr;
    std::string error;
};
