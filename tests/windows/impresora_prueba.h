/*
 * Installs a PostScript printer whose port is FILE:, so a print job ends in a file, and reads that
 * file back as text. A print dialog is modal and holds up the thread that opens it, so a second
 * thread polls for dialogs, answers them and keeps their titles under a lock. The printer has to
 * be installed before the print starts, and the Person has to exist before the dialog opens. The
 * output path given to the Person is the one to read afterwards.
 */
#pragma once
// What the Windows tests that print share: the test printer (a generic PostScript printer on the
// FILE: port, added to the prefix as an administrator would), a person at the screen who answers
// the system's print dialogs, and the text a printer's PostScript shows.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace impresora_prueba {

inline const wchar_t kPrinter[] = L"Quarnel Test PostScript";
inline const wchar_t kDriver[] = L"Wine PostScript Driver";

// The printers installed now.
inline std::vector<std::wstring> installedPrinters() {
    DWORD need = 0, count = 0;
    // This first call has no buffer and serves to fill need. With no printers need stays 0, and
    // the extra byte below still gives the second call a real buffer.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need + 1);
    std::vector<std::wstring> names;
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), need, &need, &count)) return names;
    // The records point at strings inside buf, so the names are copied out before it goes.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    for (DWORD i = 0; i < count; ++i) names.emplace_back(info[i].pPrinterName);
    return names;
}

// The generic PostScript printer on the FILE: port, installed once in the prefix and made the
// default: its driver with Wine's generic printer description, then the printer.
inline bool installTestPrinter() {
    // The printer outlives the test run, so a later run finds it here and just makes it the
    // default again.
    for (const auto& n : installedPrinters())
        if (n == kPrinter) return SetDefaultPrinterW(kPrinter);
    HMODULE spooler = GetModuleHandleW(L"winspool.drv");
    HRSRC res = spooler ? FindResourceW(spooler, MAKEINTRESOURCEW(1), L"PPDFILE") : nullptr;
    if (!res) return false;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring ppd = std::wstring(temp) + L"quarnel-test-printer.ppd";
    HANDLE f = CreateFileW(ppd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(f, LockResource(LoadResource(spooler, res)), SizeofResource(spooler, res), &written, nullptr);
    // The file was opened with no sharing, so it has to be closed before the driver installation
    // can read it.
    CloseHandle(f);

    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(kDriver);
    driver.pEnvironment = const_cast<wchar_t*>(L"Windows x64");
    driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    // Points into ppd, which must live until AddPrinterDriverExW returns.
    driver.pDataFile = const_cast<wchar_t*>(ppd.c_str());
    driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    driver.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
    // The driver comes first because the printer below refers to it by name.
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
        return false;
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = const_cast<wchar_t*>(kPrinter);
    printer.pPortName = const_cast<wchar_t*>(L"FILE:");
    printer.pDriverName = const_cast<wchar_t*>(kDriver);
    printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    printer.pDatatype = const_cast<wchar_t*>(L"RAW");
    printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    if (!h) return false;
    // Closes the handle alone; the printer stays installed.
    ClosePrinter(h);
    return SetDefaultPrinterW(kPrinter);
}

// Works through a list of names taken beforehand, so deleting does not disturb the loop. It takes
// in printers the tests did not install, and skips one that cannot be opened, so a caller that
// needs none left must check installedPrinters() again.
inline void removeAllPrinters() {
    for (const auto& n : installedPrinters()) {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (OpenPrinterW(const_cast<wchar_t*>(n.c_str()), &h, &access)) {
            DeletePrinter(h);
            ClosePrinter(h);
        }
    }
}

inline std::wstring titleOf(HWND w) {
    wchar_t t[256] = {};
    GetWindowTextW(w, t, 256);
    return t;
}

// A person at the screen: answers this process's system dialogs as they show. The print
// dialog: "Print to file" ticked when asked, then OK or Cancel; the system's prompt for the
// output file's name: the path, then OK. Keeps the titles of the dialogs it saw.
class Person {
public:
    enum class Answer { PrintToFile, Print, Cancel };
    Person(Answer answer, std::wstring path) : answer_(answer), path_(std::move(path)) {
        // Started in the constructor's body, when the members declared after thread_ are already
        // built; the loop uses them at once.
        thread_ = std::thread([this] {
            while (!stop_) {
                EnumWindows(&Person::visit, reinterpret_cast<LPARAM>(this));
                Sleep(100);
            }
        });
    }
    ~Person() {
        // Must come before join(), which waits for the loop to end: up to a pause of 100 ms plus
        // any answer under way.
        stop_ = true;
        thread_.join();
    }
    std::vector<std::wstring> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    static BOOL CALLBACK visit(HWND w, LPARAM self) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        // EnumWindows visits the top-level windows of other programs too. #32770 is the class of
        // the system's standard dialogs.
        if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::wstring(cls) == L"#32770")
            reinterpret_cast<Person*>(self)->answer(w);
        // TRUE keeps the enumeration going, so one pass can reach several dialogs.
        return TRUE;
    }
    void answer(HWND dialog) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // An open dialog turns up again on the next pass; insert() reports false for a known
            // handle, so it is answered once.
            if (!answered_.insert(dialog).second) return;
            seen_.push_back(titleOf(dialog));
        }
        Sleep(300);  // as a person would look first: the dialog has drawn its controls
        // The print dialog may have edit fields of its own, so the title tells the two apart. This
        // test precedes the one for Cancel, so a file prompt gets the path whatever answer_ is.
        if (HWND file = FindWindowExW(dialog, nullptr, L"Edit", nullptr); file && titleOf(dialog) != L"Print") {
            // Sent, so the text is in place before OK is handled; OK is posted, so this thread
            // does not wait while the dialog closes.
            SendMessageW(file, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path_.c_str()));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        if (answer_ == Answer::Cancel) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (answer_ == Answer::PrintToFile) {
            HWND toFile = GetDlgItem(dialog, 0x410);  // "Print to file"
            if (toFile && SendMessageW(toFile, BM_GETCHECK, 0, 0) != BST_CHECKED)
                SendMessageW(toFile, BM_SETCHECK, BST_CHECKED, 0);
        }
        // Answer::Print also ends here, with the box left as it was.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }

    // answer_ and path_ are set before the thread starts and not changed later, so they are read
    // without the lock.
    Answer answer_;
    std::wstring path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::set<HWND> answered_;
    std::vector<std::wstring> seen_;
};

