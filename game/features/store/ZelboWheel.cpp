#include "game/features/store/ZelboWheel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/UIExtensions.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <utility>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace WheelText = Protocol::WheelTile;


ScriptRuntime::Delegate<void()> ZelboStorePrefab::Timer()
{
    return ScriptRuntime::Delegate<void()>::Bind<&ZelboStorePrefab::OnTimer>(Ref<ZelboStorePrefab>(this));
}

void ZelboStorePrefab::Set(Ref<StoreLayoutGrid> entry, String layout, int32_t position, Ref<ScriptingObject> context)
{
    if (countdownLabel && IsLiveObject(countdownLabel.Get()))
        countdownLabel->set_enabled(false);
    if (watchVideoGroup && IsLiveObject(watchVideoGroup.Get()))
        watchVideoGroup->SetActive(false);
    if (watchVideoButton && IsLiveObject(watchVideoButton.Get()))
    {
        watchVideoButton->SetManual(LanguageManager::Get(String(WheelText::kSpinLabelKey)), LanguageManager::Get(String(WheelText::kWatchVideoKey)),
                                    ImageRef::New(String(WheelText::kWatchVideoImage)));
        if (watchVideoButton->button)
        {
            watchVideoButton->button->get_onClick()->RemoveAllListeners();
            watchVideoButton->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(
                [] { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(WheelText::kWatchVideoLog).Get())); }));
        }
    }
    StoreContentPrefab::Set(entry, layout, position, context);
    if (!IsLiveObject(this))
        return;
    if (entry && entry->content && ButtonCount() > 0 && (*storeButtons)[0])
    {
        const Ref<StoreButton> slot = (*storeButtons)[0];
        if (!slot->wired)
            SetPurchase(0, entry->content); // wires the button's press
        if (!IsLiveObject(this))
            return;
        if (const Ref<BuyButton> buy = slot->buyButton)
        {
            buy->get_gameObject()->SetActive(true);
            buy->Set(entry->content->buttonLabel, nullptr);
            if (buy->button)
                buy->button->set_interactable(true);
        }
        slot->onPress = [] {
            if (const Ref<UIMgr> ui = UIMgr::get_Instance())
                ui->GotoPanel<ZelboWheelPanel>();
        };
    }
    Populate();
}

void ZelboStorePrefab::Populate()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    ++m_Fetches;
    const ScriptRuntime::WeakRef<ZelboStorePrefab> weak(this);
    captain->FindOrFetchZelbo(ScriptRuntime::Delegate<void(Ref<ZelboWheel>)>::From([weak](Ref<ZelboWheel> fetched) {
        const Ref<ZelboStorePrefab> tile = weak.Lock();
        if (!tile || !IsLiveObject(tile.Get()))
            return;
        tile->wheel = fetched;
        tile->StopTimer();
        // A wheel whose refresh has already passed is not fetched again every second.
        if (!fetched || (fetched->refreshAt.get_IsComplete() && tile->m_Refetched))
            return;
        Notification::add_EverySecond(tile->Timer());
        tile->m_Ticking = true;
    }));
}

void ZelboStorePrefab::OnTimer()
{
    if (!IsLiveObject(this) || !wheel)
        return;
    if (wheel->refreshAt.get_IsComplete())
    {
        StopTimer();
        m_Refetched = true;
        Populate();
        return;
    }
    m_Refetched = false;
    if (countdownLabel && IsLiveObject(countdownLabel.Get()))
    {
        countdownLabel->set_enabled(true);
        countdownLabel->set_text(LanguageManager::Get(String(WheelText::kRefreshKey), Timestamp::FormatSecondsFromNow(wheel->refreshAt.get_SecondsFromNow())));
    }
}

void ZelboStorePrefab::StopTimer()
{
    if (m_Ticking)
        Notification::remove_EverySecond(Timer());
    m_Ticking = false;
}

void ZelboStorePrefab::OnDestroy()
{
    StoreContentPrefab::OnDestroy();
    StopTimer();
}


// [SECTION] The wheel panel

