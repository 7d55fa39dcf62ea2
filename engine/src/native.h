#pragma once
// What differs between windowing systems, behind the plain C interface.
#include <cstdint>

namespace lumeron {
class View;

std::uintptr_t nativeWindowOf(View* view);
bool handleTopLevelMessage(View* view, void* window, unsigned int message, std::uintptr_t wparam, std::intptr_t lparam,
                           std::intptr_t* result);
void reloadSystemFonts();
unsigned int monitorDpi(void* monitor);
void resyncOutputStreams();
}  // namespace lumeron
