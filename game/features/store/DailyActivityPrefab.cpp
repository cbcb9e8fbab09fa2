#include "game/features/store/DailyActivityPrefab.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/map/Map.h"
#include "game/features/map/SectorMap.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/CommerceMessages.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/DailyRewardsPanel.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StorePanels.h"
#include "game/platform/VideoAds.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"
#include "game/util/Liveness.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <cstdio>
#include <limits>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Category = DailyActivity::Category;
namespace EntryText = Protocol::DailyEntry;

namespace
{
const Color kEntryCheckShown(EntryText::kCheckShown[0] / 255.0f, EntryText::kCheckShown[1] / 255.0f, EntryText::kCheckShown[2] / 255.0f,
                        EntryText::kCheckShown[3] / 255.0f);
const Color kEntryCheckHidden(0.0f, 0.0f, 0.0f, 0.0f);

template <class T>
void EntryShowObject(const Ref<T>& component, bool shown)
{
    if (IsLive(component))
        component->get_gameObject()->SetActive(shown);
}

void EntrySetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (IsLive(label))
        label->set_text(text);
}

bool EntryIsMonthlyCard(Category category)
{
    switch (category)
    {
    case Category::MonthlyCard:
    case Category::MonthlyCardBonus:
    case Category::MonthlyCardOffer:
    case Category::PremiumCard:
    case Category::PremiumCardBonus:
        return true;
    default:
        return false;
    }
}

Ref<Reward> EntryFirstReward(const DailyActivity& activity)
{
    return activity.rewards && activity.rewards->GetLength() > 0 ? (*activity.rewards)[0] : nullptr;
}

// "HH:mm" of a local time.
String EntryTimeOfDay(ScriptRuntime::DateTime when)
{
    constexpr int64_t kTicksPerMinute = 600000000;
    const int64_t minutes = when.Ticks() / kTicksPerMinute;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", int((minutes / 60) % 24), int(minutes % 60));
    return String(text);
}

// The feature gate's popup: the locked message filled with the unlock level.
void EntryShowLocked(const char* messageKey, int32_t level)
{
    ErrorPanel::DoStandardError(LanguageManager::Get(String(EntryText::kLockedTitleKey)),
                                LanguageManager::Get(String(messageKey), String(std::to_string(level))));
}

void EntryGotoByName(const char* panelClass)
{
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->GotoPanelByName(panelClass);
}

// The panel when the account may take part, else the locked popup with the unlock level.
void EntryGoWhenAllowed(bool (Account::*allowed)(int32_t&) const, const char* panelClass, const char* lockedKey)
{
    const Ref<Account> account = Account::get_Instance();
    int32_t level = 0;
    if (account && (account.Get()->*allowed)(level))
        EntryGotoByName(panelClass);
    else
        EntryShowLocked(lockedKey, level);
}

bool EntryAreaIs(const String& area, const char* key) { return !area.IsNull() && area.ToUTF8() == key; }

template <size_t N>
bool EntryAreaIn(const String& area, const char* const (&keys)[N])
{
    for (const char* key : keys)
        if (EntryAreaIs(area, key))
            return true;
    return false;
}

template <class F>
ReravUveruv::KorvoAction<> EntryWeakly(DailyActivityPrefab* entry, F call)
{
    const ScriptRuntime::WeakRef<DailyActivityPrefab> weak(entry);
    return ReravUveruv::KorvoAction<>::From([weak, call] {
        if (const Ref<DailyActivityPrefab> live = weak.Lock(); live && IsLiveObject(live.Get()))
            call(*live);
    });
}

void EntryWire(const Ref<ReravUveruv::UI::Button>& button, ReravUveruv::KorvoAction<> action)
{
    if (!IsLive(button))
        return;
    button->get_onClick()->RemoveAllListeners();
    button->get_onClick()->AddListener(action);
}

}

// [SECTION] Sort class and bar

int32_t DailyActivityPrefab::SortOrder(const DailyActivity& activity)
{
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    if (EntryIsMonthlyCard(activity.category))
        return top;
    switch (activity.category)
    {
    case Category::DailyMeta:
        return top - 1;
    case Category::DailyLogin:
        return activity.Claimable() ? top - 2 : bottom;
    case Category::BoostWindow:
        return top - 3;
    default:
        break;
    }
    if (activity.Claimable())
        return top - 4;
    if (activity.AllRewardsClaimed())
        return bottom + 1;
    return activity.sortPriority;
}

