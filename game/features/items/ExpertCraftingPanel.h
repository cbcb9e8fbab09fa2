#pragma once
// SpecialistCraftingPanel: the crafting panel for one item a gather event's adventure demands, with
// a crew slot for the specialist whose skills decide the jackpot, two chance bars (the specialist's
// and the total with the event's bonus) with the percentage, the jackpot, the traits that add
// chance, and the counts of the demanded and the jackpot item held. It closes itself once a craft
// brings the held count to the demand.

#include "game/features/crew/CrewSlot.h"
#include "game/features/items/CraftingPanel.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include <memory>
#include <vector>

namespace Game
{
class AnimatedSlider;
class ItemSlotControl;
class CraftRecipe;
class GatherPanelContext;

// The demanded item (the path's one archetype) and where it comes from: the gather event's text,
// the adventure's name and its demanded counts (the gather screens' records are not built yet).
class SpecialistCraftPanelContext final : public CraftPanelContext
{
    KORVO_SCRIPT_CLASS(SpecialistCraftPanelContext, CraftPanelContext)
public:
    ScriptRuntime::Ref<GatherPanelContext> gatherContext; // the gather screen it was opened from
    ScriptRuntime::String eventText;
    ScriptRuntime::String adventureName; // none without an adventure
    std::vector<int32_t> demandCounts;
    int32_t demandIndex = 0;

    // The count the demand asks for; 0 outside the demands.
    int32_t DemandedCount() const
    {
        return demandIndex >= 0 && size_t(demandIndex) < demandCounts.size() ? demandCounts[size_t(demandIndex)] : 0;
    }
    // Back to the gather screen (when one is kept), which opens this crafting again.
    void Resume() override;
};

class SpecialistCraftingCrewSlot final : public CrewSlot
{
    KORVO_SCRIPT_CLASS(SpecialistCraftingCrewSlot, CrewSlot)
public:
    ScriptRuntime::Ref<CraftRecipe> recipe;

    void Set(const ScriptRuntime::Ref<CraftRecipe>& craftRecipe);
    void SetCrew(const ScriptRuntime::Ref<Crew>& crew) override;
    SelectCrewPanel::Builder SelectCrewBuilder() override;
    ScriptRuntime::Ref<Crew> get_Crew() const;
    // The jackpot's skill value first, then max rarity, rarity and level (each highest first),
    // then the lower archetype id.
    int32_t CrewSortingFunction(const ScriptRuntime::Ref<Crew>& a, const ScriptRuntime::Ref<Crew>& b) const;
    float SkillValue() const;
    std::vector<Skill> GetSkills() const;

private:
    float ValueOf(const ScriptRuntime::Ref<Crew>& crew) const;
};

class SpecialistCraftingPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(SpecialistCraftingPanel, UIReactionRoot)
public:
    using Event = ScriptRuntime::Delegate<void()>;
    static constexpr float kPercentSeconds = 0.75f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<CraftingPanel> craftingPanel;
    ScriptRuntime::Ref<SpecialistCraftingCrewSlot> crewSlot;
    ScriptRuntime::Ref<AnimatedSlider> totalChanceSlider, specialistChanceSlider;
    ScriptRuntime::Ref<ItemSlotControl> boostItemSlot;
    ScriptRuntime::Ref<Text::LumitextUI> percentText;
    ScriptRuntime::Ref<ItemDisplay> jackpotDisplay;
    ScriptRuntime::Ref<Text::LumitextUI> jackpotOwnedText, demandProgressText, eventNameText, traitsText, adventureText;
    ReravUveruv::Color highlightColor{1, 0.8f, 0.2f, 1};
    ScriptRuntime::Ref<ReravUveruv::GameObject> gatherFlagObject;

    Event OnClose;
    void add_OnClose(const Event& e) { OnClose += e; }
    void remove_OnClose(const Event& e) { OnClose -= e; }

    int32_t get_PercentChance() const { return m_PercentChance; }
    void set_PercentChance(int32_t value);
    ScriptRuntime::Ref<EquipmentArchetype> get_Target() const { return m_Target; }

    void Open(const ScriptRuntime::Ref<SpecialistCraftPanelContext>& context);
    void Start();
    void OnEnter() override;
    void OnExit() override;
    float CalculateSuccessChance() const;
    float GetEventCraftBonus() const;
    void UpdateChanceSlider(bool animate);
    void UpdateInventoryLabels();
    void UpdateTraitText();
    void OnCrewChanged();
    void OnItemChanged(const ScriptRuntime::Ref<Item>& item);
    void CraftItem();
    void OnCraftRoot();
    void OnCloseClick() { OnClose.Invoke(); }
    // The crew picker first, then one level of the crafting panel (at the root, closing).
    void OnEscapePressed();

private:
    void ListenInventory(bool on);

    ScriptRuntime::Ref<SpecialistCraftPanelContext> m_Context;
    ScriptRuntime::Ref<EquipmentArchetype> m_Target;
    int32_t m_PercentChance = -1;
    bool m_Started = false;
    std::shared_ptr<Tween::TweenBase> m_PercentTween;
    std::unique_ptr<ItemScreenParts::InventoryCountListener> m_Inventory;
};

void RegisterSpecialistCraftingClasses(ScriptRuntime::ImageBuilder& image);
}
