#pragma once
// The three numberings of the rendering path, kept apart so one is never used as another:
// the camera's path (what it asks for), the shader's per-path subshader slot, and the built-in
// shader types of the graphics settings.

// A camera's rendering path; -1 takes the player settings' path.
enum RenderingPath : int
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2, // deferred lighting (light pre-pass)
    kRenderPathDeferred = 3, // deferred shading
    kRenderPathFirst = kRenderPathUsePlayerSettings,
    kRenderPathLast = kRenderPathDeferred,
};

// The slot of a shader's first subshader with a pass for a path.
enum ShaderRenderPathSlot : int
{
    kShaderPathVertexLit = 0,
    kShaderPathVertexLitLightmapped = 1,
    kShaderPathForward = 2,
    kShaderPathPrePass = 3,
    kShaderPathDeferred = 4,
    kShaderPathSlotCount = 5,
};

// The shaders the graphics settings name for the deferred loops.
enum BuiltinShaderType : int
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderTypeCount = 3,
};
