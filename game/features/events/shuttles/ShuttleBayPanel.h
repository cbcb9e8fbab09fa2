#pragma once
// The shuttle bay: one horizontally scrolling list of the running event's voting row, the shuttle
// missions and the factions, with a header of the bays in use. A running shuttle event's factions
// lead, in an order saved in PlayerPrefs per event instance so it survives restarts.
//
//   ShuttleBayPanel::preselectedFactionId() = faction->id;   // focus a faction, then open
//   UIMgr::get_Instance()->GotoPanel<ShuttleBayPanel>();

#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <array>
#include <string>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class Faction;
class GameEvent;
class WebSprite;

// One faction of the bay's hub strip: its hub image, reputation gauge, maximum badge and
// current-location marker; its button travels to the faction's centre.
class GalacticHubFactionInstance final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GalacticHubFactionInstance, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kMaxReputation = 978;

    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> reputationGauge;
    ScriptRuntime::Ref<ReravUveruv::GameObject> maxBadge, locationMarker;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<Faction> faction;
};

class ShuttleBayPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShuttleBayPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    using FactionList = std::vector<ScriptRuntime::Ref<Faction>>;
    using ShuttleList = std::vector<ScriptRuntime::Ref<Shuttle>>;

    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContent;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::Component> topBar;
    ScriptRuntime::Ref<ReravUveruv::GameObject> shuttleRowPrefab, votingRowPrefab;
    ScriptRuntime::Ref<ReravUveruv::Transform> hubStrip;
    ScriptRuntime::Ref<GalacticHubFactionInstance> hubPrefab;

    std::vector<ScriptRuntime::Ref<GalacticHubFactionInstance>> hubInstances;

    FactionList eventFactions;
    FactionList factions;
    ShuttleList shuttles;
    ScriptRuntime::Ref<UIPanel> returnPanel;

    // The faction to focus, set by other screens before the bay opens; cleared when it closes.
    static int32_t& preselectedFactionId();
    // The seed of the saved order's shuffle (tests pin it; 0: from the clock).
    static uint32_t& ShuffleSeed();

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnShuttlesChanged();
    void OnCloseClick();

    // Refreshes the factions first when the first one lacks its rewards, then sorts and rebuilds.
    void UpdateShuttleAndFactionDisplay();
    void DoUpdateShuttleAndFactionDisplay();
    void SortFactionsAndShuttles();
    // One strip entry per faction, in faction order.
    void SetGalacticHub();
    // At the faction's own location with a store: its store; else the travel confirmation to its
    // home, and its store after arrival (declined: the callback). The entered bay closes on the way.
    static void TravelToFactionCenter(const ScriptRuntime::Ref<Faction>& faction,
                                      const ScriptRuntime::Delegate<void()>& declined = {});

    // The list source: the voting row, the shuttles, then the factions.
    int32_t get_Count();
    ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t index);
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> row, int32_t index);
    int32_t GetShuttleCount() const;
    // The voting row: the current phase's goal of each event faction in order (null for a faction
    // without one); its poller runs while the bay is entered.
    void SetVotingItem(const ScriptRuntime::Ref<ReravUveruv::GameObject>& row);

    // The shuttle event of each faction that has one, in faction order, duplicates kept.
    static std::vector<ScriptRuntime::Ref<GameEvent>> GetGameEvents();
    // The last faction event whose current phase has several goals, or null.
    static ScriptRuntime::Ref<GameEvent> GetGameEventForVoting();
    // Orders the event's factions by the saved order of the event's instance, making and saving
    // one (shuffled when the environment asks) for a new instance.
    static void SortEventItems(const ScriptRuntime::Ref<GameEvent>& event, FactionList& eventFactions);
    // The saved order text's faction ids: pieces that do not parse or name none of the known ids
    // are skipped.
    static std::vector<int32_t> ParseSavedOrder(const std::string& text, const std::vector<int32_t>& known);

    void ShowTransmissions(bool) {}
    void ResetFactionFocusHighlights() {}

private:
    void StopVotingPolls();
    bool m_Subscribed = false;
};

// One mission row of the bay.
class ShuttleListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShuttleListItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Shuttle> shuttle;
    ScriptRuntime::Ref<Faction> faction;
    bool timerRunning = false;
    bool expiredHandled = false;
    float timerSeconds = 0.0f;

    ScriptRuntime::Ref<Text::LumitextUI> headlineLabel, nameLabel, descriptionLabel, timerLabel, statusLabel, buttonLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<WebSprite> factionIcon, stateIcon;
    ScriptRuntime::Ref<ReravUveruv::GameObject> inProgressOverlay, inProgressGroup, returnedObject;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> particles;
    std::array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>, 2> tinted;
    ReravUveruv::Color normalColor, inProgressColor, eventColor;

    void ShowShuttle(const ScriptRuntime::Ref<Shuttle>& shown);
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    int32_t GetCurrentFactionID() const;
    void StartTimeRemainingCoroutine();
    void CancelTimeRemainingCoroutine();
    void UpdateShuttleStateDisplay();
    void UpdateTimerDisplay();
    void OnButtonClicked();

private:
    void ApplyEventHighlight();
    void Tint(const ReravUveruv::Color& color);
    bool m_Wired = false;
};

// The bays in use of the bays owned, and the bay purchase.
class ShuttleHeader final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShuttleHeader, ReravUveruv::ViroZizuvadez)
public:
    int32_t lastInProgress = -1, lastBays = -1;
    ScriptRuntime::Ref<Text::LumitextUI> baysLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> buyBayButton;

    void Init();
    void Start();
    void Update();
    void ConfirmShuttleBayPurchase();
    static void OnPurchaseShuttleBay();
};

void RegisterShuttleBayClasses(ScriptRuntime::ImageBuilder& image);
}