float DailyActivityPrefab::ProgressValue(const DailyActivity& activity)
{
    if (activity.IsRankActivity())
        return activity.Claimable() ? 1.0f : 0.0f;
    // A task without a goal shows an empty bar rather than a division by zero.
    if (activity.goal <= 0)
        return 0.0f;
    return static_cast<float>(activity.progress) / static_cast<float>(activity.goal);
}

int32_t DailyActivityPrefab::get_SortOrder() const { return activity ? SortOrder(*activity) : std::numeric_limits<int32_t>::min(); }

// [SECTION] Filling

void DailyActivityPrefab::Set(Ref<DailyActivity> shown, bool subscribe)
{
    if (subscribe)
        Listen(false);
    activity = std::move(shown);
    if (!activity)
        return;
    if (IsLive(iconImage))
        iconImage->set_ImageRef(activity->icon);
    SetDescription();
    SetStatus();
    EntryShowObject(timerText, false);
    switch (activity->category)
    {
    case Category::BoostWindow:
        ShowButton();
        SetButtonText();
        EntryShowObject(progressBar, false);
        EntryShowObject(timerText, true);
        SetBoostWindow();
        break;
    case Category::DailyLogin:
    {
        ShowButton();
        SetButtonText();
        const Ref<Character> captain = Account::get_Captain();
        const Ref<DailyRewardsState> state = captain ? captain->dailyRewardsState : nullptr;
        const Ref<Reward> today = state ? state->RewardForToday() : nullptr;
        ShowReward(today);
        SetRewardShown(today != nullptr);
        EntryShowObject(progressBar, false);
        EntryShowObject(timerText, false);
        if (state && captain && !captain->CanClaimTodaysDailyReward())
        {
            EnableTimer(state->nextRewardTime, String(EntryText::kLoginWaitKey));
            SetRewardShown(false);
        }
        break;
    }
    default:
        if (activity->AllRewardsClaimed())
        {
            ShowClaimed();
            SetRewardShown(false);
        }
        else
        {
            ShowButton();
            SetButtonText();
            ShowReward(EntryFirstReward(*activity));
            SetRewardShown(true);
        }
        if (!activity->IsRankActivity())
            EntryShowObject(progressBar, true);
        if (IsLive(progressBar))
            progressBar->set_value(ProgressValue(*activity));
        break;
    }
    if (!IsLiveObject(this) || !activity)
        return;
    SetRarity(activity->rarity);
    if (!subscribe)
        return;
    Listen(true);
    EntryWire(actionButton, EntryWeakly(this, [](DailyActivityPrefab& entry) { entry.OnActionClick(); }));
    EntryWire(videoButton, EntryWeakly(this, [](DailyActivityPrefab& entry) { entry.OnVideoActionClick(); }));
}

void DailyActivityPrefab::SetupAsMonthlyCard(const Ref<MonthlyOffer>& offer)
{
    ShowButton();
    Listen(false);
    activity = nullptr;
    if (!offer)
        return;
    const Ref<Account> account = Account::get_Instance();
    const Ref<Entitlement> owned =
        account && account->entitlements ? account->entitlements->FindOwnedDetailed(offer->Text(2)) : nullptr;
    if (owned)
    {
        activity = DailyActivity::CreateFromMonthlyCard(owned);
        ShowReward(EntryFirstReward(*activity));
        SetRewardShown(true);
        const String parameter = owned->GetParam(String(Protocol::DailyActivityRecord::kRewardAmountParam));
        EntrySetLabel(descriptionText, LanguageManager::Get(offer->Text(8), parameter.IsNull() ? String("") : parameter));
        EntrySetLabel(statusText, String(""));
        EntryShowObject(timerText, true);
        EntryShowObject(progressBar, false);
        const std::string state = owned->state.IsNull() ? std::string() : owned->state.ToUTF8();
        if (state == Protocol::Hud::kClaimableState)
        {
            EntryShowObject(actionButton, true);
            EntrySetLabel(buttonText, LanguageManager::Get(offer->Text(13)));
        }
        else if (state == Protocol::Entitlements::kClaimed)
            EntryShowObject(actionButton, false);
    }
    else if (offer->firstNumber == Protocol::MonthlyCards::kFirstNumbers[0])
    {
        activity = DailyActivity::CreateUnownedMonthlyCard();
        ShowReward(EntryFirstReward(*activity));
        SetRewardShown(true);
        EntrySetLabel(descriptionText, LanguageManager::Get(offer->Text(10)));
        EntrySetLabel(timerText, LanguageManager::Get(offer->Text(11)));
        EntrySetLabel(buttonText, LanguageManager::Get(offer->Text(12)));
        EntryShowObject(timerText, true);
        EntryShowObject(progressBar, false);
    }
    if (activity)
        SetRarity(activity->rarity);
    EntryWire(actionButton, EntryWeakly(this, [](DailyActivityPrefab& entry) { entry.OnActionClick(); }));
}