// A file that cannot be opened gives the same empty result as an empty one.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline qsizetype count(const QByteArray& bytes, const char* pattern) {
    qsizetype n = 0;
    for (auto it = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(QString::fromLatin1(bytes)); it.hasNext();
         it.next())
        ++n;
    return n;
}

// The text each page of the printer's PostScript shows: its glyphs by name, in order.
inline QStringList shownTexts(const QByteArray& ps) {
    // The no-break space and soft hyphen become their plain forms, so results compare with
    // ordinary text.
    static const QHash<QString, QString> names{{QStringLiteral("space"), QStringLiteral(" ")},
                                               {QStringLiteral("uni00A0"), QStringLiteral(" ")},
                                               {QStringLiteral("colon"), QStringLiteral(":")},
                                               {QStringLiteral("zero"), QStringLiteral("0")},
                                               {QStringLiteral("one"), QStringLiteral("1")},
                                               {QStringLiteral("two"), QStringLiteral("2")},
                                               {QStringLiteral("three"), QStringLiteral("3")},
                                               {QStringLiteral("four"), QStringLiteral("4")},
                                               {QStringLiteral("five"), QStringLiteral("5")},
                                               {QStringLiteral("six"), QStringLiteral("6")},
                                               {QStringLiteral("seven"), QStringLiteral("7")},
                                               {QStringLiteral("eight"), QStringLiteral("8")},
                                               {QStringLiteral("nine"), QStringLiteral("9")},
                                               {QStringLiteral("hyphen"), QStringLiteral("-")},
                                               {QStringLiteral("uni00AD"), QStringLiteral("-")},
                                               {QStringLiteral("period"), QStringLiteral(".")},
                                               {QStringLiteral("comma"), QStringLiteral(",")},
                                               {QStringLiteral("numbersign"), QStringLiteral("#")}};
    QStringList pages;
    // Part 0 is what precedes the first page, so three pages give four parts and the loop starts
    // at 1. "%%Pages: " does not match the separator.
    const QStringList parts = QString::fromLatin1(ps).split(QStringLiteral("\n%%Page: "));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString text;
        for (auto it = QRegularExpression(QStringLiteral("\n/([A-Za-z0-9_.]+) glyphshow")).globalMatch(parts[i]);
             it.hasNext();) {
            const QString glyph = it.next().captured(1);
            // A letter's glyph name is the letter itself: "H", "one" gives "H1". A longer name not
            // in the table shows as "?".
            text += glyph.size() == 1 ? glyph : names.value(glyph, QStringLiteral("?"));
        }
        // A page without text still adds an empty string, so the list's size is the page count.
        pages << text;
    }
    return pages;
}

}  // namespace impresora_prueba
