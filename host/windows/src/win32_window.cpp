/*
 * Creates a top-level window and routes its messages to the C++ object that owns it. Open passes
 * the object to CreateWindowExW, WindowProcedure stores it in the window's user data at
 * WM_NCCREATE, and later messages go to the virtual HandleMessage. Derived classes add their
 * content in AfterCreate and release it in BeforeDestroy. The object count and the registration
 * flag are shared by all windows, so the window class lasts as long as some object does.
 */
#include "win32_window.h"

#include <dwmapi.h>
#include <lumeron/lumeron_c.h>

namespace {

// Counts objects, not open windows: an object whose window is closed still keeps the class
// registered.
int activeWindowCount = 0;
bool windowClassRegistered = false;

// Older SDK headers lack the name of the immersive dark-mode attribute.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Win32Window::WindowProcedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconResource));
    wc.lpszClassName = kWindowClassName;
    RegisterClassW(&wc);
}

void EnableNonClientScaling(HWND window) {
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32) return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Looked up at run time, so the program also starts on a Windows whose User32 does not export
    // the function.
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) enable(window);
    FreeLibrary(user32);
}

}  // namespace

int ActiveWindowCount() { return activeWindowCount; }
bool WindowClassRegistered() { return windowClassRegistered; }

Win32Window::Win32Window() { ++activeWindowCount; }

Win32Window::~Win32Window() {
    // Lowered before Close, which unregisters the class only at a count of 0; the last object
    // would otherwise leave it registered.
    --activeWindowCount;
    Close();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
    Close();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!windowClassRegistered) {
        RegisterWindowClass(instance);
        windowClassRegistered = true;
    }
    HMONITOR monitor = MonitorFromPoint(POINT{LONG(origin.x), LONG(origin.y)}, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is a scale of 1. At 144 DPI the scale is 1.5, so an origin of 10 becomes 15 and a
    // size of 1280 x 720 becomes 1920 x 1080.
    const double scale = LumeronGetDpiForMonitor(monitor) / 96.0;
    HWND created = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, int(origin.x * scale),
                                   int(origin.y * scale), int(size.width * scale), int(size.height * scale), nullptr,
                                   nullptr, instance, this);
    if (!created) return false;
    ApplyTitleBarTheme(created);
    // If this fails, the hidden window still exists; the next Close, made by the destructor or
    // another Open, destroys it.
    return AfterCreate();
}

void Win32Window::Close() {
    // Can run twice for one closing: DestroyWindow sends WM_DESTROY, whose handler calls Close
    // again. Overrides must therefore tolerate repetition.
    BeforeDestroy();
    if (window) {
        DestroyWindow(window);
        window = nullptr;
    }
    if (activeWindowCount == 0) {
        UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
        windowClassRegistered = false;
    }
}

void Win32Window::Reveal() { ShowWindow(window, SW_SHOWNORMAL); }

void Win32Window::EmbedContent(HWND child) {
    content = child;
    SetParent(content, window);
    const RECT frame = ClientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::ClientArea() {
    // Stays all zeros if GetClientRect fails. Otherwise left and top are 0, and right and bottom
    // are the width and height.
    RECT frame{};
    GetClientRect(window, &frame);
    return frame;
}

void Win32Window::SetQuitWhenClosed(bool quit) { quitWhenClosed = quit; }

LRESULT CALLBACK Win32Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        EnableNonClientScaling(hwnd);
        // Set here because HandleMessage and ClientArea may need the handle before CreateWindowExW
        // returns.
        static_cast<Win32Window*>(create->lpCreateParams)->window = hwnd;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->HandleMessage(hwnd, message, wparam, lparam);
    // Reached by messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, when no object
    // is stored yet.
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
        case WM_DESTROY:
            // Cleared before Close, which would otherwise call DestroyWindow on a window already
            // being destroyed.
            window = nullptr;
            Close();
            if (quitWhenClosed) PostQuitMessage(0);
            return 0;
        case WM_DPICHANGED: {
            auto* suggested = reinterpret_cast<const RECT*>(lparam);
            // Windows suggests a rectangle that suits the new DPI. The resulting size change
            // brings a WM_SIZE, which refits the content.
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            // Before the first EmbedContent there is no child to fit.
            if (content) {
                const RECT frame = ClientArea();
                MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (content) SetFocus(content);
            return 0;
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            ApplyTitleBarTheme(hwnd);
            return 0;
    }
    // The message's own window: after WM_DESTROY `window` is cleared, and the messages that
    // still follow (WM_NCDESTROY) need their default handling too.
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool Win32Window::AfterCreate() { return true; }

void Win32Window::BeforeDestroy() {}

std::optional<bool> TitleBarShouldBeDark() {
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS read = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    // A missing value or one that is not a DWORD ends here, and ApplyTitleBarTheme then leaves the
    // title bar alone.
    if (read != ERROR_SUCCESS) return std::nullopt;
    return light == 0;
}

void ApplyTitleBarTheme(HWND window) {
    const std::optional<bool> dark = TitleBarShouldBeDark();
    if (!dark) return;
    // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
    BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &value, sizeof value);
}
