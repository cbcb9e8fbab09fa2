#pragma once
// The script Texture that the script RenderTexture derives from. It is the engine image's class of
// EngineClasses.h until the script Texture gets its members; then this header names that one.

#include "Runtime/ScriptApi/EngineClasses.h"
