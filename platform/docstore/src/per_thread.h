#pragma once
// One object of a kind for each thread, made on first use and destroyed when its thread ends.
// MinGW's runtime runs the destructors of thread_local objects after it has freed their
// storage, so on Windows the callback of a fiber-local slot destroys the object instead.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace docstore::detail {

template <class T>
T& perThread() {
#ifdef _WIN32
    static const DWORD slot = FlsAlloc([](void* p) { delete static_cast<T*>(p); });
    auto* t = static_cast<T*>(FlsGetValue(slot));
    if (!t) {
        t = new T;
        FlsSetValue(slot, t);
    }
    return *t;
#else
    thread_local T t;
    return t;
#endif
}

}  // namespace docstore::detail
