#pragma once
// The gather event's screen: the faction goal to choose, then the chosen pool's adventures in rows
// that keep their places while adventures are completed and replaced; each row's demand slots show
// what is owned, whether the missing items can be crafted, and lead to crafting or the item's
// sources inside the screen.
//
//     GatherQuestPanel::Open(context); // the context names the event and the chosen pool (0: none)

#include "game/features/events/EventMessages.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include <memory>
#include <vector>

namespace Tween
{
class Sequence;
}

namespace Game
{
namespace Text
{
class LumitextUI;
}
class AdventurePool;
class EquipmentArchetype;
class EventGoalProgressPoller;
class EventsPanelHeader;
class EventThresholdRewardsProgress;
class GatherAdventure;
class ItemDisplay;
class ItemGetPanel;
class Phase;
class PhaseGoal;
class SpecialistCraftPanelContext;
class SpecialistCraftingPanel;
class TopHudBar;
class WebSprite;
namespace Gather
{
class Demand;
}

class GatherFactionItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GatherFactionItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<PhaseGoal> goal;
    ScriptRuntime::Ref<Text::LumitextUI> nameTxt, goalTxt, victoryPointsTxt;
    ScriptRuntime::Ref<WebSprite> iconImage, bannerImage, emblemImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;

    void Set(const ScriptRuntime::Ref<PhaseGoal>& shown);
};

class GatherQuestSlot final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GatherQuestSlot, ReravUveruv::ViroZizuvadez)
public:
    // The counts' colours: craftable (236, 165, 11), uncraftable icon (90, 170, 255) and texts
    // (208, 68, 68), met (123, 213, 0).
    static ReravUveruv::Color Craftable();
    static ReravUveruv::Color UncraftableIcon();
    static ReravUveruv::Color UncraftableText();
    static ReravUveruv::Color Met();

    ScriptRuntime::Ref<ReravUveruv::Sprite> addSprite, uncraftableSprite;
    ScriptRuntime::Ref<ItemDisplay> itemDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> statusImg;
    ScriptRuntime::Ref<ReravUveruv::GameObject> missingIndicator;
    ScriptRuntime::Ref<Text::LumitextUI> inventoryAmount, neededAmount;
    ScriptRuntime::Ref<Gather::Demand> demand;
    ScriptRuntime::Ref<SpecialistCraftPanelContext> craftContext;
    ScriptRuntime::Ref<EquipmentArchetype> archetype;
    ScriptRuntime::Ref<GatherAdventure> adventure;

    void Set(const ScriptRuntime::Ref<SpecialistCraftPanelContext>& context, const ScriptRuntime::Ref<GatherAdventure>& shown,
             const ScriptRuntime::Ref<EquipmentArchetype>& demanded);
    void UpdateCounts();
    // Covered: the information popup; craftable: crafting; else the item's sources, or for a special
    // adventure the debug grant by the captain's item debug mode.
    void OnTapped();
    void OpenCraftPanel();
    void OpenGetPanel();
    void GiveItemCheat();
};

class GatherQuestItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GatherQuestItem, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kShrunkScale = 0.01f;
    static constexpr float kShrinkSeconds = 0.5f;
    static constexpr float kGrowSeconds = 1.0f;

    ScriptRuntime::Ref<GatherAdventure> adventure;
    ScriptRuntime::Ref<GatherPanelContext> context;
    ScriptRuntime::Ref<Text::LumitextUI> nameTxt, descriptionTxt, victoryPointsTxt;
    std::vector<ScriptRuntime::Ref<GatherQuestSlot>> slots;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> completeBtn;
    ScriptRuntime::Ref<ReravUveruv::Transform> animated;
    std::vector<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>> tinted;
    ReravUveruv::Color normalTint, specialTint;
    std::shared_ptr<Tween::Sequence> sequence;

    void Start();
    void OnDestroy();
    void Set(const ScriptRuntime::Ref<GatherAdventure>& shown, const ScriptRuntime::Ref<GatherPanelContext>& gatherContext);
    void Populate();
    // Shrinks the row, locks the UI and asks to complete; when nothing could be sent the UI is
    // unlocked and the row grows back at once.
    void CompleteAdventure();
    void OnCompleted(const ScriptRuntime::Ref<NetMsgResponse>& response);

