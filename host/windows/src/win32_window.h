#pragma once
// A top-level Win32 window bound to one object: the class's window procedure hands each
// message to the object's HandleMessage. Origin and size are given at 96 DPI and scaled for
// the monitor the window opens on.
#include <windows.h>

#include <optional>
#include <string>

class Win32Window {
public:
    struct Point {
        unsigned int x, y;
    };
    struct Size {
        unsigned int width, height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden; a window that is already open is destroyed first.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    void Close();
    void Reveal();
    void EmbedContent(HWND content);
    RECT ClientArea();
    void SetQuitWhenClosed(bool quitWhenClosed);
    HWND WindowHandle() const { return window; }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool AfterCreate();
    virtual void BeforeDestroy();

private:
    bool quitWhenClosed = false;
    HWND window = nullptr;
    HWND content = nullptr;
};

inline constexpr wchar_t kWindowClassName[] = L"LUMERON_RUNNER_WIN32_WINDOW";
inline constexpr int kAppIconResource = 101;

// The "AppsUseLightTheme" choice of the user: true for a dark title bar, nothing when the value
// cannot be read (the system default stays).
std::optional<bool> TitleBarShouldBeDark();
void ApplyTitleBarTheme(HWND window);
// Window objects alive and whether the class is registered (process-wide, main thread only).
int ActiveWindowCount();
bool WindowClassRegistered();