void DailyActivityPrefab::ShowReward(const Ref<Reward>& reward)
{
    if (reward && IsLive(rewardDisplay))
        rewardDisplay->Set(reward, true, ItemDisplay::ClickAction());
}

void DailyActivityPrefab::SetRewardShown(bool shown) { EntryShowObject(rewardDisplay, shown); }

void DailyActivityPrefab::SetDescription() { EntrySetLabel(descriptionText, activity ? activity->description : String("")); }

void DailyActivityPrefab::SetStatus() { EntrySetLabel(statusText, activity ? activity->status : String("")); }

void DailyActivityPrefab::SetButtonText()
{
    if (!activity)
        return;
    const bool claimable = activity->Claimable();
    const char* key = claimable ? EntryText::kClaimKey : activity->category == Category::DailyLogin ? EntryText::kLoginRewardKey : EntryText::kGoToKey;
    EntrySetLabel(buttonText, LanguageManager::Get(String(key)));
    if (IsLive(actionButton))
        actionButton->set_colors(claimable ? UIColor::SetColorBlockToPrimaryButton(actionButton->get_colors())
                                           : UIColor::SetColorBlockToSecondaryButton(actionButton->get_colors()));
}

// [SECTION] Button look

void DailyActivityPrefab::ShowButton()
{
    ToggleClaimed(false);
    if (!IsLive(actionButton))
        return;
    actionButton->get_gameObject()->SetActive(true);
    if (const Ref<ReravUveruv::UI::Graphic> image = actionButton->get_targetGraphic())
        Tween::Tweens::Fade(image, 1.0f, 0.01f);
    actionButton->get_transform()->set_localScale(Vector3::one());
}

void DailyActivityPrefab::ShowClaimed()
{
    ToggleClaimed(true);
    if (!IsLive(actionButton))
        return;
    if (const Ref<ReravUveruv::UI::Graphic> image = actionButton->get_targetGraphic())
        Tween::Tweens::Fade(image, 0.0f, 0.01f);
    actionButton->get_transform()->set_localScale(Vector3(0.01f, 0.01f, 0.01f));
    actionButton->get_gameObject()->SetActive(false);
}

void DailyActivityPrefab::ToggleClaimed(bool claimed)
{
    if (IsLive(claimedMark))
    {
        claimedMark->set_alpha(claimed ? 1.0f : 0.0f);
        claimedMark->get_gameObject()->SetActive(claimed);
    }
    if (IsLive(claimedCheck))
    {
        const float scale = claimed ? 1.0f : 0.01f;
        claimedCheck->get_transform()->set_localScale(Vector3(scale, scale, scale));
        claimedCheck->set_color(claimed ? kEntryCheckShown : kEntryCheckHidden);
    }
}

void DailyActivityPrefab::SetRarity(int32_t rarity)
{
    if (!frameTable || !IsLive(frameGraphic) || rarity < 0 || size_t(rarity) >= frameTable->GetLength())
        return;
    frameGraphic->set_sprite((*frameTable)[size_t(rarity)]);
}

// [SECTION] Countdown

Delegate<void()> DailyActivityPrefab::TimerHandler() { return Delegate<void()>::Bind<&DailyActivityPrefab::UpdateTimer>(Ref<DailyActivityPrefab>(this)); }

void DailyActivityPrefab::EnableTimer(Timestamp end, String key, Action done)
{
    timerEnd = end;
    timerKey = std::move(key);
    timerDone = std::move(done);
    EntryShowObject(timerText, true);
    StopTimer();
    UpdateTimer();
    // A passed time has run its action (which may have started another countdown).
    if (!IsLiveObject(this) || m_Ticking || timerEnd.get_IsComplete())
        return;
    Notification::add_EverySecond(TimerHandler());
    m_Ticking = true;
}

