#pragma once
// What script-driven immediate drawing last set up: the shader (an instance ID, 0 for none) and
// its channel assignments. The shader asset clears the channels when the parsed form of that
// shader goes away. Main thread only.

class ChannelAssigns;

extern int s_ScriptingCurrentShader;
extern const ChannelAssigns* s_ScriptingCurrentChannels;
