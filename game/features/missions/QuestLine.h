#pragma once
// The quest line: the strip of a mission's replayable quests (conflicts and ship battles) as nodes
// joined by segments, for one mastery tab; after a dispute's intro mission its resolution node,
// after an expedition mission its locked stages to come. Node states: 0 played, 1 next (at most one
// per line, shared by both missions), 2 locked; segment states: 0 start (clear), 1 played, 2 next,
// 3 locked. The line is rebuilt from scratch by every Set, tab change and dispute panel update.
//
//   line->Set(AeonixDisplay::Params{dispute, intro, resolution, nullptr, 0});
//   line->ScrollToQuest(0); // the next quest, tweened into view in 1 s, then pulsed

#include "game/features/missions/MasteryLevel.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Kits/Tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ReravUveruv
{
class RectTransform;
namespace UI
{
class Button;
class Graphic;
class Image;
class ScrollRect;
class Toggle;
}
}

namespace Game
{
class Dispute;
class ExpeditionContent;
class Faction;
class Mission;
class Quest;
class ReplayableQuest;
class StarDisplay;
class UIPulse;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// The palette of the line (red, green, blue of 255).
namespace QuestLineColours
{
ReravUveruv::Color Blue();  // (97, 138, 182)
ReravUveruv::Color Amber(); // (236, 165, 11)
ReravUveruv::Color Dark();  // (65, 72, 88)
ReravUveruv::Color Grey();  // (93, 99, 111)
ReravUveruv::Color Clear(); // (0, 0, 0, 0)
ReravUveruv::Color White();
}

// One node: a quest of the line, or the dispute's resolution.
class AeonixQuestItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AeonixQuestItem, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kPlayed = 0, kNext = 1, kLocked = 2;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<WebSprite> icon;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> currentMarker;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> starGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> frame;
    ScriptRuntime::Ref<UIPulse> pulse;
    ScriptRuntime::Ref<UIPulse> pulseHalo;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<StarDisplay>>> stars;
    ScriptRuntime::Ref<WebSprite> factionIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> resolutionIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> accent;
    ScriptRuntime::Ref<ReravUveruv::GameObject> voteBadge; // optional

    ScriptRuntime::Ref<ReplayableQuest> quest;
    int32_t masteryTab = 0;
    bool resume = false;
    int32_t startDisputeId = 0;
    ScriptRuntime::Ref<Faction> faction;
    bool isResolution = false;
    bool canResolve = false;
    ScriptRuntime::String tutorialId;
    int32_t state = 0;

    const ScriptRuntime::Ref<ReplayableQuest>& get_Quest() const { return quest; }
    int32_t get_State() const { return state; }

    void Set(ScriptRuntime::Ref<ReplayableQuest> q, int32_t tab, int32_t nodeState);
    void SetResolution(bool resolvable, ScriptRuntime::Ref<Faction> winner);
    void SetResumeMission();
    void ShowVote();
    void SetStartDispute(int32_t disputeId) { startDisputeId = disputeId; }
    void UpdateUI();
    void ShowStars(int32_t count);
    void DoPulse();
    void OnClick();
    // Accepts the dispute, then plays its intro mission's current quest.
    static void StartDispute(int32_t disputeId);
    void StartQuest();
    void TravelAndReplayQuest(ScriptRuntime::Ref<Quest> q);
    void ReplayQuest(ScriptRuntime::Ref<Quest> q);
    // The mission's current quest: travelled to first unless it is here or playable anywhere.
    static void PlayCurrentQuest(const ScriptRuntime::Ref<Mission>& owner);
    static void ReplayAt(const ScriptRuntime::Ref<Quest>& q, int32_t tab);
    static void CloseDisputePanel();
    static void ReOpenDisputePanel();

    void Awake();
    void Start();
    void OnDestroy();

private:
    // The popup at this node's quest, level and state with the selection action (none: no action).
    void OpenPopup(std::function<void(const ScriptRuntime::Ref<Quest>&)> onSelected);
    bool clickWired = false;
};

