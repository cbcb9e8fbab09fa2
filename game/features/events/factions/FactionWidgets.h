#pragma once
// The widgets that show a faction on other screens: the shuttle bay's faction row, the reputation
// display (item info, faction store) and the bay's voting row.
//
//     row->Show(faction);          // rebinds the row; it follows the faction's changes
//     display->Set(faction, true); // with the lowest and highest level names

#include "game/core/config/WebSprite.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class BuyButton;
class EventGoalProgressPoller;
class EventWinnerRewards;
class Faction;
class GameEvent;
class ItemDisplay;
class PhaseGoal;
class Reward;
class WebSprite;
class Dispute;

class FactionItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FactionItem, ReravUveruv::ViroZizuvadez)
public:
    using RewardArray = ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>;

    ScriptRuntime::Ref<Text::LumitextUI> nameTxt;
    ScriptRuntime::Ref<WebSprite> iconImage;
    ScriptRuntime::Ref<ReravUveruv::Component> eventBadge;
    ScriptRuntime::Ref<Text::LumitextUI> reputationTxt;
    ScriptRuntime::Ref<Text::LumitextUI> tokenCountTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> frameGraphic;
    ScriptRuntime::Ref<BuyButton> actionBtn;
    ScriptRuntime::Ref<Text::LumitextUI> statusTxt;
    ScriptRuntime::Ref<ItemDisplay> rewardTile1, rewardTile2, rewardTile3;
    ScriptRuntime::Ref<ReravUveruv::GameObject> winnerGrp;
    ScriptRuntime::Ref<Text::LumitextUI> winnerTimeTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> tokenGraphic;
    ScriptRuntime::Ref<ReravUveruv::Sprite> disputeSprite;
    ReravUveruv::Color tokenColor, noTokenColor;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> focusHighlight; // optional
    ReravUveruv::Color focusColor;
    ScriptRuntime::Ref<ReravUveruv::Component> eventMarker;
    ReravUveruv::Color eventColor;
    ReravUveruv::Color frameColor;
    ScriptRuntime::Ref<Faction> faction;
    std::vector<ScriptRuntime::Ref<Dispute>> disputes;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> refreshCoroutine;
    bool shown = false;
    ScriptRuntime::Ref<EventWinnerRewards> soonestWinnerRewards;

    void Start();
    void OnDestroy();
    void Show(const ScriptRuntime::Ref<Faction>& shownFaction);
    void OnFactionChanged();
    void DrawUndiscoveredState();
    void DrawShuttleRewards(const ScriptRuntime::Ref<RewardArray>& rewards);
    void ApplyEventHightlight();
    void UpdateEventWinnerInfo();
    void UpdateWinnerRewardsExpirationTime();
    // Schedules one refresh of the faction for when its soonest winner reward expires.
    void UpdateRefreshCoroutine();
    ScriptRuntime::IEnumeratorRef UpdateFactionIn(float seconds);
    void OnShown();
    void OnHidden();
    void CancelRefreshCoroutine();
    void SetFocusHighlight(bool on);
    int32_t GetCurrentFactionID() const;
    void ApplyDisputeHightlight();
    void ShowFactionInfoClicked();
    // Redeems a held token, else opens the store here, else offers the travel to the faction's home.
    void OnBuyClicked();

    // The tiles' rewards after flattening: the first other one (else the first), the first
    // equipment of item type 7, the first reputation reward.
    struct TileRewards
    {
        ScriptRuntime::Ref<Reward> a, b, c;
    };
    static TileRewards PickTileRewards(const std::vector<ScriptRuntime::Ref<Reward>>& flattened);

private:
    void Unsubscribe();
    void ListenToEvents(bool on);
    bool m_ListeningToEvents = false;
    bool m_Ticking = false;
};

class FactionReputationDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FactionReputationDisplay, ReravUveruv::ViroZizuvadez)
public:
    // Every widget is optional.
    ScriptRuntime::Ref<WebSprite> iconImage;
    ScriptRuntime::Ref<Text::LumitextUI> nameTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressSlider;
    ScriptRuntime::Ref<Text::LumitextUI> levelTxt, minLevelTxt, maxLevelTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> travelBtn;
    ScriptRuntime::Ref<Text::LumitextUI> percentTxt, nextLevelTxt;
    ScriptRuntime::Ref<Faction> faction;

    void Start();
    void Set(const ScriptRuntime::Ref<Faction>& shown, bool showRange);
    // Closes the item info popup and offers the travel to the faction's home; travelling closes
    // the captain screen, the shuttle bay and the dispute screen.
    void OnTravel();
};

// One voting entry: the goal's faction name and emblem.
struct FactionVotingEntry
{
    ScriptRuntime::Ref<Text::LumitextUI> name;
    ScriptRuntime::Ref<WebSprite> image;
};

class FactionVotingListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FactionVotingListItem, ReravUveruv::ViroZizuvadez)
public:
    using GoalList = ScriptRuntime::List<ScriptRuntime::Ref<PhaseGoal>>;
    ScriptRuntime::Ref<EventGoalProgressPoller> progressPoller;
    std::vector<FactionVotingEntry> factionEntries;

    // The goals of the event's current phase.
    void Init(const ScriptRuntime::Ref<GameEvent>& gameEvent);
    // Entries past the goals (or goals past the entries) are left alone; so is an entry whose goal
    // has no faction.
    void Init(const ScriptRuntime::Ref<GameEvent>& gameEvent, const ScriptRuntime::Ref<GoalList>& goals);
};

void RegisterFactionWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
