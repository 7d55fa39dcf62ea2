#pragma once
/* Plain C interface of the engine: opaque handles over the C++ classes of lumeron.h,
 * so that a host written against a C ABI (the Windows host) drives the same engine. */
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(LUMERON_BUILDING)
#define LUMERON_EXPORT __declspec(dllexport)
#else
#define LUMERON_EXPORT __declspec(dllimport)
#endif
#define LUMERON_APP_EXPORT __declspec(dllexport)
#else
#define LUMERON_EXPORT __attribute__((visibility("default")))
#define LUMERON_APP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LumeronProject_* LumeronProjectRef;
typedef struct LumeronEngine_* LumeronEngineRef;
typedef struct LumeronViewController_* LumeronViewControllerRef;
typedef struct LumeronView_* LumeronViewRef;
typedef struct LumeronRegistrar_* LumeronRegistrarRef;
typedef struct LumeronResponder_* LumeronResponderRef;

/* The engine needs one application object per process. A host that has made none (a host
 * written in C) gets one made by the first LumeronViewControllerCreate; it lives until the
 * process ends. These run the event loop of that application, for hosts without one. */
LUMERON_EXPORT int LumeronRunEventLoop(void);
LUMERON_EXPORT void LumeronQuitEventLoop(int exit_code);

/* Project. Relative paths are taken from the folder of the executable, never the current
 * directory. Texts are UTF-8. */
LUMERON_EXPORT LumeronProjectRef LumeronProjectCreate(const char* assets_path, const char* icu_data_path,
                                                      const char* app_module_path);
/* base/lumeron_assets, base/icudtl.dat and base/app.so. */
LUMERON_EXPORT LumeronProjectRef LumeronProjectCreateFromDataFolder(const char* base);
/* The arguments handed to the app module's entry (copied). */
LUMERON_EXPORT void LumeronProjectSetArguments(LumeronProjectRef project, int argc, const char* const* argv);
/* A project of its own with the same paths and arguments. */
LUMERON_EXPORT LumeronProjectRef LumeronProjectCopy(LumeronProjectRef project);
LUMERON_EXPORT void LumeronProjectDestroy(LumeronProjectRef project);

/* View controller: creates the engine (loads the app module) and its view of the given size;
 * the module's entry runs on the next turn of the event loop, after the host has registered its
 * services. Never returns NULL; when the engine or the view could not be made, GetEngine or
 * GetView give NULL and GetError says why. The project is copied. */
LUMERON_EXPORT LumeronViewControllerRef LumeronViewControllerCreate(int width, int height,
                                                                    LumeronProjectRef project);
/* Destroys the view (and everything the app put in it), then the engine and its services. */
LUMERON_EXPORT void LumeronViewControllerDestroy(LumeronViewControllerRef controller);
LUMERON_EXPORT LumeronEngineRef LumeronViewControllerGetEngine(LumeronViewControllerRef controller);
LUMERON_EXPORT LumeronViewRef LumeronViewControllerGetView(LumeronViewControllerRef controller);
/* "" when the engine and the view exist; the text lives as long as the controller. */
LUMERON_EXPORT const char* LumeronViewControllerGetError(LumeronViewControllerRef controller);
/* Draws a frame even when nothing changed; a hidden view is drawn off screen. */
LUMERON_EXPORT void LumeronViewControllerForceRedraw(LumeronViewControllerRef controller);

/* The view's native object: the QWidget* a Qt host embeds in its window. */
LUMERON_EXPORT void* LumeronViewGetNativeHandle(LumeronViewRef view);
/* The view's own window in the windowing system (an HWND on Windows, an X11 window id on
 * X11), made on first use, for hosts that parent it into a window of their own. On Windows it
 * is a shown child window, parked in a hidden window of the engine's until the host parents it. */
LUMERON_EXPORT uintptr_t LumeronViewGetNativeWindow(LumeronViewRef view);

/* Offers a message of the host's top-level window (HWND, message, WPARAM, LPARAM on Windows)
 * to the engine first. 1 with *result set when the engine handled it, so that the host returns
 * *result; 0 when the host goes on with the message. */
LUMERON_EXPORT int LumeronViewControllerHandleTopLevelMessage(LumeronViewControllerRef controller, void* window,
                                                              unsigned int message, uintptr_t wparam,
                                                              intptr_t lparam, intptr_t* result);
/* Makes the engine take up fonts installed or removed while it runs. */
LUMERON_EXPORT void LumeronEngineReloadSystemFonts(LumeronEngineRef engine);
/* The DPI of a monitor (an HMONITOR on Windows; NULL: the primary screen); 96 when unknown. */
LUMERON_EXPORT unsigned int LumeronGetDpiForMonitor(void* monitor);
/* After the host reopened the process's standard files (a console it opened), the engine's
 * output streams write to them too. */
LUMERON_EXPORT void LumeronResyncOutputStreams(void);

typedef void (*LumeronVoidCallback)(void* user_data);
/* One-shot: called once, after the view has drawn its next frame. Replaces an earlier one. */
LUMERON_EXPORT void LumeronEngineSetNextFrameCallback(LumeronEngineRef engine, LumeronVoidCallback callback,
                                                      void* user_data);
/* The registrar of a native service by its name; the same handle for the same name. */
LUMERON_EXPORT LumeronRegistrarRef LumeronEngineGetRegistrarForName(LumeronEngineRef engine, const char* name);

LUMERON_EXPORT LumeronEngineRef LumeronRegistrarGetEngine(LumeronRegistrarRef registrar);
/* A request on the channel: the bytes are valid during the call only; the handler answers
 * later or at once with LumeronResponderSend, or LumeronResponderRelease for no answer.
 * A NULL callback removes the channel's handler. */
typedef void (*LumeronMessageCallback)(const uint8_t* message, size_t size, LumeronResponderRef responder,
                                       void* user_data);
LUMERON_EXPORT void LumeronRegistrarSetMessageHandler(LumeronRegistrarRef registrar, const char* channel,
                                                      LumeronMessageCallback callback, void* user_data);
/* Sends a request on a channel (the bytes are copied). The reply callback, if any, runs later
 * on the engine's thread; answered is 0 when nobody answered. */
typedef void (*LumeronReplyCallback)(const uint8_t* reply, size_t size, int answered, void* user_data);
LUMERON_EXPORT void LumeronEngineSendMessage(LumeronEngineRef engine, const char* channel, const uint8_t* message,
                                             size_t size, LumeronReplyCallback reply, void* user_data);
/* Both consume the responder. */
LUMERON_EXPORT void LumeronResponderSend(LumeronResponderRef responder, const uint8_t* reply, size_t size);
LUMERON_EXPORT void LumeronResponderRelease(LumeronResponderRef responder);

/* The app module exports its entry under this name, with this signature. It runs on the UI
 * thread; a non-zero result is reported as a failed start. The context lives during the call. */
typedef struct LumeronAppContext {
    size_t struct_size;
    LumeronEngineRef engine;
    LumeronViewRef view;
    int argc;
    const char* const* argv;
} LumeronAppContext;

#define LUMERON_APP_ENTRY_SYMBOL "lumeron_app_main"
typedef int (*LumeronAppEntry)(const LumeronAppContext* context);

#ifdef __cplusplus
}
#endif