namespace
{
using ReravUveruv::Vector3;

// The reveal's fixed timings (seconds) and values.
constexpr float kOpenFade = 0.25f, kSlide = 0.4f, kBurstFade = 0.2f;
constexpr float kSpinTime = 1.0f, kCardPunch = 0.4f, kApplauseRise = 1.0f, kApplausePeak = 0.5f;
constexpr float kGlowDelay = 0.2f, kGlowFade = 1.0f;
constexpr float kSettleFade = 0.2f, kSettleAlpha = 0.2f, kSettleScale = 0.4f;
constexpr float kCloseHold = 1.0f, kCloseFade = 0.5f, kApplauseFall = 2.0f;
constexpr float kSliderOut = 730.0f, kSpinTurns = -2160.0f, kCardScale = 1.2f;
constexpr float kClaimedAlpha = 0.3f, kSpinGroupFade = 0.5f, kClaimMarkTime = 0.5f;

// A tile's fade group, else its own canvas group.
Ref<ReravUveruv::CanvasGroup> WheelTileGroup(const Ref<ItemDisplay>& tile)
{
    if (IsLive(tile->fadeGroup))
        return tile->fadeGroup;
    return tile->GetComponent<ReravUveruv::CanvasGroup>();
}

std::shared_ptr<Tween::Tweener<float>> WheelVolume(const Ref<ReravUveruv::AudioSource>& source, float end, float duration)
{
    const ScriptRuntime::WeakRef<ReravUveruv::AudioSource> weak(source.Get());
    return Tween::Tweens::To(
        [weak] {
            const Ref<ReravUveruv::AudioSource> live = weak.Lock();
            return live && IsLiveObject(live.Get()) ? live->get_volume() : 0.0f;
        },
        [weak](float value) {
            if (const Ref<ReravUveruv::AudioSource> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->set_volume(value);
        },
        end, duration);
}

std::shared_ptr<Tween::Tweener<Vector3>> WheelSlide(const Ref<ReravUveruv::Transform>& slider, float x, float duration)
{
    const Vector3 at = slider->get_localPosition();
    return Tween::Tweens::LocalMove(slider, Vector3(x, at.y, at.z), duration);
}

Ref<ReravUveruv::CanvasGroup> WheelBurstGroup(const Ref<WebSprite>& burst)
{
    return IsLive(burst) ? burst->GetComponent<ReravUveruv::CanvasGroup>() : nullptr;
}

void WheelWire(const Ref<ReravUveruv::UI::Button>& button, ZelboWheelPanel* panel, void (ZelboWheelPanel::*member)())
{
    if (!IsLive(button))
        return;
    button->get_onClick()->RemoveAllListeners();
    const ScriptRuntime::WeakRef<ZelboWheelPanel> weak(panel);
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, member] {
        if (const Ref<ZelboWheelPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
            (live.Get()->*member)();
    }));
}
}

int32_t ZelboWheelPanel::get_Layer() { return WheelText::kPanelLayer; }

ScriptRuntime::Delegate<void()> ZelboWheelPanel::TimerHandler()
{
    return ScriptRuntime::Delegate<void()>::Bind<&ZelboWheelPanel::UpdateTimer>(Ref<ZelboWheelPanel>(this));
}

void ZelboWheelPanel::Start()
{
    WheelWire(closeButton, this, &ZelboWheelPanel::Close);
    if (spinButton && IsLive(spinButton->button))
        WheelWire(spinButton->button, this, &ZelboWheelPanel::OnSpin);
    WheelWire(skipButton, this, &ZelboWheelPanel::ExpediteAnimation);
}

void ZelboWheelPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->ClosePanel<StoreFront>();
    if (IsLive(topHudBar))
        topHudBar->Open(false);
    WheelWire(exitToStoreButton, this, &ZelboWheelPanel::ExitToPortal);
    const Ref<ScriptRuntime::Array<Ref<ReravUveruv::AudioSource>>> sources = get_gameObject()->GetComponents<ReravUveruv::AudioSource>();
    m_Success = sources && sources->GetLength() > 0 ? (*sources)[0] : nullptr;
    m_Applause = sources && sources->GetLength() > 1 ? (*sources)[1] : nullptr;
    if (IsLive(backdropImage))
        backdropImage->set_ImageRef(ImageRef::New(String(WheelText::kBackdropImage)));
    if (IsLive(crewBurstImage))
        crewBurstImage->set_ImageRef(ImageRef::New(String(WheelText::kCrewBurstImage)));
    Populate();
}

void ZelboWheelPanel::OnExit()
{
    Reset();
    if (IsLive(exitToStoreButton))
        exitToStoreButton->get_onClick()->RemoveAllListeners();
    StopTimer();
    if (IsLive(backdropImage))
        backdropImage->set_ImageRef(nullptr);
    if (IsLive(crewBurstImage))
        crewBurstImage->set_ImageRef(nullptr);
    UIPanel::OnExit();
    if (IsLive(topHudBar))
        topHudBar->Close();
}

