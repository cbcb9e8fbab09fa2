#pragma once
// EquipmentSlotPrefab: one equipment slot of a crew card. A filled slot shows its item at full
// opacity; an empty one shows the item the slot asks for at 0.3 with a status icon: held (the add
// icon and the attention particle), craftable, or neither, and the lock while the crew member is
// below the slot's level. The archetype arrives through the archetype cache; an answer for an
// earlier binding is dropped. UnlockSlotEffect plays when a slot unlocks at a level-up.

#include "game/features/items/ItemDisplay.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

namespace Game
{
class Crew;
class EquipmentArchetype;

class UnlockSlotEffect final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UnlockSlotEffect, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Animation> animation;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> particles;

    // Stops both.
    void Start();
    void Play();
};

class EquipmentSlotPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EquipmentSlotPrefab, ReravUveruv::ViroZizuvadez)
public:
    // The widget's own state for a filled slot beside the slot's equip states 1 to 3.
    static constexpr int32_t kFilled = 0;
    static constexpr float kEmptyAlpha = 0.3f;

    ScriptRuntime::Ref<ReravUveruv::Sprite> addSprite, lockedSprite, missingSprite, craftSprite, equippedSprite;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> itemGroup;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> fadeGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> statusIcon;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> statusGroup;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> addParticle;
    ScriptRuntime::Ref<ReravUveruv::Sprite> missingFrameSprite;
    ScriptRuntime::Ref<UnlockSlotEffect> unlockEffect;
    bool hideEmptyIcon = false;
    bool levelLocked = false;

    void SetSlot(const ScriptRuntime::Ref<Crew>& crew, int32_t slotIndex);
    void SetStatus(int32_t equipState);
    void AddParticle(bool play);
    void PlayUnlock();

private:
    void ShowFilled(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    void ShowEmpty(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, int32_t crewLevel, int32_t slotLevel, int32_t state);
    // The status icon's sprite and colour (nothing without the icon).
    void SetIcon(const ScriptRuntime::Ref<ReravUveruv::Sprite>& sprite, ReravUveruv::Color color);
    // The tile's frame for an empty slot, and its picture hidden when the prefab asks.
    void SetEmptyFrame(const ScriptRuntime::Ref<ReravUveruv::Sprite>& sprite);

    int32_t m_Binding = 0; // counts SetSlot calls; an archetype answer for an older one is dropped
};

void RegisterEquipmentSlotPrefabClasses(ScriptRuntime::ImageBuilder& image);
}