void DailyActivityPrefab::UpdateTimer()
{
    if (!IsLiveObject(this))
    {
        StopTimer();
        return;
    }
    const String left = Timestamp::FormatSecondsFromNow(timerEnd.get_SecondsFromNow());
    EntrySetLabel(timerText, timerKey.IsNull() || timerKey.ToUTF8().empty() ? left : LanguageManager::Get(timerKey, left));
    if (!timerEnd.get_IsComplete())
        return;
    StopTimer();
    Action done = std::move(timerDone);
    timerDone = Action();
    if (!done.IsNull())
        done();
}

void DailyActivityPrefab::StopTimer()
{
    if (m_Ticking)
        Notification::remove_EverySecond(TimerHandler());
    m_Ticking = false;
}

// [SECTION] The boost window

void DailyActivityPrefab::SetBoostWindow()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Character::ReplayEnergy> energy = captain ? captain->replayEnergy : nullptr;
    EntryShowObject(videoButton, false);
    if (!energy)
        return;
    Ref<Character::BoostWindow> window;
    bool inWindow = false;
    int32_t secondsUntilStart = 0;
    energy->NextBoostWindow(window, inWindow, secondsUntilStart);
    const Ref<AdContext> ads = AdContext::get_Default();
    if (inWindow && window)
    {
        if (ads)
            ads->CancelActive(VideoAds::DailyBoost());
        EntrySetLabel(timerText, LanguageManager::Get(String(EntryText::kBoostWindowKey), EntryTimeOfDay(window->get_LocalStartTime()),
                                                 EntryTimeOfDay(window->get_LocalEndTime())));
        ShowReward(window->reward);
        SetRewardShown(window->reward != nullptr);
        return;
    }
    if (secondsUntilStart < 1)
        return;
    EnableTimer(Timestamp::FromOffset(float(secondsUntilStart + 1)), String(EntryText::kBoostCountdownKey),
                Delegate<void()>::From([weak = ScriptRuntime::WeakRef<DailyActivityPrefab>(this)] {
                    if (const Ref<DailyActivityPrefab> entry = weak.Lock(); entry && IsLiveObject(entry.Get()))
                    {
                        entry->ShowButton();
                        entry->SetBoostWindow();
                    }
                }));
    if (!IsLiveObject(this))
        return;
    EntryShowObject(actionButton, false);
    const Ref<Reward> video = energy->boostReward;
    if (video && video->quantity >= 1 && ads && ads->IsActive(VideoAds::DailyBoost()))
    {
        EntryShowObject(videoButton, true);
        ShowReward(video);
        SetRewardShown(true);
        if (IsLive(rewardDisplay))
            if (const Ref<ReravUveruv::CanvasGroup> group = rewardDisplay->GetComponent<ReravUveruv::CanvasGroup>())
                group->set_alpha(1.0f);
    }
    else
        SetRewardShown(false);
}

void DailyActivityPrefab::OnVideoActionClick()
{
    const Ref<AdContext> ads = AdContext::get_Default();
    if (!ads)
        return;
    const ScriptRuntime::WeakRef<DailyActivityPrefab> weak(this);
    const bool started = ads->TryWatch(VideoAds::DailyBoost(), AdContext::Done::From([weak](bool watched) {
        if (const Ref<DailyActivityPrefab> entry = weak.Lock(); entry && IsLiveObject(entry.Get()))
            entry->OnWatchedKaironVideo(watched);
        else
            UIMgr::SetUILocked(false);
    }));
    if (started)
        UIMgr::SetUILocked(true);
}

void DailyActivityPrefab::OnWatchedKaironVideo(bool watched)
{
    if (!watched)
    {
        UIMgr::SetUILocked(false);
        return;
    }
    const ScriptRuntime::WeakRef<DailyActivityPrefab> weak(this);
    DailyActivityMessages::BoostKaironsWithAd(DailyActivityMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                                                  if (const Ref<DailyActivityPrefab> entry = weak.Lock(); entry && IsLiveObject(entry.Get()))
                                                      entry->OnBoostKaironsWithAdResults(response);
                                                  else
                                                      UIMgr::SetUILocked(false);
                                              }),
                                              ErrorPanel::StandardErrorUnlockCallback());
}