void ZelboWheelPanel::OnDestroy()
{
    StopTimer();
    if (revealSequence)
        revealSequence->Kill(false);
    revealSequence = nullptr;
    UIPanel::OnDestroy();
}

void ZelboWheelPanel::ExitToPortal()
{
    Close();
    if (const Ref<UIMgr> ui = UIMgr::get_Instance())
        ui->GotoPanel<StoreFront>();
}

void ZelboWheelPanel::Reset()
{
    for (const Ref<ReravUveruv::Transform>& row : {featuredRow, otherRow})
        if (IsLive(row))
            TransformExtensions::ClearChildren(row);
    tiles.clear();
    claimedReward = nullptr;
}

void ZelboWheelPanel::Populate()
{
    Reset();
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    const ScriptRuntime::WeakRef<ZelboWheelPanel> weak(this);
    captain->FindOrFetchZelbo(ScriptRuntime::Delegate<void(Ref<ZelboWheel>)>::From([weak](Ref<ZelboWheel> fetched) {
        if (const Ref<ZelboWheelPanel> panel = weak.Lock(); panel && IsLiveObject(panel.Get()) && fetched)
            panel->ShowWheel(fetched);
    }));
}

void ZelboWheelPanel::ShowWheel(const Ref<ZelboWheel>& shown)
{
    Reset();
    wheel = shown;
    std::vector<Ref<Drop>> drops;
    for (int32_t i = shown->DropCount() - 1; i >= 0; --i)
        drops.push_back((*shown->drops)[i]);
    if (!drops.empty() && drops[0])
        SetCrewJackpot(drops[0]->reward);
    for (size_t i = 0; i < drops.size(); ++i)
    {
        const bool featured = i < size_t(featuredRowSize);
        if (drops[i])
            SetItemDisplay(featured ? featuredRow : otherRow, featured ? featuredTilePrefab : otherTilePrefab, drops[i]->reward);
        if (!IsLiveObject(this))
            return;
    }
    for (const Ref<ItemDisplay>& tile : tiles)
        if (const Ref<ReravUveruv::CanvasGroup> group = WheelTileGroup(tile))
            group->set_alpha(tile->get_claimed() ? kClaimedAlpha : 1.0f);
    SetSpinButton(false);
    StopTimer();
    Notification::add_EverySecond(TimerHandler());
    m_Ticking = true;
}

void ZelboWheelPanel::SetCrewJackpot(const Ref<Reward>& reward)
{
    if (!reward)
        return;
    if (IsLive(featuredCrewName))
        featuredCrewName->set_text(reward->name);
    if (IsLive(featuredCrewImage))
        featuredCrewImage->set_ImageRef(reward->icon);
}

void ZelboWheelPanel::SetItemDisplay(const Ref<ReravUveruv::Transform>& row, const Ref<ItemDisplay>& prefab, const Ref<Reward>& reward)
{
    if (!IsLive(row) || !prefab || !reward)
        return;
    const Ref<ItemDisplay> tile = ReravUveruv::Object::Instantiate<ItemDisplay>(prefab);
    tile->get_transform()->SetParent(row, false);
    tile->Set(reward, true, ItemDisplay::ClickAction());
    tile->EnableBadge(reward, false);
    tile->get_gameObject()->SetActive(true);
    tiles.push_back(tile);
}

void ZelboWheelPanel::SetSpinButton(bool animated)
{
    const bool offered = wheel && wheel->cost;
    if (spinButton && IsLiveObject(spinButton.Get()))
    {
        if (offered)
            spinButton->Set(LanguageManager::Get(String(WheelText::kSpinLabelKey)), wheel->cost);
        if (IsLive(spinButton->button))
            spinButton->button->set_interactable(offered);
    }
    for (const auto& [group, shown] : {std::pair{spinGroup, offered}, std::pair{noSpinGroup, !offered}})
    {
        if (!IsLive(group))
            continue;
        if (animated)
            UIExtensions::DOVisible(group, shown, kSpinGroupFade);
        else
            UIExtensions::SetVisible(group, shown);
    }
}

