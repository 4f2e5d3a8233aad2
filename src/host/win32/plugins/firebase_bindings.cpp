// The bindings of the cloud services linked into the program; each answers the application on the
// channel of its service.
#include "native_plugins.h"

extern "C" {

void FirestoreBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar)
{
    ZelvoPluginRegistrarAddChannel(registrar, "zelvo512/firestore");
}

void AuthenticationBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar)
{
    ZelvoPluginRegistrarAddChannel(registrar, "zelvo512/auth");
}

void CoreBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar)
{
    ZelvoPluginRegistrarAddChannel(registrar, "zelvo512/core");
}

void StorageBindingRegisterWithRegistrar(ZelvoPluginRegistrarRef registrar)
{
    ZelvoPluginRegistrarAddChannel(registrar, "zelvo512/storage");
}

} // extern "C"
