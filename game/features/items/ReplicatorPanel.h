#pragma once
// The replicator (layer 6): one copy of an archetype made by burning inventory items as fuel. The
// components half lists the captain's fuel-capable items by type; the tank half shows the target,
// the items in the tank, the progress towards the fuel the target needs and the replicate button.
// A candidate moves between the halves only through its two count operations, so its inventory and
// tank counts never sum above the quantity owned.
//
//   if (ReplicatorPanel::CheckIfReplicationAllowed(onGoToVip))
//       ReplicatorPanel::Open(target, context);

#include "game/features/items/ItemsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/hud/TopHudBar.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include <functional>
#include <vector>

namespace ReravUveruv::UI
{
class Dropdown;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Cost;
class ItemDisplay;

// One fuel candidate: the owned item, how many remain outside the tank and how many are in it.
class FuelComponentDisplay final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(FuelComponentDisplay, ScriptingObject)
public:
    static ScriptRuntime::Ref<FuelComponentDisplay> Make(const ScriptRuntime::Ref<Item>& item, int32_t quantity);

    ScriptRuntime::Ref<Item> get_Item() const { return m_Item; }
    int32_t get_InventoryQuantity() const { return m_Inventory; }
    int32_t get_FuelTankQuantity() const { return m_Tank; }
    // Moves n into the tank when the owned quantity allows it; else nothing changes.
    void IncreaseFuelTankQuantity(int32_t n);
    // Moves up to n back, the tank never below 0 and the inventory never above the owned quantity.
    void DecreaseFuelTankQuantity(int32_t n);

private:
    int32_t Owned() const { return m_Item ? m_Item->quantity : 0; }
    ScriptRuntime::Ref<Item> m_Item;
    int32_t m_Inventory = 0;
    int32_t m_Tank = 0;
};

using FuelList = std::vector<ScriptRuntime::Ref<FuelComponentDisplay>>;
using FuelAction = std::function<void(const ScriptRuntime::Ref<FuelComponentDisplay>&, int32_t)>;

// The higher fuel value first, equal values by item name; negative when a goes first.
int32_t CompareFuel(const ScriptRuntime::Ref<FuelComponentDisplay>& a, const ScriptRuntime::Ref<FuelComponentDisplay>& b);

class FuelComponentsPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FuelComponentsPanel, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Dropdown> dropdown;
    ScriptRuntime::Ref<Text::LumitextUI> headerText, subheaderText;
    ScriptRuntime::Ref<class AbstractVirtualList> list;
    FuelAction onSelect;
    std::function<bool()> isTankFull;

    const FuelList& get_Components() const { return m_Components; }
    const FuelList& get_Shown() const { return m_Shown; }
    const std::vector<int32_t>& get_FilterTypes() const { return m_FilterTypes; }
    int32_t get_FilterType() const { return m_FilterType; }

    void Start();
    void Open();
    void Populate();
    void Refresh();
    void Close();
    void ShowItemsOfType(int32_t optionIndex);
    void AddItemToInventory(const ScriptRuntime::Ref<FuelComponentDisplay>& component, int32_t count);
    void Select(const ScriptRuntime::Ref<FuelComponentDisplay>& component);
    int32_t get_Count() const { return int32_t(m_Shown.size()); }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);

private:
    FuelList m_Components, m_Shown;
    std::vector<int32_t> m_FilterTypes{0};
    int32_t m_FilterType = 0;
    bool m_OptionsBuilt = false;
};

class FuelTankPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FuelTankPanel, ReravUveruv::ViroZizuvadez)
public:
    // The reveal of the replicated item holds this long.
    static constexpr float kRevealHold = 2.0f;
    // The palette entries of the slider's fill and the button: full, not full.
    static constexpr int32_t kFullColor = 22, kNotFullColor = 6;

    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressSlider;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> progressFill;
    ScriptRuntime::Ref<Text::LumitextUI> percentText, headerText, subheaderText, nameText, rarityText, costText;
    ScriptRuntime::Ref<ItemDisplay> targetDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> replicateButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> successEffect, successParticles;
    ScriptRuntime::Ref<class AbstractVirtualList> list;
    FuelAction onRemove;
    std::function<void()> afterReplicate;

    ScriptRuntime::Ref<EquipmentArchetype> get_Target() const { return m_Target; }
    const FuelList& get_Tank() const { return m_Tank; }
    float get_Progress() const { return m_Progress; }

    void Start();
    void Open(const ScriptRuntime::Ref<EquipmentArchetype>& target);
    void AddItemToFuelTank(const ScriptRuntime::Ref<FuelComponentDisplay>& component, int32_t count);
    float CalculateReplicateProgress();
    bool FuelTankIsFull() const;
    void AttemptReplication();
    void Replicate();
    void OnReplicateSuccess();
    void AfterReplicateAnimation();
    void Refresh();
    void Close();
    void Remove(const ScriptRuntime::Ref<FuelComponentDisplay>& component);
    int32_t get_Count() const { return int32_t(m_Tank.size()); }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);
    // The archetype id and tank count of every candidate in the tank, in tank order.
    std::vector<std::pair<int32_t, int32_t>> FuelDictionary() const;

private:
    ScriptRuntime::Ref<EquipmentArchetype> m_Target;
    FuelList m_Tank;
    float m_Progress = 0;
    ScriptRuntime::Delegate<void()> m_OnRevealed;
};

class ReplicatorPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ReplicatorPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;

    ScriptRuntime::Ref<FuelComponentsPanel> componentsPanel;
    ScriptRuntime::Ref<FuelTankPanel> tankPanel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> returnButton;
    // Opened on enter, closed on exit; may be absent.
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    ScriptRuntime::Ref<EquipmentArchetype> target;
    ScriptRuntime::Ref<QuestContext> context;

    int32_t get_Layer() override { return kLayer; }
    // True when allowed; else false after the popup, whose VIP offer runs onGoToVip after opening
    // the VIP panel.
    static bool CheckIfReplicationAllowed(Action onGoToVip);
    // Finds the panel, keeps both and opens it (nothing without a registered panel).
    static void Open(const ScriptRuntime::Ref<EquipmentArchetype>& targetArchetype, const ScriptRuntime::Ref<QuestContext>& returnTo);
    void ReturnToSource();
    void OnEnter() override;
    void OnExit() override;
};

void RegisterReplicatorClasses(ScriptRuntime::ImageBuilder& image);
}