void DailyActivityPrefab::OnBoostKaironsWithAdResults(Ref<NetMsgResponse>)
{
    UIMgr::SetUILocked(false);
    ToggleClaimed(false);
    SetBoostWindow();
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Reward> video = captain && captain->replayEnergy ? captain->replayEnergy->boostReward : nullptr;
    if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get(); popup && video)
        popup->ShowReward(video, Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
}

// [SECTION] The action

void DailyActivityPrefab::OnActionClick()
{
    if (activity && activity->Claimable())
        ClaimActivityReward();
    else
        NavigateToArea();
}

void DailyActivityPrefab::ClaimActivityReward()
{
    if (!activity)
        return;
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const ScriptRuntime::WeakRef<DailyActivity> claimed(activity.Get());
    const auto onSuccess = DailyActivityMessages::Callback::From([claimed](Ref<NetMsgResponse>) {
        UIMgr::SetUILocked(false);
        if (const Ref<DailyActivity> done = claimed.Lock())
            done->DispatchClaimed();
    });
    const auto onError = ErrorPanel::StandardErrorUnlockCallback();
    switch (activity->category)
    {
    case Category::MonthlyCard:
    case Category::PremiumCard:
    {
        const Ref<MonthlyOffer> offer = activity->category == Category::MonthlyCard ? MonthlyOffer::get_First() : MonthlyOffer::get_Second();
        if (ui)
            ui->set_IsUILocked(true);
        CommerceMessages::ClaimMonthlyCardReward(onSuccess, onError, offer->Text(1));
        return;
    }
    case Category::MonthlyCardOffer:
        ClosePanel();
        CurrencyStorePanel::OpenCurrency();
        return;
    case Category::DailyLogin:
        if (ui)
            ui->GotoPanel<DailyRewardsPanel>();
        ClosePanel();
        return;
    default:
        if (ui)
            ui->set_IsUILocked(true);
        DailyActivityMessages::Complete(activity->id, onSuccess, onError);
        return;
    }
}

void DailyActivityPrefab::NavigateToArea()
{
    const String area = activity ? activity->area : String();
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (EntryAreaIn(area, EntryText::kArenaAreas))
        EntryGotoByName(EntryText::kArenaPanelClass);
    else if (EntryAreaIs(area, EntryText::kDailyRewardsArea))
    {
        if (ui)
            ui->GotoPanel<DailyRewardsPanel>();
    }
    else if (EntryAreaIs(area, EntryText::kSectorMapArea))
    {
        if (const Ref<SectorMapPanel> map = ReravUveruv::Object::FindObjectOfType<SectorMapPanel>())
        {
            if (ui)
                ui->ClosePanel<MenuPanel>();
            map->set_open(true);
        }
    }
    else if (EntryAreaIs(area, EntryText::kScanArea))
    {
        if (const Ref<HUD> hud = ReravUveruv::Object::FindObjectOfType<HUD>(); hud && IsLive(hud->locationInfo))
            hud->locationInfo->ShowScan();
    }
    else if (EntryAreaIn(area, EntryText::kCrewAreas))
        EntryGotoByName(EntryText::kCrewPanelClass);
    else if (EntryAreaIs(area, EntryText::kCrewStoreArea))
    {
        if (ui)
        {
            if (const Ref<StoreFront> store = ui->FindPanel<StoreFront>())
                store->layoutName = String(Protocol::StorePanels::kCrewStoreFront);
            ui->GotoPanel<StoreFront>();
        }
    }
    else if (EntryAreaIs(area, EntryText::kShuttlesArea))
        EntryGotoByName(EntryText::kShuttlesPanelClass);
    else if (EntryAreaIs(area, EntryText::kCadetArea))
        NavigateToCadetChallengeUI();
    else if (EntryAreaIs(area, EntryText::kAccountLinkArea))
        EntryGotoByName(EntryText::kAccountLinkPanelClass);
    else if (EntryAreaIs(area, EntryText::kGauntletArea))
        NavigateToGauntletUI();
    else if (EntryAreaIs(area, EntryText::kFleetArea))
        NavigateToFleetUI();
    else if (EntryAreaIs(area, EntryText::kEventArea))
        NavigateToEventUI();
    ClosePanel();
}

