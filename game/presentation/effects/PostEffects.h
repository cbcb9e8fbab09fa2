#pragma once
// What every camera image effect shares. PostEffectsBase checks the device and the effect's
// shaders and makes its materials; a failed check switches the component off, and an effect whose
// check fails copies its source to its destination. ImageEffectBase is the smaller base with one
// shader and its material; PostEffectsHelper and ImageEffects draw with the immediate-mode GL.
//
//   bool Glow::CheckResources()
//   {
//       CheckSupport(false);
//       glowMaterial = CheckShaderAndCreateMaterial(glowShader, glowMaterial);
//       if (!isSupported)
//           ReportAutoDisable();
//       return isSupported;
//   }

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/RenderTexture.h"

namespace Game
{
class PostEffectsBase : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PostEffectsBase, ReravUveruv::ViroZizuvadez)
public:
    using MaterialRef = ScriptRuntime::Ref<ReravUveruv::Material>;

    bool supportHDRTextures = true;
    bool supportDX11 = false;
    bool isSupported = true;

    void OnEnable();
    void Start();
    // Makes the effect's materials and says whether it can run; every effect overrides it.
    virtual bool CheckResources();

    bool CheckSupport();
    bool CheckSupport(bool needDepth);
    bool CheckSupport(bool needDepth, bool needHdr);
    // A material of the shader: `material` when it already uses it, else a new one (none for a
    // missing or unsupported shader).
    MaterialRef CreateMaterial(ScriptRuntime::Ref<ReravUveruv::Shader> shader, MaterialRef material);
    // The same, and a missing or unsupported shader switches the effect off.
    MaterialRef CheckShaderAndCreateMaterial(ScriptRuntime::Ref<ReravUveruv::Shader> shader, MaterialRef material);
    void NotSupported();
    void ReportAutoDisable();
    bool Dx11Support() const { return supportDX11; }
    // Logs the check; always false.
    bool CheckShader(ScriptRuntime::Ref<ReravUveruv::Shader> shader);
    // A one-pixel frame around `destination`, drawn with every pass of the material.
    void DrawBorder(ScriptRuntime::Ref<ReravUveruv::RenderTexture> destination, MaterialRef material);

private:
    void LogMissingShader();
};

class ImageEffectBase : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ImageEffectBase, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Shader> shader;

    void Start();
    // Made from the shader on first use.
    ScriptRuntime::Ref<ReravUveruv::Material> get_material();
    void OnDisable();

private:
    ScriptRuntime::Ref<ReravUveruv::Material> m_Material;
};

class PostEffectsHelper final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PostEffectsHelper, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    using Material = ScriptRuntime::Ref<ReravUveruv::Material>;

    // Logs only: the helper is no effect and writes no destination.
    void OnRenderImage(Texture source, Texture destination);

    // A quad at `distance` in front of the camera that fills its view.
    static void DrawLowLevelPlaneAlignedWithCamera(float distance, Texture source, Texture destination,
                                                   Material material, ScriptRuntime::Ref<ReravUveruv::Camera> camera);
    static void DrawLowLevelQuad(float x1, float x2, float y1, float y2, Texture source, Texture destination,
                                 Material material);
    static void DrawBorder(Texture destination, Material material);
};

class ImageEffects final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ImageEffects, ScriptingObject)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    using Material = ScriptRuntime::Ref<ReravUveruv::Material>;

    // Degrees to radians as the distortion shaders take them.
    static constexpr float kDegreesToRadians = 0.017453292f;

    // A rotation by `angle` degrees about `center` within `radius`, through every pass.
    static void RenderDistortion(Material material, Texture source, Texture destination, float angle,
                                 ReravUveruv::Vector2 center, ReravUveruv::Vector2 radius);
    // Obsolete: each logs the call to use in its place, then blits.
    static void Blit(Texture source, Texture destination);
    static void BlitWithMaterial(Material material, Texture source, Texture destination);
};

// The attribute that asks for a camera on the effect's object.
ScriptingObject* RequireCameraAttribute();

void RegisterPostEffectClasses(ScriptRuntime::ImageBuilder& image);
}
