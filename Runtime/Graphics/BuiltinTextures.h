#pragma once
// The built-in textures' default environments per dimension. Stand-in: the texture code creates
// the default textures; until then each environment has no texture and its own dimension, and
// tests (or that code) fill them through the returned pointer.

#include "Runtime/Shaders/ShaderImpl/TexEnv.h"

namespace builtintex
{
// The default environment of a dimension (none .. any); dimensions outside that give the
// environment of "none".
Vistrel::TexEnv* GetDefaultTexEnv(TextureDimension dimension);
TextureID GetDefaultTexture(TextureDimension dimension);
// Puts every default environment back to its empty state.
void ResetDefaultTexEnvs();
} // namespace builtintex
