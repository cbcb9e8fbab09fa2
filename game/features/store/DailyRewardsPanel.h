#pragma once
// The login reward calendar: DailyRewardsPanel (layer 4) shows every day of the captain's daily
// rewards state as a DailyRewardItem (claimed, claimable or to come, with the VIP level a day asks
// for), features the current day, scrolls to the claimable day and claims today's reward.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ItemDisplay;
class NetMsgResponse;
class Reward;
class TopHudBar;

class DailyRewardItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DailyRewardItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ItemDisplay> rewardDisplay;
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimedObject;
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimedOverlay;
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimableObject;
    ScriptRuntime::Ref<ReravUveruv::Animation> claimableAnimation;
    ScriptRuntime::Ref<ReravUveruv::Animation> vipAnimation;
    ScriptRuntime::Ref<ReravUveruv::GameObject> vipSection; // with a canvas group
    ScriptRuntime::Ref<Text::LumitextUI> vipLevelText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> vipReachedObject;
    bool claimed = false;

    void Set(const ScriptRuntime::Ref<Reward>& reward, bool isClaimed, bool claimable);
    void ShowAsClaimable(bool claimable);
    // The day's VIP level, dimmed while the player's is below it.
    void SetVip(int32_t vipLevel);
};

class DailyRewardsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DailyRewardsPanel, UIPanel)
public:
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    ScriptRuntime::Ref<Text::LumitextUI> vipLevelText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> listContainer;
    ScriptRuntime::Ref<DailyRewardItem> entryTemplate;
    ScriptRuntime::Ref<DailyRewardItem> featuredItem;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> claimButton;
    ScriptRuntime::Ref<TopHudBar> topHudBar;

    int32_t get_Layer() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void PopulateRewardList();
    void OnDailyRewardStateChanged();
    void OnClaimClick();
    void OnClaimSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void UpdateStatusText();
    // The container scrolled so that the target sits 100 units below the top.
    void SnapTo(const ScriptRuntime::Ref<ReravUveruv::RectTransform>& target);

private:
    void Listen(bool on);
    bool m_Listening = false;
};

void RegisterDailyRewardsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
