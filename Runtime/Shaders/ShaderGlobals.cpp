#include "Runtime/Shaders/ShaderGlobals.h"

void UpdateGlobalShaderProperties(float time) {}
