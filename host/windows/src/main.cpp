// quarnel for Windows: opens the main window, starts the engine with the app module inside it,
// registers the native services and runs the message loop.
#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "command_line.h"
#include "lumeron_window.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) OpenDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    LumeronProjectRef project = LumeronProjectCreateFromDataFolder("data");
    const std::vector<std::string> args = CommandLineUtf8();
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    LumeronProjectSetArguments(project, int(argv.size()), argv.data());

    auto* window = new LumeronWindow(project);
    LumeronProjectDestroy(project);
    if (!window->Open(L"quarnel", {10, 10}, {1280, 720})) {
        // Standard error reaches a console or a file the process was started with; a GUI
        // process started from the desktop has neither and ends with the code alone.
        std::fprintf(stderr, "quarnel: cannot start: %s\n",
                     window->Error().empty() ? "the main window cannot be created" : window->Error().c_str());
        std::fflush(stderr);
        delete window;
        return 1;
    }
    window->SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    delete window;
    return 0;
}
