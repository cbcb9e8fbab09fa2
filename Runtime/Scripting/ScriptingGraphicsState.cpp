#include "Runtime/Scripting/ScriptingGraphicsState.h"

int s_ScriptingCurrentShader = 0;
const ChannelAssigns* s_ScriptingCurrentChannels = nullptr;
