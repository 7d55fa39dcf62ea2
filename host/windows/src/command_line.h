#pragma once
// The process's console and command line.
#include <string>
#include <vector>

// Opens a console of the process's own and points the standard files at it.
void OpenDebugConsole();
// The arguments of the process's command line as UTF-8, without the program name.
std::vector<std::string> CommandLineUtf8();
// The same for a given command line (as CommandLineToArgvW splits it).
std::vector<std::string> ArgumentsUtf8(const wchar_t* commandLine);
// Empty for no text and for text that is not valid UTF-16.
std::string Utf16ToUtf8(const wchar_t* text);
