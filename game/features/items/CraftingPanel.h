#pragma once
// CraftingPanel: one archetype at a time (the target) with its recipe: ingredient tiles coloured by
// what the captain holds, the craft button with its cost, and a breadcrumb trail of the archetypes
// drilled through. Tapping an ingredient makes it the target, tapping a breadcrumb goes back; a
// target without recipe lists its sources instead. A craft sends the craft request after the
// purchase popup, flies the ingredients into the target's tile and steps back one level (at the
// root it raises OnCraftRoot); with useSpecialCookies the crafted item and a won jackpot are
// revealed in the special reward popup first.
//
//   panel->Open(context); // context->path: root first, target last
//
// Answers that arrive after the target changed (archetypes, sources) are dropped. An indirect
// craft whose total has an archetype without a crafting cost is refused with the cannot-craft popup.

#include "game/features/items/ItemDisplay.h"
#include "game/features/items/ItemScreenParts.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/items/Rewards.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Kits/Tween/Tween.h"

#include <map>
#include <memory>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class Crew;
class EquipQuestListItem;
class ItemDisplay;
class NetMsgResponse;
class RecipeDemand;
class Reward;

// Where a player who leaves the crafting comes back to: the path, root first, target last.
class CraftPanelContext : public QuestContext
{
    KORVO_SCRIPT_CLASS(CraftPanelContext, QuestContext)
public:
    std::vector<ScriptRuntime::Ref<EquipmentArchetype>> path;
    void OnCancel() override { Resume(); }
};

class CraftingPanel final : public UIReactionRoot
{
    KORVO_SCRIPT_CLASS(CraftingPanel, UIReactionRoot)
public:
    using Event = ScriptRuntime::Delegate<void()>;
    // Ingredients fly into the target one after another, this far apart, each for this long.
    static constexpr float kFlyStep = 0.5f;
    static constexpr float kFlySeconds = 0.5f;
    // The crafted item and a won jackpot are revealed in place for this long each.
    static constexpr float kRevealHoldSeconds = 1.0f;
    static constexpr float kRevealAt = 0.5f;
    // The palette entries of the ingredient counts and the craft button.
    static constexpr int32_t kHeldColor = 22, kMissingColor = 20, kMissingCraftableColor = 15;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, replicatorButton;
    ScriptRuntime::Ref<BuyButton> craftButton;
    ScriptRuntime::Ref<ItemDisplay> targetDisplay;
    ScriptRuntime::Ref<ReravUveruv::GameObject> sourcesPanel;
    ScriptRuntime::Ref<ReravUveruv::Transform> sourcesContainer;
    ScriptRuntime::Ref<EquipQuestListItem> sourcePrefab;
    ScriptRuntime::Ref<ReravUveruv::Transform> breadcrumbContainer, componentContainer;
    ScriptRuntime::Ref<ItemDisplay> componentPrefab, breadcrumbPrefab;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> craftingParticle;
    bool useSpecialCookies = false;

    Event OnClose, OnFollowSource, OnCraftRoot;
    void add_OnClose(const Event& e) { OnClose += e; }
    void remove_OnClose(const Event& e) { OnClose -= e; }
    void add_OnFollowSource(const Event& e) { OnFollowSource += e; }
    void remove_OnFollowSource(const Event& e) { OnFollowSource -= e; }
    void add_OnCraftRoot(const Event& e) { OnCraftRoot += e; }
    void remove_OnCraftRoot(const Event& e) { OnCraftRoot -= e; }

    void Open(const ScriptRuntime::Ref<CraftPanelContext>& context);
    void Start();
    void OnEnter() override;
    void OnExit() override;

    ScriptRuntime::Ref<EquipmentArchetype> get_TargetArchetype() const { return m_Path.empty() ? nullptr : m_Path.back(); }
    void set_TargetArchetype(const ScriptRuntime::Ref<EquipmentArchetype>& archetype) { m_Path.push_back(archetype); }
    const std::vector<ScriptRuntime::Ref<EquipmentArchetype>>& get_Path() const { return m_Path; }
    ScriptRuntime::Ref<CraftPanelContext> get_Context() const { return m_Context; }
    ScriptRuntime::Ref<ItemDisplay> get_SelectedCrumb() const { return m_SelectedCrumb; }
    ScriptRuntime::Ref<Reward> get_JackpotReward() const { return m_JackpotReward; }

    void Populate(bool emphasize);
    void PopulateNoEmphasis() { Populate(false); }
    bool IsCurrentArchetype(const ScriptRuntime::Ref<EquipmentArchetype>& archetype) const;
    void PushComponent(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    void GoBackRecipeTree(int32_t steps, bool toRoot);
    void CraftItem();
    void CraftItemWithBuff(const ScriptRuntime::Ref<Crew>& crew, int32_t boostItemId);
    void LaunchReplicatorPanel();
    void OnCloseClick();
    void InvokeFollow();
    void GiveItemCheat(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    void OnCraftComplete(const ScriptRuntime::Ref<NetMsgResponse>& response, const ScriptRuntime::Ref<EquipmentArchetype>& archetype);

    // The craft-all total: Σ count × crafting cost over the archetypes in order; false (logged)
    // when one of them has no crafting cost.
    static bool IndirectTotal(const std::vector<std::pair<ScriptRuntime::Ref<EquipmentArchetype>, int32_t>>& needs, int32_t& total);

private:
    void ClearSources();
    void DisplayBreadcrumbs(bool emphasize);
    void SetSelected(const ScriptRuntime::Ref<EquipmentArchetype>& archetype, const ScriptRuntime::Ref<ItemDisplay>& tile);
    void DisplayRecipe();
    void SetComponent(const ScriptRuntime::Ref<RecipeDemand>& demand, const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    void AddSpacer();
    void DisplaySources();
    void ShowCannotCraft(bool offerGrant);
    void SendCraft(int32_t crewId, int32_t boostItemId, bool indirect);
    void ConfirmIndirect(int32_t crewId, int32_t boostItemId, const RecipeTree::Needs& needs);
    void RevealCrafted(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);
    void ShowJackpotSpecialCookie();
    void FinishJackpotSpecialCookie();
    // The reveal handlers, made once and removed on exit.
    const Event& RevealHandler(Event& handler, void (CraftingPanel::*step)());
    void ListenInventory(bool on);
    ScriptRuntime::Ref<ItemDisplay> NewTile(const ScriptRuntime::Ref<ItemDisplay>& prefab, const ScriptRuntime::Ref<ReravUveruv::Transform>& under);

    ScriptRuntime::Ref<CraftPanelContext> m_Context;
    std::vector<ScriptRuntime::Ref<EquipmentArchetype>> m_Path;
    ScriptRuntime::Ref<ItemDisplay> m_SelectedCrumb;
    std::map<int32_t, int32_t> m_NeededCounts;
    std::map<int32_t, bool> m_EnoughOf;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> m_PanelRect;
    ScriptRuntime::Ref<ReravUveruv::Camera> m_UICamera;
    ScriptRuntime::Ref<Reward> m_JackpotReward;
    std::unique_ptr<ItemScreenParts::InventoryCountListener> m_Inventory;
    std::shared_ptr<Tween::TweenBase> m_Fly;
    Event m_OnCraftedShown, m_OnJackpotShown;
};

void RegisterCraftingPanelClasses(ScriptRuntime::ImageBuilder& image);
}
