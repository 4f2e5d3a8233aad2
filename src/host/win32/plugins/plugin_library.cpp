// One plugin library: its registration function gives the engine the channel its native side answers.
// Built once per plugin, with the function's and the channel's names as definitions.
#define ZELVO_PLUGIN_BUILDING
#include "native_plugins.h"

extern "C" void ZELVO_PLUGIN_FUNCTION(ZelvoPluginRegistrarRef registrar)
{
    ZelvoPluginRegistrarAddChannel(registrar, ZELVO_PLUGIN_CHANNEL);
}
