#pragma once
// The textures the engine makes in code when rendering starts: constant-colour fallbacks for
// empty shader texture properties, one default texture per dimension, the light attenuation ramp,
// the halo, random rotations, the LOD dither masks and the specular look-up table. The device's
// built-in texture environments (the built-in property indices 0-19) name them, and the default
// textures fill the defaults of the property lookup (DefaultTexEnvs.h).

#include "Runtime/GfxDevice/DefaultTexEnvs.h"

class Cubemap;
class Texture2D;

namespace builtintex
{
// Builds every texture once (further calls do nothing), then ReinitBuiltinTextures. Needs the
// current device.
void GenerateBuiltinTextures();
// Writes the device's built-in environments 0-19: each the ID and dimension of its texture, or
// ID 0 and dimension 0 when that texture does not exist.
void ReinitBuiltinTextures();
// Destroys what generation made and forgets it, with the default textures and environments, so
// that a later generation starts afresh (engine clean-up and tests).
void CleanupBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCube();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
} // namespace builtintex
