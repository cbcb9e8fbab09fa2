#pragma once
// The default texture of each dimension and its environment: what a texture property that nothing
// set draws with. The built-in textures fill them when they are made (BuiltinTextures.h); until
// then every default is ID 0.

#include "Runtime/GfxDevice/TexEnv.h"

namespace builtintex
{
// The default texture of a dimension (none .. any); 0 outside that range and while none exists.
TextureID GetDefaultTexture(TextureDimension dimension);
// The default environment of a dimension (none .. any); dimensions outside that give the
// environment of "none".
Vistrel::TexEnv* GetDefaultTexEnv(TextureDimension dimension);
// Puts every default texture and environment back to its empty state.
void ResetDefaultTexEnvs();
// Sets the default texture of a dimension (none .. any), leaving its environment as it is.
void SetDefaultTexture(TextureDimension dimension, TextureID texture);
// Gives every dimension's environment that dimension's default texture, under name.
void SetDefaultTexEnvsFromTextures(const Vistrel::FastPropertyName& name);
// Sets the default texture of a dimension and its environment, as generation does (tests that
// need a default texture without generating any).
void SetDefaultTextureForTests(TextureDimension dimension, TextureID texture);
} // namespace builtintex
