#pragma once
// The native plugins the host registers with the engine: five libraries shipped beside the program,
// and the four document-store, accounts, core and file-store bindings linked into it.

#include "engine_library.h"

#ifdef ZELVO_PLUGIN_BUILDING
#define ZELVO_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ZELVO_PLUGIN_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Beside the program, linked at load time: Windows refuses to start it when one is missing.
ZELVO_PLUGIN_EXPORT void FileSelectionPluginRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
ZELVO_PLUGIN_EXPORT void PermissionPluginRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
ZELVO_PLUGIN_EXPORT void PrintingPluginRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
ZELVO_PLUGIN_EXPORT void SharingPluginRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
ZELVO_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);

// Linked into the program.
void FirestoreBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
void AuthenticationBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
void CoreBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);
void StorageBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
