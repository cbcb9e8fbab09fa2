#pragma once
// The numbers that float over a ship when a shot lands: the shield damage, the hull damage or a
// miss text. ShipBattleAttackTextManager owns a fixed pool of ShipBattleAttackText objects (text
// meshes in the UI camera's space) and hands them out round-robin; each text sizes itself by the
// amount, punches, blends its colour and drifts along the UI layer's diagonal, then hides.
//
//   manager->SetupDamageText(uiLayer);
//   manager->GenerateTextFromHit(hit, uiPosition);   // one text per part of the hit, or a miss

#include "game/features/ships/BattleInterfaces.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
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

private:
    void FindParts();
    ScriptRuntime::IEnumeratorRef Animate(ReravUveruv::Vector3 position, ReravUveruv::Color startColor, ReravUveruv::Color endColor,
                                          float duration, float delay);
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

private:
    void StartPart(int32_t amount, const WeaponHit& hit, ReravUveruv::Vector3 position);

    std::vector<ScriptRuntime::Ref<ShipBattleAttackText>> texts;
    bool m_HasPool = false;
    int32_t nextIndex = 0;
    // A hit's number: an int32_t takes at most 11 characters with its sign.
    static constexpr size_t kBuilderCapacity = 11;
    std::array<char16_t, kBuilderCapacity> builder{};
};

void RegisterAttackTextClasses(ScriptRuntime::ImageBuilder& image);
}
