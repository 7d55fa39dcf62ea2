// The Win32 host's own parts under Wine: the command line, the theme choice, the window
// class's life and a DPI change.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "command_line.h"
#include "lumeron_window.h"
#include "win32_window.h"

TEST(CommandLine, ConvertsUtf16ToUtf8) {
    struct Case {
        const wchar_t* in;
        std::string out;
    } cases[] = {
        {nullptr, ""},
        {L"", ""},
        {L"plant7", "plant7"},
        {L"Müller Ñandú", "M\xc3\xbcller \xc3\x91" "and\xc3\xba"},
        {L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        {L"\U0001F600", "\xf0\x9f\x98\x80"},  // a surrogate pair
        {L"a\xd800z", ""},                    // a lone surrogate cannot be converted
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.in), c.out) << (c.in ? c.out : "null");
}

TEST(CommandLine, DropsTheProgramNameAndKeepsQuotedWords) {
    EXPECT_EQ(ArgumentsUtf8(L"quarnel.exe"), std::vector<std::string>{});
    EXPECT_EQ(ArgumentsUtf8(L"\"C:\\Program Files\\quarnel.exe\" one two"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(ArgumentsUtf8(L"quarnel.exe \"two words\" \u00f1and\u00fa \"\""),
              (std::vector<std::string>{"two words", "\xc3\xb1" "and\xc3\xba", ""}));
}

namespace {
const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets or removes the user's theme value for one test and puts the old one back after it.
class ThemeValue {
public:
    ThemeValue() {
        DWORD size = sizeof saved_;
        had_ = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &saved_,
                            &size) == ERROR_SUCCESS;
    }
    ~ThemeValue() {
        if (had_) set(saved_);
        else clear();
    }
    void set(DWORD v) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", REG_DWORD, &v, sizeof v);
    }
    void clear() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme"); }

private:
    DWORD saved_ = 0;
    bool had_ = false;
};
}  // namespace

TEST(TitleBar, FollowsAppsUseLightTheme) {
    ThemeValue theme;
    theme.clear();
    EXPECT_EQ(TitleBarShouldBeDark(), std::nullopt);  // the system default stays
    theme.set(0);
    EXPECT_EQ(TitleBarShouldBeDark(), std::optional<bool>(true));
    theme.set(1);
    EXPECT_EQ(TitleBarShouldBeDark(), std::optional<bool>(false));
    theme.set(7);
    EXPECT_EQ(TitleBarShouldBeDark(), std::optional<bool>(false));
}

TEST(Win32Window, ClassLivesAsLongAsAWindowObject) {
    WNDCLASSW wc{};
    {
        Win32Window window;
        ASSERT_TRUE(window.Open(L"quarnel-test", {10, 10}, {320, 200}));
        EXPECT_TRUE(WindowClassRegistered());
        HWND first = window.WindowHandle();
        // A second Open destroys the first window.
        ASSERT_TRUE(window.Open(L"quarnel-test", {10, 10}, {320, 200}));
        EXPECT_FALSE(IsWindow(first));
        EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), kWindowClassName, &wc));
        // Closing the window keeps the class: the object still lives.
        DestroyWindow(window.WindowHandle());
        EXPECT_EQ(window.WindowHandle(), nullptr);
        EXPECT_TRUE(WindowClassRegistered());
    }
    EXPECT_EQ(ActiveWindowCount(), 0);
    EXPECT_FALSE(WindowClassRegistered());
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), kWindowClassName, &wc));
}

// A real move to a monitor of another DPI cannot happen under Wine: the message it brings is
// sent by hand, with the rectangle Windows would suggest.
TEST(Win32Window, DpiChangeTakesTheSuggestedRectangleAndTheContentFollows) {
    Win32Window window;
    ASSERT_TRUE(window.Open(L"quarnel-test", {10, 10}, {320, 200}));
    HWND content = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.WindowHandle(),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(content, nullptr);
    window.EmbedContent(content);
    const RECT before = window.ClientArea();
    RECT suggested{15, 15, 15 + 480, 15 + 300};
    SendMessageW(window.WindowHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(window.WindowHandle(), &now);
    EXPECT_EQ(std::vector<LONG>({now.left, now.top, now.right, now.bottom}),
              std::vector<LONG>({suggested.left, suggested.top, suggested.right, suggested.bottom}));
    const RECT client = window.ClientArea();
    EXPECT_GT(client.right - client.left, before.right - before.left);
    RECT inner{};
    GetClientRect(content, &inner);
    EXPECT_EQ(inner.right - inner.left, client.right - client.left);
    EXPECT_EQ(inner.bottom - inner.top, client.bottom - client.top);
}

TEST(LumeronWindow, FailsToOpenWithoutTheAppModule) {
    LumeronProjectRef project = LumeronProjectCreate("data/lumeron_assets", "data/icudtl.dat", "data/missing.so");
    LumeronWindow window(project);
    LumeronProjectDestroy(project);
    EXPECT_FALSE(window.Open(L"quarnel", {10, 10}, {1280, 720}));
    EXPECT_NE(window.Error().find("the app module is missing"), std::string::npos) << window.Error();
    EXPECT_EQ(window.ViewController(), nullptr);
}
