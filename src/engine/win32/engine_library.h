#pragma once
// What the Windows host uses of the engine library: a C interface, so that the host and the engine
// may be built by different compilers.

#include <windows.h>

#ifdef ZELVO_ENGINE_BUILDING
#define ZELVO_ENGINE_EXPORT __declspec(dllexport)
#else
#define ZELVO_ENGINE_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZelvoEngineOpaque *ZelvoEngineRef;
typedef struct ZelvoViewControllerOpaque *ZelvoViewControllerRef;
typedef struct ZelvoViewOpaque *ZelvoViewRef;
typedef struct ZelvoPluginRegistrarOpaque *ZelvoPluginRegistrarRef;

// Relative paths are resolved against the program's folder by the engine.
typedef struct {
    const wchar_t *assets_path;
    const wchar_t *icu_data_path;
    const wchar_t *app_library_path;
    const char *entrypoint;          // null or empty: the library's default entry
    int entry_argument_count;
    const char **entry_arguments;    // UTF-8
} ZelvoEngineProperties;

typedef void (*ZelvoNextFrameCallback)(void *user_data);

// Null when the engine cannot start.
ZELVO_ENGINE_EXPORT ZelvoEngineRef ZelvoEngineCreate(const ZelvoEngineProperties *properties);
// Shuts down an engine that no view controller took over.
ZELVO_ENGINE_EXPORT BOOL ZelvoEngineDestroy(ZelvoEngineRef engine);
ZELVO_ENGINE_EXPORT void ZelvoEngineReloadSystemFonts(ZelvoEngineRef engine);
// One-shot: runs once after the engine's next frame.
ZELVO_ENGINE_EXPORT void ZelvoEngineSetNextFrameCallback(ZelvoEngineRef engine, ZelvoNextFrameCallback callback,
                                                         void *user_data);
// The registrar a plugin registers with, looked up by the plugin's own registration name.
ZELVO_ENGINE_EXPORT ZelvoPluginRegistrarRef ZelvoEngineGetRegistrarForPlugin(ZelvoEngineRef engine,
                                                                             const char *plugin_name);
// A plugin's native side answers the application on this channel.
ZELVO_ENGINE_EXPORT void ZelvoPluginRegistrarAddChannel(ZelvoPluginRegistrarRef registrar, const char *channel);

// Physical pixels; takes the engine over. Null on failure (the engine is then shut down).
ZELVO_ENGINE_EXPORT ZelvoViewControllerRef ZelvoViewControllerCreate(int width, int height, ZelvoEngineRef engine);
// Shuts its engine down.
ZELVO_ENGINE_EXPORT void ZelvoViewControllerDestroy(ZelvoViewControllerRef controller);
ZELVO_ENGINE_EXPORT ZelvoEngineRef ZelvoViewControllerGetEngine(ZelvoViewControllerRef controller);
ZELVO_ENGINE_EXPORT ZelvoViewRef ZelvoViewControllerGetView(ZelvoViewControllerRef controller);
ZELVO_ENGINE_EXPORT void ZelvoViewControllerForceRedraw(ZelvoViewControllerRef controller);
// TRUE when the engine handled the top-level window's message; *result is then its answer.
ZELVO_ENGINE_EXPORT BOOL ZelvoViewControllerHandleTopLevelWindowProc(ZelvoViewControllerRef controller, HWND window,
                                                                     UINT message, WPARAM wparam, LPARAM lparam,
                                                                     LRESULT *result);
ZELVO_ENGINE_EXPORT HWND ZelvoViewGetHWND(ZelvoViewRef view);

ZELVO_ENGINE_EXPORT UINT ZelvoDesktopGetDpiForMonitor(HMONITOR monitor);
// After the host reopened the standard streams on a new console.
ZELVO_ENGINE_EXPORT void ZelvoDesktopResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
