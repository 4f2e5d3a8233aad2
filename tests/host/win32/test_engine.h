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

#ifdef __cplusplus
}
#endif