// A segment under the nodes.
class AeonixLineItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AeonixLineItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> line;
    int32_t state = -1; // the last state set

    // 0 clear, 1 blue, 2 amber, 3 grey; other values change nothing.
    void SetState(int32_t segmentState);
};

// One step of an expedition stage still to come.
class AeonixLockItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AeonixLockItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<ReravUveruv::GameObject> lockIcon; // optional

    void Set(const ScriptRuntime::String& text, bool isLast, bool locked);
};

// A faction's resolution button on the dispute panel.
class AeonixResolutionItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AeonixResolutionItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<Text::LumitextUI> label;

    // Shown only at 100 % or more and allowed; the label names the faction from 100 %.
    void Set(const ScriptRuntime::String& factionName, int32_t percent, bool allowed);
};

class AeonixDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AeonixDisplay, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kScrollSeconds = 1.0f;

    // What the dispute panel hands to the line.
    struct Params
    {
        ScriptRuntime::Ref<Dispute> dispute;
        ScriptRuntime::Ref<Mission> mission;
        ScriptRuntime::Ref<Mission> secondMission;
        ScriptRuntime::Ref<ExpeditionContent> expedition;
        int32_t masteryTab = 0;
    };

    ScriptRuntime::Ref<AeonixQuestItem> questItemPrefab;
    ScriptRuntime::Ref<AeonixLineItem> lineItemPrefab;
    ScriptRuntime::Ref<AeonixLockItem> lockItemPrefab;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> content;
    ScriptRuntime::Ref<ReravUveruv::Transform> questRow;
    ScriptRuntime::Ref<ReravUveruv::Transform> lineRow;
    ScriptRuntime::Ref<ReravUveruv::UI::ScrollRect> scrollRect;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> viewport;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> tab0Toggle, tab1Toggle, tab2Toggle;
    ScriptRuntime::Ref<Text::LumitextUI> tab0Count, tab1Count, tab2Count;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> tabAccent;
    ScriptRuntime::Ref<WebSprite> tabIcon;
    ReravUveruv::Color tab0Colour, tab1Colour, tab2Colour;

    ScriptRuntime::Ref<Dispute> dispute;
    ScriptRuntime::Ref<Mission> mission;
    ScriptRuntime::Ref<Mission> secondMission;
    ScriptRuntime::Ref<ExpeditionContent> expedition;
    // The nodes of the last build (the resolution node is not counted) and whether one is next.
    int32_t count = 0;
    bool nextPlaced = false;

    void Set(const Params& p);
    void SetMasteryTab(int32_t tab);
    void ResetQuests(int32_t tab);
    // The last node made for the mission's replayable quests; none without any.
    ScriptRuntime::Ref<AeonixQuestItem> AddQuests(const ScriptRuntime::Ref<Mission>& m, int32_t tab);
    void AddFactionItem(bool resolvable, const ScriptRuntime::Ref<Faction>& winner);
    void AddExpeditionPreview();
    void CalculateMasteryNumbers();
    void CalculateMasteryNumbers(int32_t tab, const ScriptRuntime::Ref<Text::LumitextUI>& text);
    void Clear();
    void ScrollToQuest(int32_t questId);
    // The target a horizontal scroll is clamped into: [min(0, viewport − content), 0].
    static float ClampScrollX(float x, float viewportWidth, float contentWidth);

    static ReravUveruv::Vector3 GetWidgetWorldPoint(const ScriptRuntime::Ref<ReravUveruv::RectTransform>& r);
    static ReravUveruv::Vector3 GetWorldPointInWidget(const ScriptRuntime::Ref<ReravUveruv::Transform>& w, ReravUveruv::Vector3 p);

    void Start();
    void OnDestroy();

private:
    int32_t shownTab = 0;
    std::shared_ptr<Tween::TweenBase> scrollTween;
};

void RegisterQuestLineClasses(ScriptRuntime::ImageBuilder& image);
}
