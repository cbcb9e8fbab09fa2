#include "game/features/missions/WarpButtons.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/platform/VideoAds.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

void LockWarpUI(bool locked) { UIMgr::SetUILocked(locked); }

ResponseCallback WarpErrorUnlocking()
{
    return ErrorPanel::StandardErrorUnlockCallback();
}

String WarpDecimal(int32_t value) { return String(std::to_string(value)); }
}

void WarpButtons::Set(Ref<ReplayableQuest> quest, MasteryLevel level, int32_t popupState, Action warpComplete, Action warped, Wrapper wrapper)
{
    _quest = std::move(quest);
    masteryLevel = level;
    state = popupState;
    onWarpComplete = std::move(warpComplete);
    onWarp = std::move(warped);
    rewardsWrapper = std::move(wrapper);
}

Ref<QuestMastery> WarpButtons::get_Mastery() const
{
    const int32_t level = int32_t(masteryLevel);
    if (!_quest || !_quest->mastery || level < 0 || level >= _quest->mastery->Count())
        return nullptr;
    return (*_quest->mastery)[level];
}

int32_t WarpButtons::CalculateEnergyCost() const
{
    const Ref<QuestMastery> mastery = get_Mastery();
    return mastery ? mastery->get_EnergyCostWithDiscount() : 0;
}

int32_t WarpButtons::CalculateNormalEnergyCost() const
{
    const Ref<QuestMastery> mastery = get_Mastery();
    return mastery ? mastery->get_EnergyCostWithoutDiscount() : 0;
}

int32_t WarpButtons::FindMaxWarpFactor()
{
    const Ref<Account> account = Account::get_Instance();
    const int32_t energy = account ? account->GetCurrency(Currency::Kairons) : 0;
    maxWarpFactor = std::clamp(energy / std::max(1, CalculateEnergyCost()), 1, kMaxWarpFactor);
    return maxWarpFactor;
}

void WarpButtons::Show()
{
    UpdateWarpButtons(FindMaxWarpFactor());
    if (IsLive(hintLabel))
        hintLabel->set_text(LanguageManager::Get(String(state == kLockedState ? kLockedHintKey : kMasteryHintKey)));
}

void WarpButtons::Start()
{
    const WeakRef<WarpButtons> weak(this);
    const auto wire = [&weak](const Ref<BuyButton>& buy, void (WarpButtons::*handler)()) {
        if (!IsLive(buy) || !IsLive(buy->button))
            return;
        buy->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, handler] {
            if (const Ref<WarpButtons> self = weak.Lock(); self && IsLive(self))
                (self.Get()->*handler)();
        }));
    };
    wire(singleButton, &WarpButtons::OnWarp);
    wire(videoButton, &WarpButtons::OnWarpVideo);
    wire(multiButton, &WarpButtons::OnWarpMulti);
}

void WarpButtons::SetButton(const Ref<BuyButton>& button, int32_t count, bool allowWarp, bool canWarp, bool vip, int32_t normalCost, int32_t cost,
                            const char* vipFeature) const
{
    if (!IsLive(button))
        return;
    const String label = LanguageManager::Get(String(kWarpCountKey), count);
    const Ref<ImageRef> energy = ImageRef::New(String(kEnergyIcon));
    const Ref<Character> captain = Account::get_Captain();
    if (!allowWarp)
        button->SetManual(label, String(), nullptr);
    else if (!vip)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        const int32_t level = config && config->vip ? config->vip->LevelForUnlock(String(vipFeature)) : 0;
        button->SetManual(label, LanguageManager::Get(String(kVipLevelKey), level), nullptr);
    }
    else if (canWarp && captain && captain->stimPack && captain->stimPack->get_IsActive())
        button->SetAnimated(label, WarpDecimal(count * normalCost), WarpDecimal(count * cost), energy);
    else
        button->SetManual(label, WarpDecimal(count * cost), energy);
}

