#pragma once
// Helpers every render loop uses with render nodes (the object matrix is SetupObjectMatrix of
// CameraUtil): the subshader that replacement rendering draws with, and the per-object and
// per-pass lightmap set-up.

#include "Runtime/Camera/RenderNodeQueue.h"

class LightmapTables;
class Shader;
class ShaderPassContext;

// Without a replacement shader, or with a negative tag: 0 with a replacement shader, else the
// shader's active subshader. Otherwise the replacement's first subshader whose tag has the value
// of overrideTag (the shader's own value of the tag when overrideTag is negative); -1 for none.
int CalculateSubShaderIndexToUse(const Shader& shader, const Shader* replacementShader, int replacementTagID,
                                 int overrideTag);

// The lightmap keywords of the pass context for an object, and its lightmaps bound to the
// device's built-in textures.
void SetupObjectLightmaps(const LightmapTables& tables, LightmapIndices indices, ShaderPassContext& passContext);
// The lightmap decode values of the pass context.
void SetupLightmaps(const LightmapTables& tables, ShaderPassContext& passContext);