private:
    void Listen(bool on);
    void Tint();
    bool m_Listening = false;
};

class GatherQuestPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(GatherQuestPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using UIPanel::Open;

    ScriptRuntime::Ref<GatherPanelContext> context;
    ScriptRuntime::Ref<GameEvent> gameEvent;
    std::vector<int32_t> sortOrder; // adventure ids by row; -1 for a freed row
    ScriptRuntime::Ref<ReravUveruv::GameObject> factionItemsGroup;
    std::vector<ScriptRuntime::Ref<GatherFactionItem>> factionItems;
    ScriptRuntime::Ref<ReravUveruv::GameObject> gatherAdventuresGroup;
    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<TopHudBar> topHUDBar;
    ScriptRuntime::Ref<EventGoalProgressPoller> singleGoalPoller, multiGoalPoller;
    ScriptRuntime::Ref<EventThresholdRewardsProgress> thresholdProgress;
    ScriptRuntime::Ref<ReravUveruv::GameObject> subPanelWrapper;
    ScriptRuntime::Ref<ItemGetPanel> itemGetPanel;
    ScriptRuntime::Ref<SpecialistCraftingPanel> craftingPanel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> phaseProgressGroup;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnEscapePressed() override;
    void OnDestroy() override;

    static void Open(const ScriptRuntime::Ref<GatherPanelContext>& opened);
    // Header Set, store, both pollers off.
    void SetEvent(const ScriptRuntime::Ref<GameEvent>& event);
    // Restores the context and the event held now and opens the panel.
    ScriptRuntime::Delegate<void()> Resumer() override;
    // The events header on the panel's object, or none.
    ScriptRuntime::Ref<EventsPanelHeader> get_Header();
    static void OpenGoalPool(const ScriptRuntime::Ref<PhaseGoal>& goal);
    static void OpenSpecialistCrafting(const ScriptRuntime::Ref<SpecialistCraftPanelContext>& craftContext);
    static void OpenItemGet(const ScriptRuntime::Ref<EquipmentArchetype>& archetype);

    void UpdateContent();
    // The phase is valid when it exists and is the event's opened one; else the phase-ended popup,
    // which closes the screen.
    bool CheckPhase(const ScriptRuntime::Ref<Phase>& phase);
    void SetFactionChoices(const ScriptRuntime::Ref<Phase>& phase);
    void SetAdventures(const ScriptRuntime::Ref<Phase>& phase);
    void BuildAdventureSortOrder();
    void UpdatePollers(const ScriptRuntime::Ref<Phase>& phase);
    // Shown with gather content and a chosen pool.
    bool get_RefreshAvailable() const;
    // The header's refresh button shown exactly when a refresh is available.
    void UpdateRefreshButton();
    // A free refresh asks for plain confirmation, a paid one goes through the purchase popup.
    void OnRefreshPressed();
    void SendRefresh();
    void OnBack();
    void EnableSubPanel(const ScriptRuntime::Ref<ReravUveruv::GameObject>& shown);

    // The list source.
    int32_t get_Count();
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> row, int32_t index);

    void OnContentChanged();
    void OnEventsChanged();

private:
    ScriptRuntime::Ref<AdventurePool> Pool() const;
    void DisablePollers();
    void Subscribe(bool on);
    ScriptRuntime::Ref<GameEvent> m_Subscribed; // whose content change is followed
    CallbackDelegate m_RefreshDone;             // one callback for every refresh
    bool m_RedrawQueued = false;
    bool m_PhaseEnded = false;
};

void RegisterGatherScreenClasses(ScriptRuntime::ImageBuilder& image);
}
