#pragma once
// Small widgets: the pulse of a highlighted control, the texture flipper and the button sounds; the
// object pools (ObjectPool.h).

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Kits/Tween/Tween.h"

#include "game/ui/widgets/ObjectPool.h"

#include <memory>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
// Pulses a UI element in a loop: up to a pulse value and back to a rest value over one beat, then
// a pause; the scale, an image's and a graphic's colour, and a float and a colour of the renderer's
// material pulse together. Built once into a paused sequence of the tween kit; StartPulse restarts
// it from a beat's beginning, StopPulse stops at once or at the end of the running beat.
class UIPulse final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIPulse, ReravUveruv::ViroZizuvadez)
public:
    class ScaleSettings final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(ScaleSettings, ScriptingObject)
    public:
        bool enabled = false;
        ReravUveruv::Vector3 restScale{1, 1, 1};
        ReravUveruv::Vector3 pulseScale{1, 1, 1};
    };
    class ImageSettings final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(ImageSettings, ScriptingObject)
    public:
        bool enabled = false;
        ScriptRuntime::Ref<ReravUveruv::UI::Image> targetImage;
        ScriptRuntime::Ref<ReravUveruv::UI::Graphic> targetGraphic;
        ReravUveruv::Color restColor{1, 1, 1, 1};
        ReravUveruv::Color pulseColor{1, 1, 1, 1};
    };
    class MaterialFloatSettings final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(MaterialFloatSettings, ScriptingObject)
    public:
        bool enabled = false;
        ScriptRuntime::String property;
        float restValue = 0.0f;
        float pulseValue = 0.0f;
    };
    class MaterialColorSettings final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(MaterialColorSettings, ScriptingObject)
    public:
        bool enabled = false;
        ScriptRuntime::String property;
        ReravUveruv::Color restColor{1, 1, 1, 1};
        ReravUveruv::Color pulseColor{1, 1, 1, 1};
    };

    UIPulse();

    ScriptRuntime::Ref<ScaleSettings> scale;
    ScriptRuntime::Ref<ImageSettings> image;
    ScriptRuntime::Ref<MaterialFloatSettings> materialFloat;
    ScriptRuntime::Ref<MaterialColorSettings> materialColor;
    bool playOnStart = false;
    float duration = 1.0f;
    float interval = 0.0f;
    bool ignoreTimeScale = false;
    int32_t easeUp = 8;   // InCubic
    int32_t easeDown = 9; // OutCubic
    int32_t loopType = 0; // the kit's loop type (restart, yoyo, incremental); another value restarts

    void Start();
    void OnDestroy();
    void StartPulse();
    // At the end of the running beat (its interval included), or at once where the element is.
    void StopPulse(bool atEndOfBeat);
    void StopImmediate();
    bool IsPlaying() const;
    // Built (paused) when missing.
    std::shared_ptr<Tween::Sequence> get_MasterSequence();
    void BuildSequence();

private:
    std::shared_ptr<Tween::Sequence> m_Master;
    bool m_StopAtEnd = false;
};

// Mirrors its graphic's texture coordinates about their centre, across u, v or both.
class UIFlipper final : public ReravUveruv::UI::BaseMeshEffect
{
    KORVO_SCRIPT_CLASS(UIFlipper, ReravUveruv::UI::BaseMeshEffect)
public:
    bool flipHorizontal = false;
    bool flipVertical = false;

    void ModifyMesh(ScriptRuntime::Ref<ReravUveruv::UI::VertexHelper> vertices) override;
    // A finished mesh is left alone.
    void ModifyMesh(ScriptRuntime::Ref<ReravUveruv::Mesh>) override {}
};

// A button's click sound: the override clip, or the next clip of one of three shared sets (loaded
// once from three bundles, played in shuffled rounds without a repeat across a round's boundary).
class UIButtonSound final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIButtonSound, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kTypeCount = 3;
    int32_t type = 0;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> overrideClip;

    void Start();
    void OnEnable();
    void OnDisable();
    void Play();

    // Forgets the loaded sets, so the next button start loads again (the game's restart).
    static void Reset();
    static bool IsLoaded(int32_t type);
    static bool IsLoading();
    // The load: waits for the bundle manager, loads the three bundles and their clips.
    static ScriptRuntime::IEnumeratorRef LoadSounds();
    // The loaded assets of one set; an asset that is no clip becomes an empty entry.
    static void TakeLoadedClips(int32_t type, const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Object>>>& assets);
};

// A row of rarity pips. SetRarity(filled, total) shows `total` pips, the first `filled` with the
// filled sprite and colour. With a template pip the row grows from it on demand and never destroys
// a pip: a shorter row deactivates the extra ones. Without one, the prefab's fixed marks and their
// filled looks are switched (counts beyond them are cut to the row).
//
//   display->SetRarity(2, 5);                          // five pips, two filled
//   auto sequence = display->AnimateRarity(3, 5);      // pip 3 tweens to filled with a punch
class RarityDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RarityDisplay, ReravUveruv::ViroZizuvadez)
public:
    using Objects = ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::GameObject>>;
    using Pips = ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::UI::Image>>;
    static constexpr float kColorSeconds = 1.5f;
    static constexpr float kPunchSeconds = 1.0f;
    static constexpr int32_t kPunchVibrato = 1;
    static constexpr float kPunchElasticity = 0.2f;
    static ReravUveruv::Vector3 PunchAmount() { return ReravUveruv::Vector3(1.2f, 1.2f, 1.0f); }

    ReravUveruv::Color emptyColor = ReravUveruv::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ReravUveruv::Color filledColor = ReravUveruv::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ScriptRuntime::Ref<ReravUveruv::Sprite> emptySprite;
    ScriptRuntime::Ref<ReravUveruv::Sprite> filledSprite;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> templatePip; // the first pip, placed in the prefab
    ScriptRuntime::Ref<Pips> pips;                          // the template is its first entry
    ScriptRuntime::Ref<Objects> marks; // each mark's root (rows without a template pip)
    ScriptRuntime::Ref<Objects> fills; // each mark's filled look, parallel to the marks
    int32_t filled = 0;
    int32_t total = 0;

    void SetRarity(int32_t filledCount, int32_t totalCount);
    // SetRarity, then pip `filledCount` (1-based) turns from the empty to the filled colour while its
    // scale punches; null when there is no such pip.
    std::shared_ptr<Tween::Sequence> AnimateRarity(int32_t filledCount, int32_t totalCount);

private:
    void SetPips(int32_t filledCount, int32_t totalCount);
};

void RegisterWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
