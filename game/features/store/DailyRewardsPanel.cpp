#include "game/features/store/DailyRewardsPanel.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyRewards.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RewardText = Protocol::DailyRewards;

namespace
{
void RewardsSetShown(const Ref<ReravUveruv::GameObject>& object, bool shown)
{
    if (object && IsLiveObject(object.Get()))
        object->SetActive(shown);
}

Delegate<void()> RewardsStateHandler(DailyRewardsPanel* panel)
{
    return Delegate<void()>::Bind<&DailyRewardsPanel::OnDailyRewardStateChanged>(Ref<DailyRewardsPanel>(panel));
}

void RewardsSetTopBar(const Ref<TopHudBar>& bar, bool inside)
{
    if (!bar || !IsLiveObject(bar.Get()))
        return;
    bar->showDailyActivitiesButton = !inside;
    bar->showEnergy = inside;
    bar->UpdateVisibility();
}

int32_t RewardsPlayerVipLevel()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->vipLevel : 0;
}
}

// [SECTION] One day

void DailyRewardItem::Set(const Ref<Reward>& reward, bool isClaimed, bool claimable)
{
    if (reward && rewardDisplay && IsLiveObject(rewardDisplay.Get()))
        rewardDisplay->Set(reward, true, ItemDisplay::ClickAction());
    RewardsSetShown(claimedObject, isClaimed);
    RewardsSetShown(claimedOverlay, isClaimed);
    ShowAsClaimable(claimable);
    RewardsSetShown(vipSection, false);
    claimed = isClaimed;
}

void DailyRewardItem::ShowAsClaimable(bool claimable)
{
    if (!claimableObject || !IsLiveObject(claimableObject.Get()))
        return;
    const bool wasOn = claimableObject->get_activeSelf();
    claimableObject->SetActive(claimable);
    if (claimable && !wasOn && claimableAnimation && IsLiveObject(claimableAnimation.Get()))
        claimableAnimation->Play();
}

void DailyRewardItem::SetVip(int32_t vipLevel)
{
    if (vipLevelText && IsLiveObject(vipLevelText.Get()))
        vipLevelText->set_text(String(std::to_string(vipLevel)));
    RewardsSetShown(vipSection, !claimed);
    if (RewardsPlayerVipLevel() < vipLevel)
    {
        RewardsSetShown(vipReachedObject, false);
        if (vipLevelText && IsLiveObject(vipLevelText.Get()))
            vipLevelText->get_gameObject()->SetActive(true);
        if (vipSection && IsLiveObject(vipSection.Get()))
            if (const Ref<ReravUveruv::CanvasGroup> group = vipSection->GetComponent<ReravUveruv::CanvasGroup>())
                group->set_alpha(RewardText::kVipDimmedAlpha);
        return;
    }
    RewardsSetShown(vipReachedObject, true);
    if (vipAnimation && IsLiveObject(vipAnimation.Get()))
        vipAnimation->Play();
}

// [SECTION] The calendar

int32_t DailyRewardsPanel::get_Layer() { return Protocol::DailyScreen::kLayer; }

void DailyRewardsPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (closeButton && IsLiveObject(closeButton.Get()))
    {
        closeButton->get_onClick()->RemoveAllListeners();
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] {
            const Ref<UIMgr> ui = UIMgr::get_Instance();
            if (!ui)
                return;
            ui->TogglePanel(ScriptRuntime::ClassOf<DailyRewardsPanel>());
            ui->GotoPanel<DailyActivityPanel>();
        }));
    }
    RewardsSetTopBar(topHudBar, true);
    if (vipLevelText && IsLiveObject(vipLevelText.Get()))
        vipLevelText->set_text(String(std::to_string(RewardsPlayerVipLevel())));
    Listen(true);
    PopulateRewardList();
    if (!IsLiveObject(this))
        return;
    const Ref<Character> captain = Account::get_Captain();
    const bool claimable = captain && captain->CanClaimTodaysDailyReward();
    if (claimButton && IsLiveObject(claimButton.Get()))
    {
        claimButton->get_onClick()->RemoveAllListeners();
        if (claimable)
        {
            const ScriptRuntime::WeakRef<DailyRewardsPanel> weak(this);
            claimButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<DailyRewardsPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                    live->OnClaimClick();
            }));
        }
        claimButton->set_interactable(claimable);
    }
}

void DailyRewardsPanel::OnExit()
{
    UIPanel::OnExit();
    RewardsSetTopBar(topHudBar, false);
    if (listContainer && IsLiveObject(listContainer.Get()))
        TransformExtensions::ClearChildren(listContainer);
    if (closeButton && IsLiveObject(closeButton.Get()))
        closeButton->get_onClick()->RemoveAllListeners();
    if (claimButton && IsLiveObject(claimButton.Get()))
        claimButton->get_onClick()->RemoveAllListeners();
    Listen(false);
}

void DailyRewardsPanel::OnDestroy()
{
    Listen(false);
    UIPanel::OnDestroy();
}

void DailyRewardsPanel::Listen(bool on)
{
    const Ref<Character> captain = Account::get_Captain();
    if (m_Listening && captain)
        captain->remove_DailyRewardsStateChanged(RewardsStateHandler(this));
    m_Listening = false;
    if (!on || !captain)
        return;
    captain->add_DailyRewardsStateChanged(RewardsStateHandler(this));
    m_Listening = true;
}

void DailyRewardsPanel::OnDailyRewardStateChanged()
{
    if (!IsLiveObject(this))
    {
        Listen(false);
        return;
    }
    PopulateRewardList();
}

