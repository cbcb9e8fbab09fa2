#pragma once
// The script Texture that the script RenderTexture derives from.

#include "Runtime/ScriptApi/Texture.h"