void ZelboWheelPanel::UpdateTimer()
{
    if (!IsLiveObject(this) || !wheel)
    {
        StopTimer();
        return;
    }
    if (IsLive(timerText))
        timerText->set_text(LanguageManager::Get(String(WheelText::kRefreshKey), Timestamp::FormatSecondsFromNow(wheel->refreshAt.get_SecondsFromNow())));
    if (!wheel->refreshAt.get_IsComplete())
        return;
    if (spinButton && IsLive(spinButton->button))
        spinButton->button->set_interactable(false);
    if (spinning)
        return; // the next tick after the spin repopulates
    StopTimer();
    Populate();
}

void ZelboWheelPanel::StopTimer()
{
    if (m_Ticking)
        Notification::remove_EverySecond(TimerHandler());
    m_Ticking = false;
}

void ZelboWheelPanel::OnSpin()
{
    if (!wheel || !wheel->cost || spinning)
        return;
    const ScriptRuntime::WeakRef<ZelboWheelPanel> weak(this);
    PurchasePopupPanel::Build()
        .Cost(wheel->cost)
        .DisableKaironTimerText()
        .OnCompletion([weak] {
            const Ref<ZelboWheelPanel> panel = weak.Lock();
            if (!panel || !IsLiveObject(panel.Get()))
                return;
            panel->spinning = true;
            UIMgr::SetUILocked(true);
            ZelboMessages::Spin(ScriptRuntime::Delegate<void(Ref<NetMsgResponse>)>::From([weak](Ref<NetMsgResponse> response) {
                                    if (const Ref<ZelboWheelPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                                        live->CompleteSpin(response);
                                    else
                                        UIMgr::SetUILocked(false);
                                }),
                                ScriptRuntime::Delegate<void(Ref<NetMsgResponse>)>::From([weak](Ref<NetMsgResponse> response) {
                                    ErrorPanel::DoStandardErrorUnlockUI(response);
                                    if (const Ref<ZelboWheelPanel> live = weak.Lock())
                                        live->spinning = false;
                                }));
        })
        .Show();
}

void ZelboWheelPanel::CompleteSpin(Ref<NetMsgResponse> response)
{
    UIMgr::SetUILocked(false);
    const Ref<EphemeralResponse> payload = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(payload.Get());
    const Ref<Reward::List> loot = payload->rewards ? payload->rewards->loot : nullptr;
    claimedReward = loot && loot->Count() > 0 ? (*loot)[0] : nullptr;
    SetSpinButton(false);
    RevealItem();
}

void ZelboWheelPanel::RevealItem()
{
    if (IsLive(revealContainerGroup))
    {
        revealContainerGroup->set_interactable(true);
        revealContainerGroup->set_blocksRaycasts(true);
    }
    if (IsLive(crewBurstImage))
        crewBurstImage->get_gameObject()->SetActive(claimedReward && claimedReward->type == Reward::Type::Crew);
    const Ref<ReravUveruv::CanvasGroup> burst = WheelBurstGroup(crewBurstImage);
    const ScriptRuntime::WeakRef<ZelboWheelPanel> weak(this);
    const auto call = [weak](void (ZelboWheelPanel::*member)()) {
        return [weak, member] {
            if (const Ref<ZelboWheelPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                (live.Get()->*member)();
        };
    };
    const std::shared_ptr<Tween::Sequence> reveal = Tween::Sequence::Create();
    // 1. Reset, at once.
    const std::shared_ptr<Tween::Sequence> reset = Tween::Sequence::Create();
    if (IsLive(revealCard))
        reset->Join(Tween::Tweens::Fade(revealCard, 0.0f, 0.0f));
    if (IsLive(revealRays))
        reset->Join(Tween::Tweens::Fade(revealRays, 0.0f, 0.0f));
    if (IsLive(revealGlow))
        reset->Join(Tween::Tweens::Fade(revealGlow, 0.0f, 0.0f));
    reveal->Append(reset);
    // 2. Open.
    const std::shared_ptr<Tween::Sequence> open = Tween::Sequence::Create();
    if (IsLive(revealContainerGroup))
        open->Append(Tween::Tweens::Fade(revealContainerGroup, 1.0f, kOpenFade));
    if (IsLive(revealCard))
        open->Join(Tween::Tweens::Fade(revealCard, 1.0f, kOpenFade));
    if (IsLive(revealSlider))
        open->Append(WheelSlide(revealSlider, 0.0f, kSlide));
    else
        open->AppendInterval(kSlide);
    if (IsLive(m_Applause))
        open->Join(WheelVolume(m_Applause, 0.0f, 0.0f));
    if (burst)
        open->Join(Tween::Tweens::Fade(burst, 1.0f, kBurstFade));
    open->SetEase(Tween::Ease::InOutSine);
    open->OnComplete(call(&ZelboWheelPanel::PlayApplauseRamp));
    reveal->Append(open);
    // 3. Spin, with 4. the glow alongside.
    const std::shared_ptr<Tween::Sequence> spin = Tween::Sequence::Create();
    if (IsLive(revealSpinner))
    {
        const auto turn = Tween::Tweens::Rotate(revealSpinner, Vector3(0.0f, 0.0f, kSpinTurns), kSpinTime);
        turn->SetEase(Tween::Ease::InCubic);
        spin->Append(turn);
    }
    else
        spin->AppendInterval(kSpinTime);
    if (IsLive(revealCard))
        spin->Join(Tween::Tweens::Scale(revealCard->get_transform(), Vector3(kCardScale, kCardScale, 1.0f), kCardPunch));
    if (IsLive(m_Applause))
        spin->Join(WheelVolume(m_Applause, kApplausePeak, kApplauseRise));
    reveal->Append(spin);
    const std::shared_ptr<Tween::Sequence> glow = Tween::Sequence::Create();
    glow->AppendInterval(kGlowDelay);
    if (IsLive(revealRays))
        glow->Append(Tween::Tweens::Fade(revealRays, 1.0f, kGlowFade));
    else
        glow->AppendInterval(kGlowFade);
    if (IsLive(revealGlow))
        glow->Join(Tween::Tweens::Fade(revealGlow, 1.0f, kGlowFade));
    glow->OnComplete(call(&ZelboWheelPanel::PlaySuccess));
    reveal->Join(glow);
    // 5. Settle; the prize shows at its end.
    const std::shared_ptr<Tween::Sequence> settle = Tween::Sequence::Create();
    if (IsLive(revealCard))
        settle->Append(Tween::Tweens::Fade(revealCard, kSettleAlpha, kSettleFade));
    if (IsLive(revealGlow))
        settle->Join(Tween::Tweens::Fade(revealGlow, 0.0f, 0.0f));
    if (IsLive(revealCard))
        settle->Join(Tween::Tweens::Scale(revealCard->get_transform(), Vector3::one(), kSettleScale));
    else
        settle->AppendInterval(kSettleScale);
    settle->OnComplete([weak] {
        const Ref<ZelboWheelPanel> panel = weak.Lock();
        if (!panel || !IsLiveObject(panel.Get()) || !panel->claimedReward)
            return;
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
            popup->ShowReward(panel->claimedReward, Vector3(0.5f, 0.5f, 0.5f), Vector3(0.5f, 0.5f, 0.5f), 1.0f, String(), false);
    });
    reveal->Append(settle);
    // 6. Close: a hold, then the overlay out with the slider; the rest joined after the hold.
    const std::shared_ptr<Tween::Sequence> close = Tween::Sequence::Create();
    close->AppendInterval(kCloseHold);
    if (IsLive(revealContainerGroup))
        close->Append(UIExtensions::DOVisible(revealContainerGroup, false, kCloseFade));
    else
        close->AppendInterval(kCloseFade);
    if (IsLive(revealSlider))
        close->Join(WheelSlide(revealSlider, kSliderOut, kSlide));
    close->SetEase(Tween::Ease::InOutSine);
    const float closeStart = float(reveal->Duration());
    reveal->Append(close);
    const float joined = closeStart + kCloseHold;
    if (IsLive(revealCard))
        reveal->Insert(joined, Tween::Tweens::Fade(revealCard, 0.0f, kCloseFade));
    if (IsLive(revealRays))
        reveal->Insert(joined, Tween::Tweens::Fade(revealRays, 0.0f, 0.0f));
    if (burst)
        reveal->Insert(joined, Tween::Tweens::Fade(burst, 0.0f, kBurstFade));
    if (IsLive(m_Applause))
        reveal->Insert(joined, WheelVolume(m_Applause, 0.0f, kApplauseFall));
    else
        reveal->Insert(joined, Tween::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, kApplauseFall));
    reveal->OnComplete(call(&ZelboWheelPanel::FinalizeSpin));
    revealSequence = reveal;
}

void ZelboWheelPanel::ExpediteAnimation()
{
    if (const std::shared_ptr<Tween::Sequence> running = revealSequence; running && running->IsActive())
        running->Kill(true);
}

void ZelboWheelPanel::FinalizeSpin()
{
    spinning = false;
    revealSequence = nullptr;
    FindClaimedRewardAndAnimateLabel();
}

Ref<ItemDisplay> ZelboWheelPanel::FindClaimedRewardAndAnimateLabel()
{
    // The tiles follow the wheel's drops in reverse. The spin's answer reads the captain's wheel
    // again, which may bring new drop records: their flags are compared, not the tiles' own rewards.
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ZelboWheel> current = captain && captain->zelboWheel ? captain->zelboWheel : wheel;
    const int32_t count = current ? current->DropCount() : 0;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const Ref<ItemDisplay> tile = tiles[i];
        if (!IsLive(tile))
            continue;
        const int32_t drop = count - 1 - int32_t(i);
        bool claimed = false;
        if (drop >= 0 && (*current->drops)[drop])
            claimed = (*current->drops)[drop]->claimed;
        else if (const Reward* shown = dynamic_cast<const Reward*>(tile->get_content().Get()))
            claimed = shown->claimed;
        if (tile->get_claimed() == claimed)
            continue;
        if (claimParticlePrefab)
            ReravUveruv::Object::Instantiate(claimParticlePrefab, tile->get_transform()->get_position(), ReravUveruv::Quaternion::identity());
        if (const Ref<ReravUveruv::CanvasGroup> group = WheelTileGroup(tile))
            group->set_alpha(kClaimedAlpha);
        tile->AnimateClaimed(kClaimMarkTime);
        return tile;
    }
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(WheelText::kNoWonTileLog).Get()));
    return nullptr;
}