void DailyRewardsPanel::PopulateRewardList()
{
    if (listContainer && IsLiveObject(listContainer.Get()))
        TransformExtensions::ClearChildren(listContainer);
    const Ref<Character> captain = Account::get_Captain();
    const Ref<DailyRewardsState> state = captain ? captain->dailyRewardsState : nullptr;
    if (!state || !state->days)
        return;
    const bool due = captain->CanClaimTodaysDailyReward();
    const bool liveFeatured = featuredItem && IsLiveObject(featuredItem.Get());
    Ref<DailyRewardItem> target;
    for (size_t index = 0; index < state->days->GetLength(); ++index)
    {
        const Ref<RewardDay> day = (*state->days)[index];
        const Ref<Reward> first = day ? day->FirstReward() : nullptr;
        const bool isClaimed = int64_t(index) < int64_t(state->dayIndex);
        const bool claimable = !isClaimed && int64_t(index) == int64_t(state->dayIndex) && due;
        if (liveFeatured && first && isClaimed)
            featuredItem->Set(first, true, false);
        if (liveFeatured && first && claimable)
            featuredItem->Set(first, false, false);
        if (!first || !entryTemplate || !listContainer)
            continue;
        const Ref<DailyRewardItem> item = ReravUveruv::Object::Instantiate<DailyRewardItem>(entryTemplate);
        const Ref<ReravUveruv::Transform> transform = item->get_transform();
        transform->SetParent(listContainer, false);
        transform->set_localPosition(Vector3::zero());
        transform->set_localRotation(ReravUveruv::Quaternion::identity());
        transform->set_localScale(Vector3::one());
        item->get_gameObject()->SetActive(true);
        item->Set(first, isClaimed, claimable);
        if (claimable)
            target = item;
        if (day->vipLevel > 0)
            item->SetVip(day->vipLevel);
        if (!IsLiveObject(this))
            return;
    }
    if (target)
        SnapTo(ReravUveruv::As<ReravUveruv::RectTransform>(target->get_transform().Get()));
}

void DailyRewardsPanel::SnapTo(const Ref<ReravUveruv::RectTransform>& target)
{
    if (!target || !listContainer || !IsLiveObject(listContainer.Get()))
        return;
    ReravUveruv::Canvas::ForceUpdateCanvases();
    const Vector3 containerPoint = listContainer->InverseTransformPoint(listContainer->get_position());
    const Vector3 targetPoint = listContainer->InverseTransformPoint(target->get_position());
    listContainer->set_anchoredPosition(Vector2(0.0f, containerPoint.y - targetPoint.y - RewardText::kSnapBelowTop));
}

void DailyRewardsPanel::OnClaimClick()
{
    UIMgr::SetUILocked(true);
    const ScriptRuntime::WeakRef<DailyRewardsPanel> weak(this);
    DailyRewardsMessages::ClaimToday(DailyRewardsMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                                         if (const Ref<DailyRewardsPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                                             live->OnClaimSuccess(response);
                                         else
                                             UIMgr::SetUILocked(false);
                                     }),
                                     ErrorPanel::StandardErrorUnlockCallback());
}

void DailyRewardsPanel::OnClaimSuccess(Ref<NetMsgResponse> response)
{
    UIMgr::SetUILocked(false);
    if (claimButton && IsLiveObject(claimButton.Get()))
        claimButton->set_interactable(false);
    const Ref<EphemeralResponse> payload = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(payload.Get());
    const Ref<Reward::List> loot = payload->rewards ? payload->rewards->loot : nullptr;
    if (loot && loot->Count() > 0 && (*loot)[0])
        ItemInfoPopup::ShowReward((*loot)[0]);
    if (const Ref<Character> captain = Account::get_Captain())
        captain->DispatchClaimedDailyReward();
}

void DailyRewardsPanel::UpdateStatusText()
{
    const Ref<Character> captain = Account::get_Captain();
    const int32_t days = captain && captain->dailyRewardsState ? captain->dailyRewardsState->dayIndex : 0;
    if (statusText && IsLiveObject(statusText.Get()))
        statusText->set_text(LanguageManager::Get(String(RewardText::kStatusKey), String(std::to_string(days))));
}

void RegisterDailyRewardsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyRewardItem>("", "DailyRewardItem")
        .Field("rewardDisplay", &DailyRewardItem::rewardDisplay)
        .Field("claimedObject", &DailyRewardItem::claimedObject)
        .Field("claimedOverlay", &DailyRewardItem::claimedOverlay)
        .Field("claimableObject", &DailyRewardItem::claimableObject)
        .Field("claimableAnimation", &DailyRewardItem::claimableAnimation)
        .Field("vipAnimation", &DailyRewardItem::vipAnimation)
        .Field("vipSection", &DailyRewardItem::vipSection)
        .Field("vipLevelText", &DailyRewardItem::vipLevelText)
        .Field("vipReachedObject", &DailyRewardItem::vipReachedObject)
        .Field("claimed", &DailyRewardItem::claimed);
    image.Class<DailyRewardsPanel>("", "DailyRewardsPanel")
        .Field("statusText", &DailyRewardsPanel::statusText)
        .Field("vipLevelText", &DailyRewardsPanel::vipLevelText)
        .Field("closeButton", &DailyRewardsPanel::closeButton)
        .Field("listContainer", &DailyRewardsPanel::listContainer)
        .Field("entryTemplate", &DailyRewardsPanel::entryTemplate)
        .Field("featuredItem", &DailyRewardsPanel::featuredItem)
        .Field("claimButton", &DailyRewardsPanel::claimButton)
        .Field("topHudBar", &DailyRewardsPanel::topHudBar)
        .Method<&DailyRewardsPanel::OnDailyRewardStateChanged>("OnDailyRewardStateChanged");
}
}
