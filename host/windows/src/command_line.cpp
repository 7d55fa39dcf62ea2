/*
 * Gives the process a console and turns its UTF-16 command line into UTF-8 strings.
 * CommandLineUtf8 passes the system's command line to ArgumentsUtf8, which converts the arguments
 * one by one through Utf16ToUtf8.
 */
#include "command_line.h"

#include <fcntl.h>
#include <io.h>
#include <lumeron/lumeron_c.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

void OpenDebugConsole() {
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    LumeronResyncOutputStreams();
}

std::vector<std::string> ArgumentsUtf8(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &count);
    if (!argv) return {};
    std::vector<std::string> args;
    // An argument with invalid UTF-16 is added as an empty string, so those after it keep their
    // positions.
    for (int i = 1; i < count; ++i) args.push_back(Utf16ToUtf8(argv[i]));
    LocalFree(argv);
    return args;
}

std::vector<std::string> CommandLineUtf8() { return ArgumentsUtf8(GetCommandLineW()); }

std::string Utf16ToUtf8(const wchar_t* text) {
    if (!text) return {};
    const int withTerminator = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 means the conversion failed, for example on a lone surrogate, and 1 means an empty text.
    // "é" gives 3, two bytes and the terminator, so length becomes 2.
    if (withTerminator <= 1) return {};
    // The size counted the terminator; the conversion is asked for the text alone, which does
    // not write one (std::string keeps its own).
    const int length = withTerminator - 1;
    std::string utf8(size_t(length), '\0');
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, int(wcslen(text)), utf8.data(), length,
                                      nullptr, nullptr);
    if (n != length) return {};
    return utf8;
}
