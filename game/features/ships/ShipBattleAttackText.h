#pragma once
// The numbers that float over a ship when a shot lands: the shield damage, the hull damage or a
// miss text. ShipBattleAttackTextManager owns a fixed pool of ShipBattleAttackText objects (text
// meshes in the UI camera's space) and hands them out round-robin; each text sizes itself by the
// amount, punches, blends its colour and drifts along the UI layer's diagonal, then hides.
//
//   manager->SetupDamageText(uiLayer);
//   manager->GenerateTextFromHit(hit, uiPosition);   // one text per part of the hit, or a miss
//
// A hit makes no script object: the texts' animations are records that one long-lived coroutine of
// their manager steps (AttackTextAnimations), and the numbers are written into one kept string.

#include "game/features/ships/BattleInterfaces.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include "Platform/ScriptRuntime/ScriptingStringBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace Game
{
class ShipBattleAttackText;
class ShipBattleAttackTextManager;

// The running animations of hit texts, stepped once a frame by one coroutine of their host (the
// texts' manager, or a text that has none). They step where a coroutine per animation would, in the
// after-Update pass, and in that coroutine's order: an animation started in a frame takes its first
// step in the next one (its drift drawn then, as after the wait), ahead of the animations stepped
// before it was started and behind those stepped in its frame already. So the random draws, the
// colours and positions written and each EndText come in the order of one coroutine per hit.
class AttackTextAnimations
{
public:
    // Records a text's animation (nothing for a text whose object is inactive, where a coroutine
    // would not start) and starts the host's stepping when it is not running.
    void Begin(ReravUveruv::ViroZizuvadez& host, ShipBattleAttackText& text, ReravUveruv::Vector3 position,
               ReravUveruv::Color startColor, ReravUveruv::Color endColor, float duration, float delay);
    // One frame of every animation; the host's coroutine calls it.
    void Step();
    // Forgets every animation and ends the stepping (the pool went).
    void Clear();
    // Ends the stepping only; OnEnable of the host resumes it.
    void Detach();
    void Resume(ReravUveruv::ViroZizuvadez& host);
    size_t Count() const { return m_Order.size(); }

private:
    struct Animation
    {
        ScriptRuntime::WeakRef<ShipBattleAttackText> text;
        ReravUveruv::Vector3 position;
        ReravUveruv::Color startColor, endColor;
        float duration = 0, delay = 0, startTime = 0;
        int32_t startFrame = 0;
        bool begun = false;
        float elapsed = 0, drift = 0;
    };
    friend ScriptRuntime::IEnumeratorRef RunAttackTextAnimations(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host,
                                                                 AttackTextAnimations* animations, uint32_t generation);
    // Whether the animation goes on.
    static bool StepOne(Animation& animation, int32_t frame);

    std::vector<Animation> m_Order;
    // Animations started since the last step, at the front in the order they started.
    size_t m_Fresh = 0;
    int32_t m_SteppedFrame = -1;
    bool m_Running = false;
    uint32_t m_Generation = 0;
};

class ShipBattleAttackText final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleAttackText, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::TextMesh> textMesh;
    ScriptRuntime::Ref<ReravUveruv::Renderer> textRenderer;
    float driftRange = 0.0f;

    static constexpr float kPunchXY = 1.2f, kPunchZ = 1.0f;
    static constexpr float kPunchSeconds = 0.4f;
    static constexpr int32_t kPunchVibrato = 5;

    // The font size of an amount: up to 3000, 5000, 7000, 12000 and 20000, and above.
    static int32_t FontSizeFor(int32_t amount);

    void Start();
    void StartText(int32_t amount, ReravUveruv::Vector3 position, ScriptRuntime::String text, ReravUveruv::Color startColor,
                   ReravUveruv::Color endColor, float duration, float delay);
    void EndText();

    // The texts' manager, which steps their animations; without one the text steps its own.
    void SetManager(ShipBattleAttackTextManager* manager);
    void OnEnable();
    void OnDisable();

private:
    friend class AttackTextAnimations;
    void FindParts();
    // One frame of an animation: the colour at t and the drift along the diagonal.
    void ShowAt(ReravUveruv::Vector3 position, ReravUveruv::Color startColor, ReravUveruv::Color endColor, float t, float drift);

    ScriptRuntime::WeakRef<ShipBattleAttackTextManager> m_Manager;
    AttackTextAnimations m_OwnAnimations;
};

class ShipBattleAttackTextManager final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShipBattleAttackTextManager, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kHitSeconds = 0.5f;
    static constexpr float kMissSeconds = 0.75f;

    int32_t poolSize = 0;
    ScriptRuntime::Ref<ShipBattleAttackText> textPrefab;
    ReravUveruv::Color hitStartColor{1, 1, 1, 1}, hitEndColor{1, 1, 1, 0};
    ReravUveruv::Color missStartColor{1, 1, 1, 1}, missEndColor{1, 1, 1, 0};

    // The critical hits' gold (253, 210, 106).
    static ReravUveruv::Color CriticalColor();

    void Start();
    void SetupDamageText(const ScriptRuntime::Ref<ReravUveruv::Transform>& parent);
    void RemoveDamageText();
    // Nothing for a null hit; a negative part shows no text.
    void GenerateTextFromHit(const std::shared_ptr<WeaponHit>& hit, ReravUveruv::Vector3 position);
    // The next text of the pool, or null (logged) without a pool; a text destroyed with its layer
    // is skipped (null).
    ScriptRuntime::Ref<ShipBattleAttackText> ActivateText();
    ScriptRuntime::String BuildString(int32_t amount, const WeaponHit* hit);

    bool HasPool() const { return m_HasPool; }
    const std::vector<ScriptRuntime::Ref<ShipBattleAttackText>>& Texts() const { return texts; }
    int32_t NextIndex() const { return nextIndex; }

    AttackTextAnimations& Animations() { return m_Animations; }
    void OnEnable();
    void OnDisable();

private:
    void StartPart(int32_t amount, const WeaponHit& hit, ReravUveruv::Vector3 position);
    ScriptRuntime::String MissText();

    std::vector<ScriptRuntime::Ref<ShipBattleAttackText>> texts;
    bool m_HasPool = false;
    int32_t nextIndex = 0;
    // A hit's number: an int32_t takes at most 11 characters with its sign. The digits are widened
    // into the buffer's one string, rewritten for every number once the text mesh has copied it.
    static constexpr size_t kBuilderCapacity = 11;
    ScriptRuntime::StringBuffer builder{kBuilderCapacity};
    ScriptRuntime::String m_MissKey;
    AttackTextAnimations m_Animations;
};

void RegisterAttackTextClasses(ScriptRuntime::ImageBuilder& image);
}