void DailyActivityPrefab::NavigateToCadetChallengeUI()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const int32_t level = config && config->featuresUnlock
                              ? config->featuresUnlock->GetUnlockLevelForFeature(String(Protocol::AccountMember::kCadetFeature))
                              : 0;
    if (!captain || captain->level < level)
        EntryShowLocked(EntryText::kCadetLockedKey, level);
    else
        EntryGotoByName(EntryText::kCadetPanelClass);
}

void DailyActivityPrefab::NavigateToGauntletUI() { EntryGoWhenAllowed(&Account::CanParticipateInGauntlet, EntryText::kGauntletPanelClass, EntryText::kGauntletLockedKey); }

void DailyActivityPrefab::NavigateToFleetUI() { EntryGoWhenAllowed(&Account::CanParticipateInFleets, EntryText::kFleetPanelClass, EntryText::kFleetLockedKey); }

void DailyActivityPrefab::NavigateToEventUI()
{
    const Ref<Account> account = Account::get_Instance();
    int32_t level = 0;
    if (!account || !account->CanParticipateInEvents(level))
    {
        EntryShowLocked(EntryText::kEventLockedKey, level);
        return;
    }
    const Ref<Character> captain = Account::get_Captain();
    const Ref<GameEvent> event = captain ? captain->GetCurrentEvent() : nullptr;
    if (event && account->npeComplete && (!event->HasEnded() || event->victoryPoints > 0))
    {
        event->OpenUI();
        return;
    }
    ErrorPanel::DoStandardError(LanguageManager::Get(String(EntryText::kNoEventTitleKey)), LanguageManager::Get(String(EntryText::kNoEventMessageKey)));
}

void DailyActivityPrefab::ClosePanel()
{
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->ClosePanel<DailyActivityPanel>();
}

// [SECTION] Reactions

void DailyActivityPrefab::Listen(bool on)
{
    if (m_Listened)
    {
        m_Listened->Changed -= Delegate<void()>::Bind<&DailyActivityPrefab::OnActivityChanged>(Ref<DailyActivityPrefab>(this));
        m_Listened->Deleted -= Delegate<void()>::Bind<&DailyActivityPrefab::OnActivityDeleted>(Ref<DailyActivityPrefab>(this));
        m_Listened = nullptr;
    }
    if (!on || !activity)
        return;
    m_Listened = activity;
    activity->Changed += Delegate<void()>::Bind<&DailyActivityPrefab::OnActivityChanged>(Ref<DailyActivityPrefab>(this));
    activity->Deleted += Delegate<void()>::Bind<&DailyActivityPrefab::OnActivityDeleted>(Ref<DailyActivityPrefab>(this));
}

void DailyActivityPrefab::OnActivityChanged()
{
    if (!IsLiveObject(this) || !activity)
    {
        Listen(false);
        return;
    }
    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->level < activity->requiredLevel)
    {
        OnActivityDeleted();
        return;
    }
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    AnimateClaimed();
    const ScriptRuntime::WeakRef<DailyActivityPrefab> weak(this);
    if (IsLive(progressBar))
    {
        progressBar->set_value(0.0f);
        sequence->Append(Tween::Tweens::Value(progressBar, ProgressValue(*activity), 0.5f));
    }
    const Ref<ReravUveruv::CanvasGroup> rewardGroup = IsLive(rewardDisplay) ? rewardDisplay->GetComponent<ReravUveruv::CanvasGroup>() : nullptr;
    if (rewardGroup)
    {
        sequence->Join(Tween::Tweens::Fade(rewardGroup, 0.0f, 0.5f));
        sequence->AppendCallback([weak] {
            const Ref<DailyActivityPrefab> entry = weak.Lock();
            if (!entry || !IsLiveObject(entry.Get()) || !entry->activity)
                return;
            entry->ShowReward(EntryFirstReward(*entry->activity));
            if (entry->activity->category == Category::BoostWindow)
                if (const Ref<AdContext> ads = AdContext::get_Default())
                    ads->TryReserve(VideoAds::DailyBoost());
        });
        if (activity->category != Category::BoostWindow)
            sequence->Append(Tween::Tweens::Fade(rewardGroup, 1.0f, 0.5f));
    }
    sequence->OnComplete([weak] {
        const Ref<DailyActivityPrefab> entry = weak.Lock();
        if (!entry || !IsLiveObject(entry.Get()) || !entry->activity)
            return;
        if (entry->activity->category == Category::BoostWindow)
        {
            entry->ToggleClaimed(false);
            entry->SetBoostWindow();
        }
        else
            entry->Set(entry->activity, false);
    });
}