void WarpButtons::UpdateWarpButtons(int32_t factor)
{
    const bool allowWarp = _quest && _quest->get_AllowWarp();
    const Ref<QuestMastery> mastery = get_Mastery();
    const bool mastered = mastery && mastery->progress && mastery->progress->get_NormPercentComplete() >= 1.0f;
    const bool canWarp = allowWarp && mastered;
    const int32_t normalCost = CalculateNormalEnergyCost();
    const int32_t cost = CalculateEnergyCost();
    if (IsLive(hintLabel))
        hintLabel->get_gameObject()->SetActive(allowWarp && !canWarp);
    const Ref<Account> account = Account::get_Instance();
    const bool singleVip = account && account->VIPUnlocked(String(kSingleVipFeature));
    const bool multiVip = account && account->VIPUnlocked(String(kMultiVipFeature));
    if (IsLive(vipHint))
        vipHint->SetActive(allowWarp && !singleVip);
    if (IsLive(singleButton) && IsLive(singleButton->button))
        singleButton->button->set_interactable(canWarp && singleVip);
    if (IsLive(multiButton) && IsLive(multiButton->button))
        multiButton->button->set_interactable(canWarp && multiVip);
    SetButton(singleButton, 1, allowWarp, canWarp, singleVip, normalCost, cost, kSingleVipFeature);
    SetButton(multiButton, factor, allowWarp, canWarp, multiVip, normalCost, cost, kMultiVipFeature);
    const Ref<AdContext> ads = AdContext::get_Default();
    const bool video = canWarp && ads && ads->CouldReserve(VideoAds::Warp());
    if (IsLive(videoButton))
    {
        videoButton->get_gameObject()->SetActive(video);
        if (video)
            videoButton->SetManual(LanguageManager::Get(String(kWarpCountKey), 1), LanguageManager::Get(String(kVideoKey)),
                                   ImageRef::New(String(kVideoIcon)));
    }
}

void WarpButtons::Warp(int32_t count)
{
    const Ref<Cost> price = ScriptRuntime::New<Cost>();
    price->amount = count * CalculateEnergyCost();
    price->currency = int32_t(Currency::Kairons);
    const WeakRef<WarpButtons> weak(this);
    PurchasePopupPanel::Build()
        .Cost(price)
        .OnCompletion([weak, count] {
            if (const Ref<WarpButtons> self = weak.Lock(); self && IsLive(self))
                self->CompleteWarp(count);
        })
        .Show();
}

void WarpButtons::CompleteWarp(int32_t count)
{
    if (!_quest)
        return;
    LockWarpUI(true);
    const WeakRef<WarpButtons> weak(this);
    MissionMessages::Warp(_quest->id, masteryLevel, count, ResponseCallback::From([weak](Ref<NetMsgResponse> response) {
                              if (const Ref<WarpButtons> self = weak.Lock())
                                  self->WarpCallback(response);
                              else
                                  LockWarpUI(false);
                          }),
                          WarpErrorUnlocking());
}

void WarpButtons::OnWarpVideo()
{
    const Ref<AdContext> ads = AdContext::get_Default();
    const WeakRef<WarpButtons> weak(this);
    if (ads && ads->TryWatch(VideoAds::Warp(), AdContext::Done::From([weak](bool watched) {
            if (const Ref<WarpButtons> self = weak.Lock())
                self->HandleVideoResult(watched);
            else
                LockWarpUI(false);
        })))
        LockWarpUI(true);
}

void WarpButtons::HandleVideoResult(bool watched)
{
    if (!watched || !_quest)
    {
        LockWarpUI(false);
        return;
    }
    const WeakRef<WarpButtons> weak(this);
    MissionMessages::WarpWithAd(_quest->id, masteryLevel, ResponseCallback::From([weak](Ref<NetMsgResponse> response) {
                                    if (const Ref<WarpButtons> self = weak.Lock())
                                        self->WarpCallback(response);
                                    else
                                        LockWarpUI(false);
                                }),
                                WarpErrorUnlocking());
}

void WarpButtons::WarpCallback(Ref<NetMsgResponse> response)
{
    LockWarpUI(false);
    // The rewards screen may replace these buttons' own screen: everything it needs is copied.
    const Ref<ReplayableQuest> quest = _quest;
    const MasteryLevel level = masteryLevel;
    const int32_t popupState = state;
    const Action complete = onWarpComplete;
    const Wrapper wrapper = rewardsWrapper;
    if (const Action warped = onWarp)
        warped();
    const Ref<EphemeralQuestResponse> result = ScriptRuntime::New<EphemeralQuestResponse>();
    if (response)
        response->DeserializeInto(result.Get());
    const Action showRewards = [quest, level, popupState, complete, result] {
        RewardsPanel::Build()
            .Success(true)
            .Rewards(result->rewards)
            .LevelRewards(result->questRewards)
            .FromQuestType(quest ? quest->type : 0)
            .ReWarp(quest, level, popupState, complete)
            .OnConfirm([complete] {
                if (complete)
                    complete();
            })
            .Show();
    };
    if (wrapper)
        wrapper(showRewards);
    else
        showRewards();
}

void RegisterWarpButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<WarpButtons>("", "WarpButtons").Method<&WarpButtons::Start>("Start");
}
}
