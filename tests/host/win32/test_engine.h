#pragma once
// What the host tests can ask or tell the test engine beyond the engine library's own interface.

#include "engine_library.h"

#ifdef __cplusplus
extern "C" {
#endif

ZELVO_ENGINE_EXPORT int ZelvoTestEngineFramesDrawn(void);
ZELVO_ENGINE_EXPORT int ZelvoTestEngineFontReloads(void);
ZELVO_ENGINE_EXPORT int ZelvoTestEngineLiveViewControllers(void);
// 0: the monitor's own.
ZELVO_ENGINE_EXPORT void ZelvoTestEngineSetDpi(UINT dpi);
ZELVO_ENGINE_EXPORT void ZelvoTestEngineFailViews(BOOL fail);
// The engine answers this top-level message itself (0: none).
ZELVO_ENGINE_EXPORT void ZelvoTestEngineClaimMessage(UINT message);
ZELVO_ENGINE_EXPORT int ZelvoTestEngineLiveEngines(void);
// Whether the host's main window still existed when the last engine was shut down.
ZELVO_ENGINE_EXPORT BOOL ZelvoTestEngineHostWindowAtEngineEnd(void);
// The plugins' registrations since the last call, "registration name=channel" a line, into `buffer`
// when it holds them; returns their length.
ZELVO_ENGINE_EXPORT int ZelvoTestEngineTakeRegistrations(char *buffer, int size);

#ifdef __cplusplus
}
#endif
