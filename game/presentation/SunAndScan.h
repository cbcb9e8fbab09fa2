#pragma once
// The small parts of the space scene's look: the sun that publishes its place and colours to every
// shader, a lens flare faded in once, the timed full-screen scan with its particle burst, a forced
// render queue and a painter of brush stamps into a mask texture. Each skips its work when an
// object it needs is missing; only the scan's OnRenderImage requires its material.

#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Kits/LensFlare/LensFlare.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>

namespace Game
{
// The location's sun (a scene singleton). Its colours reach the shaders only at OnEnable; other
// components read the fields directly.
class SunLight final : public SingletonViroZizuvadez<SunLight, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(SunLight, ReravUveruv::ViroZizuvadez)
public:
    ReravUveruv::Color planetAmbientColor = ReravUveruv::Color(0, 0, 0, 1);
    ReravUveruv::Color ambientColor = ReravUveruv::Color(0, 0, 0, 1);
    ScriptRuntime::Ref<ReravUveruv::Light> mLight;

    bool IsDontDestroyOnLoad() override { return false; }
    void OnEnable();
    // Finds the light; publishes the position, the light's colour and the planet ambient colour;
    // sets the scene's ambient light.
    void Apply();
    // Faces the world origin; publishes the position and the direction (the negated forward).
    void Update();
};

// Fades a lens flare's brightness up to the target over the duration, once per component.
class FlareOn final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FlareOn, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<LensFlare::ProFlare> flare;
    float duration = 0;
    float elapsed = 0;
    float targetStrength = 0;

    void Update();
};

// A full-screen scan drawn by its material's shader from the start time, duration and active
// value; a tween of the scan value serves as the timer that ends it.
class CameraScanFX final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CameraScanFX, ReravUveruv::ViroZizuvadez)
public:
    using Texture = ScriptRuntime::Ref<ReravUveruv::RenderTexture>;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    float duration = 4.0f;

    // Finds the camera, renders depth (mode exactly 1) and sets the scan value to 1.
    void Start();
    // Plays the particle burst, sets the shader values and starts the timer tween. A second scan
    // during one restarts the values; the first tween's completion still resets the scan.
    void ActivateScan();
    // The particle prefab from the resources, instantiated and played with its children.
    static void ScanParticle();
    void ResetScan();
    // Every pass of the material; raises the runtime's null-reference error without it.
    void OnRenderImage(Texture source, Texture destination);
};

class SetRenderQueue final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SetRenderQueue, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kDefaultQueue = 2000;
    int32_t value = kDefaultQueue;
    // The shared material (every renderer using it changes), or this renderer's own instance.
    bool shared = true;

    void Start();
    void Set();
};

// A brush stamp's texture and material, kept by value in a scene.
class Brush final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Brush, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::Texture> texture;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    // The stamp's size is multiplied by one value drawn between these (inclusive).
    ReravUveruv::Vector2 randomScaleRange = ReravUveruv::Vector2(1, 1);
};

// Paints brush stamps into its target texture. Callers bracket any number of Paint calls with
// BeginPaint and EndPaint; x and y count from the target's bottom-left corner.
class MaskPainter final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MaskPainter, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::RenderTexture> target;

    // Clears the target to opaque black.
    void Start();
    void Clear(ReravUveruv::Color colour);
    // Makes the target active under a pixel matrix with the origin at the top left.
    void BeginPaint();
    void EndPaint();
    void Paint(float x, float y, const ScriptRuntime::Ref<Brush>& brush);
    void Paint(float x, float y, const ScriptRuntime::Ref<Brush>& brush, ReravUveruv::Vector2 scale);
    // The rectangle (top-left pixel space) a stamp of this size covers at (x, y).
    static ReravUveruv::Rect StampRect(float x, float y, float targetHeight, ReravUveruv::Vector2 size);

private:
    ScriptRuntime::Ref<ReravUveruv::RenderTexture> m_SavedActive;
};

void RegisterSunAndScanClasses(ScriptRuntime::ImageBuilder& image);
}
