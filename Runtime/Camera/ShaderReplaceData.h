#pragma once
// A replacement shader and the interned tag that picks its subshaders; without a shader nothing is
// replaced.

#include "Runtime/BaseClasses/PPtr.h"

class Shader;

struct ShaderReplaceData
{
    PPtr<Shader> shader;
    int tag = -1; // -1: no tag
};
