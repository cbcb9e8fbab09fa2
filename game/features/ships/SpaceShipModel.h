#pragma once
// The component on the root of every ship model: renderer groups of hulls with their normal,
// blueprint and cloak materials, engines and their glows, warp and impulse effects, the critical
// engine flicker, the model's audio sources, and the naming and loading of model assets. Every
// reference may be absent in a prefab; the steps that use one are skipped. Properties act only on
// a change of value.

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <vector>

namespace Game
{
class AnimationAssistantDirector;
class AssetBundleLoadAssetOperation;
class RaycastClickable;

// One hull renderer with its three materials.
struct shipHull
{
    ScriptRuntime::Ref<ReravUveruv::Renderer> renderer;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    ScriptRuntime::Ref<ReravUveruv::Material> blueprintMaterial;
    ScriptRuntime::Ref<ReravUveruv::Material> cloakMaterial;
};

// One level-of-detail group of renderers.
struct lodRenderer
{
    std::vector<shipHull> hulls;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> engineRenderers; // impulse glows
    std::vector<ScriptRuntime::Ref<ReravUveruv::Renderer>> extraRenderers;
};

struct shipEngine
{
    ScriptRuntime::Ref<ReravUveruv::Transform> anchor;
    ScriptRuntime::Ref<ReravUveruv::GameObject> criticalFx;
    ScriptRuntime::Ref<ReravUveruv::GameObject> myParticleInstance;
};

struct Sounds
{
    ScriptRuntime::Ref<ReravUveruv::AudioClip> warpIn;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> warpOut;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> engineLoop;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> impulseLoop;
};

class SpaceShipModel : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SpaceShipModel, ReravUveruv::ViroZizuvadez)
public:
    // The object-pool group of every pooled effect ship models spawn.
    static constexpr char kPoolGroup[] = "ShipModelFx";
    // The hull shader that marks warp-capable hulls, and the colour properties.
    static constexpr char kHullShader[] = "Korvo/Ship Hull";
    static constexpr char kWarpGlowProperty[] = "_WarpGlow";
    static constexpr char kImpulseGlowProperty[] = "_ImpulseGlow";
    static constexpr char kEngineGlowProperty[] = "_GlowColor";
    static constexpr char kMainColorProperty[] = "_Color";
    // The alternative model name: kModelNameFrom replaced by kModelNameTo.
    static constexpr char kModelNameFrom[] = "_hd";
    static constexpr char kModelNameTo[] = "_ld";
    // The warp clips of the animation director.
    static constexpr char kWarpDesignation[] = "warp";
    static constexpr char kWarpInClip[] = "warp_in";
    static constexpr char kWarpOutClip[] = "warp_out";
    static constexpr float kWarpFlashSeconds = 3.0f;
    static constexpr float kCriticalFadeSeconds = 2.0f;
    // Mixer group entries of the one-shot sources and of the engine loops.
    static constexpr size_t kEffectsGroup = 1;
    static constexpr size_t kLoopsGroup = 0;

    int32_t sizeClass = 1;
    ScriptRuntime::Ref<ReravUveruv::Transform> labelAnchor;
    ScriptRuntime::Ref<RaycastClickable> clickable;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> mainAudio;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> engineAudio;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> impulseAudio;
    ScriptRuntime::Ref<AnimationAssistantDirector> animAD;
    ReravUveruv::Vector2 shipZoom = ReravUveruv::Vector2(0.6f, 6.0f);
    std::vector<lodRenderer> lods;
    bool started = false;
    int32_t inspectPlayerId = -1;
    bool inspectPending = false;
    ScriptRuntime::String labelBundle;
    float cloakFadeTime = 1.5f;
    float modelSpeed = 0;
    ReravUveruv::Color impulseInertColor;
    ReravUveruv::Color impulseActiveColor;
    ReravUveruv::Color warpInertColor;
    ReravUveruv::Color warpActiveColor;
    ReravUveruv::Color warpFlashColor = ReravUveruv::Color(1, 1, 1, 1);
    std::vector<ScriptRuntime::Ref<ReravUveruv::ParticleSystem>> warpParticles;
    ScriptRuntime::Ref<ReravUveruv::GameObject> warpFlashFx;
    Sounds sounds;
    std::vector<shipEngine> engines;
    bool inCombat = false;
    bool isDead = false;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shield;
    ScriptRuntime::Ref<ReravUveruv::Renderer> shieldRenderer;
    float DecaySpeed = 2.0f;

    void Start();
    void Update();
    void OnDestroy();

    bool get_inWarp() const { return m_InWarp; }
    void set_inWarp(bool value);
    bool get_criticalEngineState() const { return m_CriticalEngineState; }
    void set_criticalEngineState(bool value);
    float get_playSpeed() const { return m_PlaySpeed; }
    void set_playSpeed(float value) { m_PlaySpeed = value; }
    const ScriptRuntime::Ref<ReravUveruv::AudioSource>& get_weaponAudio() const { return m_WeaponAudio; }
    void set_weaponAudio(ScriptRuntime::Ref<ReravUveruv::AudioSource> value) { m_WeaponAudio = std::move(value); }

    void ImpulseFX(float level);
    void WarpFX(float level);
    void UpdateEngines();
    // Animation events: the int parameter is the target state, the float the seconds.
    void AnimateImpulse(ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e);
    void AnimateWarp(ScriptRuntime::Ref<ReravUveruv::AnimationEvent> e);
    ScriptRuntime::IEnumeratorRef WarpFlashFx(float delay);

    void SetRenderers(bool on);
    void DisableAllRenderers() { SetRenderers(false); }
    void EnableAllRenderers() { SetRenderers(true); }

    static ScriptRuntime::String GetModelName(const ScriptRuntime::String& name, bool allowVariant);
    static ScriptRuntime::Ref<AssetBundleLoadAssetOperation> LoadModel(const ScriptRuntime::String& name, bool allowVariant);
    static void UnloadModel(const ScriptRuntime::String& name, bool allowVariant);

    // Whether a hull's material is drawn with the hull shader.
    static bool UsesHullShader(const shipHull& hull);

private:
    bool m_InWarp = false;
    bool m_CriticalEngineState = false;
    float m_PlaySpeed = 0;
    ScriptRuntime::Ref<ReravUveruv::AudioSource> m_WeaponAudio;
};

void RegisterSpaceShipModelClasses(ScriptRuntime::ImageBuilder& image);
}
