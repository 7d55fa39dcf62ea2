// Test helper under Wine: finds quarnel's main window by its class and title and acts on it.
//   win32_probe TIMEOUT_MS STEP...
// Steps, in order: "geometry" prints "X Y W H" of the window once it is visible, then the
// client size and the child view's place in it ("client W H child X Y W H"); "type TEXT" types
// TEXT into the window's focused field; "enter" presses Return; "wait MS" pauses; "close" sends
// WM_CLOSE.
// Ends with 1 and a message when the window does not show up in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND findShown(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    HWND found = nullptr;
    do {
        found = FindWindowW(L"LUMERON_RUNNER_WIN32_WINDOW", L"quarnel");
        if (found && IsWindowVisible(found)) return found;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    std::fprintf(stderr, found ? "the window exists but stays hidden\n" : "no window\n");
    return nullptr;
}

void key(WORD vk, wchar_t unicode) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = unicode;
        i.ki.dwFlags = unicode ? KEYEVENTF_UNICODE : 0;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(30);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: win32_probe TIMEOUT_MS STEP...\n");
        return 2;
    }
    HWND window = findShown(DWORD(_wtoi(argv[1])));
    if (!window) return 1;
    for (int i = 2; i < argc; ++i) {
        const std::wstring step = argv[i];
        if (step == L"geometry") {
            RECT r{}, client{}, child{};
            GetWindowRect(window, &r);
            GetClientRect(window, &client);
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
            HWND view = GetWindow(window, GW_CHILD);
            if (view) {
                GetWindowRect(view, &child);
                MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&child), 2);
            }
            std::printf("client %ld %ld child %ld %ld %ld %ld\n", client.right, client.bottom, child.left, child.top,
                        child.right - child.left, child.bottom - child.top);
        } else if (step == L"type" && i + 1 < argc) {
            SetForegroundWindow(window);
            for (const wchar_t* c = argv[++i]; *c; ++c) key(0, *c);
        } else if (step == L"enter") {
            SetForegroundWindow(window);
            key(VK_RETURN, 0);
        } else if (step == L"wait" && i + 1 < argc) {
            Sleep(DWORD(_wtoi(argv[++i])));
        } else if (step == L"close") {
            PostMessageW(window, WM_CLOSE, 0, 0);
        } else {
            std::fprintf(stderr, "unknown step\n");
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
