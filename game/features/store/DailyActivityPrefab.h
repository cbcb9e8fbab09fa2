#pragma once
// One entry of the daily activities screen: icon, texts, progress bar, reward and one action
// button that claims the reward or goes to the screen where the task is done. The entry's look
// follows the activity's category (the login reward, the energy boost window with its video, rank
// activities, the monthly cards); it runs its own countdown on the one-second tick and animates
// the activity's reloads and deletion.
//
//   entry->Set(activity, true);      // fills it, listens to the activity and wires the buttons
//   std::sort(..., [](a, b) { return a->get_SortOrder() > b->get_SortOrder(); });

#include "game/ui/framework/Timestamp.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class DailyActivity;
class ItemDisplay;
class MonthlyOffer;
class NetMsgResponse;
class Reward;
class WebSprite;

class DailyActivityPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DailyActivityPrefab, ReravUveruv::ViroZizuvadez)
public:
    using SpriteArray = ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Sprite>>;
    using Action = ScriptRuntime::Delegate<void()>;

    ScriptRuntime::Ref<WebSprite> iconImage;
    ScriptRuntime::Ref<Text::LumitextUI> descriptionText;
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    ScriptRuntime::Ref<Text::LumitextUI> timerText;
    ScriptRuntime::Ref<Text::LumitextUI> buttonText;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> progressBar;
    ScriptRuntime::Ref<ItemDisplay> rewardDisplay; // with its own canvas group
    ScriptRuntime::Ref<DailyActivity> activity;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> actionButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> videoButton;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> claimedMark;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> claimedCheck;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> entryGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> frameGraphic;
    ScriptRuntime::Ref<SpriteArray> frameTable; // one frame per rarity index
    ScriptRuntime::String timerKey;
    Timestamp timerEnd;
    Action timerDone;

    // Monthly cards first, then the daily meta task, a claimable login reward, the boost window
    // and the other claimable entries; a login reward not claimable and fully claimed entries last.
    static int32_t SortOrder(const DailyActivity& activity);
    // 0 to 1: rank activities by claimability, others progress over goal (empty without a goal).
    static float ProgressValue(const DailyActivity& activity);
    // The entry's sort class; the lowest without an activity.
    int32_t get_SortOrder() const;

    void Set(ScriptRuntime::Ref<DailyActivity> shown, bool subscribe);
    void SetupAsMonthlyCard(const ScriptRuntime::Ref<MonthlyOffer>& offer);

    void OnActionClick();
    void ClaimActivityReward();
    void NavigateToArea();
    static void NavigateToCadetChallengeUI();
    static void NavigateToGauntletUI();
    static void NavigateToFleetUI();
    static void NavigateToEventUI();
    // Closes the daily activities panel.
    static void ClosePanel();

    void OnVideoActionClick();
    void OnWatchedKaironVideo(bool watched);
    void OnBoostKaironsWithAdResults(ScriptRuntime::Ref<NetMsgResponse> response);
    void SetBoostWindow();

    void SetDescription();
    void SetStatus();
    void SetButtonText();
    void ShowButton();
    void ShowClaimed();
    void ToggleClaimed(bool claimed);
    void SetRarity(int32_t rarity);
    void EnableTimer(Timestamp end, ScriptRuntime::String key, Action done = {});
    void UpdateTimer();
    bool TimerTicking() const { return m_Ticking; }

    void OnActivityChanged();
    void OnActivityDeleted();
    void AnimateClaimed();
    void OnDestroy();

private:
    void Listen(bool on);
    void StopTimer();
    void ShowReward(const ScriptRuntime::Ref<Reward>& reward);
    void SetRewardShown(bool shown);
    Action TimerHandler();
    bool m_Ticking = false;
    ScriptRuntime::Ref<DailyActivity> m_Listened;
};

void RegisterDailyActivityPrefabClasses(ScriptRuntime::ImageBuilder& image);
}