void ZelboWheelPanel::PlaySuccess()
{
    if (IsLive(m_Success))
        m_Success->Play();
}

void ZelboWheelPanel::PlayApplauseRamp()
{
    if (IsLive(m_Applause))
        m_Applause->Play();
}

void RegisterZelboWheelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ZelboWheelPanel>("", "ZelboWheelPanel")
        .Field("featuredRow", &ZelboWheelPanel::featuredRow)
        .Field("otherRow", &ZelboWheelPanel::otherRow)
        .Field("featuredTilePrefab", &ZelboWheelPanel::featuredTilePrefab)
        .Field("otherTilePrefab", &ZelboWheelPanel::otherTilePrefab)
        .Field("backdropImage", &ZelboWheelPanel::backdropImage)
        .Field("crewBurstImage", &ZelboWheelPanel::crewBurstImage)
        .Field("featuredCrewImage", &ZelboWheelPanel::featuredCrewImage)
        .Field("featuredCrewName", &ZelboWheelPanel::featuredCrewName)
        .Field("revealContainerGroup", &ZelboWheelPanel::revealContainerGroup)
        .Field("revealGlow", &ZelboWheelPanel::revealGlow)
        .Field("revealSlider", &ZelboWheelPanel::revealSlider)
        .Field("revealCard", &ZelboWheelPanel::revealCard)
        .Field("revealSpinner", &ZelboWheelPanel::revealSpinner)
        .Field("revealRays", &ZelboWheelPanel::revealRays)
        .Field("claimParticlePrefab", &ZelboWheelPanel::claimParticlePrefab)
        .Field("spinButton", &ZelboWheelPanel::spinButton)
        .Field("closeButton", &ZelboWheelPanel::closeButton)
        .Field("exitToStoreButton", &ZelboWheelPanel::exitToStoreButton)
        .Field("skipButton", &ZelboWheelPanel::skipButton)
        .Field("topHudBar", &ZelboWheelPanel::topHudBar)
        .Field("timerText", &ZelboWheelPanel::timerText)
        .Field("spinGroup", &ZelboWheelPanel::spinGroup)
        .Field("noSpinGroup", &ZelboWheelPanel::noSpinGroup)
        .Method<&ZelboWheelPanel::Start>("Start")
        .Method<&ZelboWheelPanel::UpdateTimer>("UpdateTimer");
    image.Class<ZelboStorePrefab>("", "ZelboStorePrefab")
        .Field("watchVideoGroup", &ZelboStorePrefab::watchVideoGroup)
        .Field("watchVideoButton", &ZelboStorePrefab::watchVideoButton)
        .Method<&ZelboStorePrefab::OnTimer>("OnTimer")
        .Method<&ZelboStorePrefab::OnDestroy>("OnDestroy");
}
}