void DailyActivityPrefab::OnActivityDeleted()
{
    Listen(false);
    if (!IsLiveObject(this))
        return;
    AnimateClaimed();
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    if (IsLive(entryGroup))
        sequence->Append(Tween::Tweens::Fade(entryGroup, 0.0f, 1.0f));
    const Ref<ReravUveruv::Transform> transform = get_transform();
    const Vector3 scale = transform->get_localScale();
    sequence->Join(Tween::Tweens::Scale(transform, Vector3(scale.x, 0.1f, scale.z), 0.5f));
    const ScriptRuntime::WeakRef<DailyActivityPrefab> weak(this);
    sequence->OnComplete([weak] {
        const Ref<DailyActivityPrefab> entry = weak.Lock();
        if (!entry || !IsLiveObject(entry.Get()))
            return;
        entry->get_transform()->SetParent(nullptr);
        ReravUveruv::Object::Destroy(entry->get_gameObject());
    });
}

void DailyActivityPrefab::AnimateClaimed()
{
    if (IsLive(actionButton))
    {
        Tween::Tweens::Scale(actionButton->get_transform(), Vector3(0.01f, 0.01f, 0.01f), 0.2f)->SetEase(Tween::Ease::InBack);
        const ScriptRuntime::WeakRef<DailyActivityPrefab> weak(this);
        const auto hide = [weak] {
            const Ref<DailyActivityPrefab> entry = weak.Lock();
            if (!entry || !IsLiveObject(entry.Get()))
                return;
            EntryShowObject(entry->actionButton, false);
            if (IsLive(entry->claimedMark))
                entry->claimedMark->get_gameObject()->SetActive(true);
        };
        if (const Ref<ReravUveruv::UI::Graphic> image = actionButton->get_targetGraphic())
            Tween::Tweens::Fade(image, 0.0f, 0.2f)->SetEase(Tween::Ease::InBack).OnComplete(hide);
        else
            hide();
    }
    if (IsLive(claimedMark))
        Tween::Tweens::Fade(claimedMark, 1.0f, 0.5f)->SetDelay(0.25f);
    if (IsLive(claimedCheck))
    {
        Tween::Tweens::Color(claimedCheck, kEntryCheckShown, 0.5f)->SetDelay(0.3f);
        Tween::Tweens::Scale(claimedCheck->get_transform(), Vector3::one(), 0.5f)->SetDelay(0.3f).SetEase(Tween::Ease::OutBack);
    }
}

void DailyActivityPrefab::OnDestroy()
{
    Listen(false);
    StopTimer();
    timerDone = Action();
}

void RegisterDailyActivityPrefabClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivityPrefab>("", "DailyActivityPrefab")
        .Field("iconImage", &DailyActivityPrefab::iconImage)
        .Field("descriptionText", &DailyActivityPrefab::descriptionText)
        .Field("statusText", &DailyActivityPrefab::statusText)
        .Field("timerText", &DailyActivityPrefab::timerText)
        .Field("buttonText", &DailyActivityPrefab::buttonText)
        .Field("progressBar", &DailyActivityPrefab::progressBar)
        .Field("rewardDisplay", &DailyActivityPrefab::rewardDisplay)
        .Field("actionButton", &DailyActivityPrefab::actionButton)
        .Field("videoButton", &DailyActivityPrefab::videoButton)
        .Field("claimedMark", &DailyActivityPrefab::claimedMark)
        .Field("claimedCheck", &DailyActivityPrefab::claimedCheck)
        .Field("entryGroup", &DailyActivityPrefab::entryGroup)
        .Field("frameGraphic", &DailyActivityPrefab::frameGraphic)
        .Field("frameTable", &DailyActivityPrefab::frameTable)
        .Method<&DailyActivityPrefab::UpdateTimer>("UpdateTimer")
        .Method<&DailyActivityPrefab::OnActivityChanged>("OnActivityChanged")
        .Method<&DailyActivityPrefab::OnActivityDeleted>("OnActivityDeleted")
        .Method<&DailyActivityPrefab::OnDestroy>("OnDestroy");
}
}
