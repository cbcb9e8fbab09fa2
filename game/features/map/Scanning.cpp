#include "game/features/map/Scanning.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreTypes.h"
#include "game/platform/CustomEvent.h"
#include "game/platform/VideoAds.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
namespace Key = Protocol::ScanMember;
namespace Req = Protocol::ScanRequest;
namespace Texts = Protocol::ScanText;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Rewards of this kind found by a scan are reported to analytics.
constexpr Reward::Type kReportedKind = Reward::Type::Crew;

String Localised(const char* key) { return LanguageManager::Get(String(key)); }

void Post(const char* path, int32_t disputeId, ScanMessages::Callback onSuccess, ScanMessages::Callback onError)
{
    const Ref<NetMsgBuilder> builder = NetMsg::Post(String(path));
    builder->Param(String(Req::kDisputeParam), disputeId);
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

ScanMessages::Callback ResultsCallback()
{
    return ScanMessages::Callback::From([](Ref<NetMsgResponse> response) { ScanButtonPanel::OnScanResults(response); });
}

ScanMessages::Callback ErrorCallback()
{
    return ErrorPanel::StandardErrorUnlockCallback();
}

void LockUI(bool locked)
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->set_IsUILocked(locked);
}

Ref<VideoAds> ScanChannel() { return VideoAds::Scan(); }
}

// [SECTION] Records and requests

void Scan::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::MissionMember::kName, name);
    stream.Serialize(Protocol::MissionMember::kDescription, description);
    stream.Serialize(Key::kQuestId, questId);
    stream.Serialize(Key::kMissionId, missionId);
    stream.Serialize(Key::kDetail, detail);
}

void ScanResults::Serialize(IStreamSerializer& stream)
{
    EphemeralResponse::Serialize(stream);
    stream.Serialize(Key::kScan, scan);
}

ScanResults::Outcome ScanResults::GetOutcome() const
{
    if (!scan)
        return Outcome::NothingFound;
    if (scan->questId > 0)
        return Outcome::Quest;
    if (scan->missionId < 1)
        return Outcome::RewardsOnly;
    return Outcome::Mission;
}

Ref<Quest> QuestForScan(const ScanResults& results)
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || !results.scan)
        return nullptr;
    switch (results.GetOutcome())
    {
    case ScanResults::Outcome::Quest:
        return captain->GetQuestForId(results.scan->questId);
    case ScanResults::Outcome::Mission:
        if (const Ref<Mission> mission = captain->GetMissionById(results.scan->missionId))
            return mission->currentQuest;
        return nullptr;
    default:
        return nullptr;
    }
}

void ScanMessages::DoScan(int32_t disputeId, Callback onSuccess, Callback onError) { Post(Req::kScanPath, disputeId, std::move(onSuccess), std::move(onError)); }

void ScanMessages::DoPremiumScan(int32_t disputeId, Callback onSuccess, Callback onError)
{
    Post(Req::kPremiumScanPath, disputeId, std::move(onSuccess), std::move(onError));
}

void ScanMessages::DoScanWithAd(int32_t disputeId, Callback onSuccess, Callback onError)
{
    Post(Req::kScanWithAdPath, disputeId, std::move(onSuccess), std::move(onError));
}

// [SECTION] Button group

bool ScanButtonPanel::ScanCoolingDown()
{
    const Ref<Character> captain = Account::get_Captain();
    return captain && captain->scanCooldown.get_IsIncomplete();
}

int32_t ScanButtonPanel::SpeedUpCost()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!captain || !config || !config->scan)
        return 0;
    return config->scan->PredictSpeedupCost(captain->scanCooldown.get_SecondsFromNow());
}

int32_t ScanButtonPanel::ScanSpeedupLimit()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    int32_t limit = -1;
    if (config && config->vip && config->vip->values)
        VipValues::FetchCurrent(config->vip->values->scanSpeedupLimit(), limit);
    return limit;
}

void ScanButtonPanel::UpdateScanVideoButton()
{
    const Ref<AdContext> context = AdContext::get_Default();
    const bool active = context && context->IsActive(ScanChannel());
    if (videoButton)
        videoButton->get_gameObject()->SetActive(active);
    if (videoExtra)
        videoExtra->SetActive(active);
}

void ScanButtonPanel::OnAdChanged(Ref<VideoAds>, bool) { UpdateScanVideoButton(); }

void ScanButtonPanel::Start()
{
    UpdateScanVideoButton();
    if (videoButton)
        videoButton->SetManual(Localised(Texts::kScanLabelKey), Localised(Texts::kVideoTextKey), ImageRef::New(String(Texts::kVideoIcon)));
    if (const Ref<AdContext> context = AdContext::get_Default())
    {
        context->Subscribe(ScanChannel(), AdContext::AdSubscriber::Bind<&ScanButtonPanel::OnAdChanged>(Ref<ScanButtonPanel>(this)));
        m_Subscribed = true;
    }
    const ScriptRuntime::WeakRef<ScanButtonPanel> weak(this);
    if (scanButton && scanButton->button)
        scanButton->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ScanButtonPanel> self = weak.Lock())
                self->OnScanClick();
        }));
    if (videoButton && videoButton->button)
        videoButton->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] { OnWatchVideo(); }));
}

void ScanButtonPanel::OnDestroy()
{
    if (m_Subscribed)
        if (const Ref<AdContext> context = AdContext::get_Default())
            context->Unsubscribe(ScanChannel(), AdContext::AdSubscriber::Bind<&ScanButtonPanel::OnAdChanged>(Ref<ScanButtonPanel>(this)));
    m_Subscribed = false;
}

void ScanButtonPanel::OnEnable()
{
    UpdateScanButton();
    if (const Ref<Character> captain = Account::get_Captain())
        captain->add_ScanDataUpdated(Delegate<void()>::Bind<&ScanButtonPanel::UpdateScanButton>(Ref<ScanButtonPanel>(this)));
}

void ScanButtonPanel::OnDisable()
{
    if (const Ref<Character> captain = Account::get_Captain())
        captain->remove_ScanDataUpdated(Delegate<void()>::Bind<&ScanButtonPanel::UpdateScanButton>(Ref<ScanButtonPanel>(this)));
    coolingDown = false;
}

void ScanButtonPanel::UpdateScanButton()
{
    int32_t badge = 0;
    if (ScanCoolingDown())
    {
        if (scanButton)
            scanButton->SetManual(Localised(Texts::kSpeedUpLabelKey), scanButton->ShownPrices().second, nullptr);
        UpdateScanTime();
        coolingDown = true;
    }
    else
    {
        if (scanButton)
            scanButton->Set(Localised(Texts::kScanLabelKey), nullptr);
        badge = 1;
    }
    if (notificationIcon)
        notificationIcon->SetCount(badge);
}

void ScanButtonPanel::UpdateScanTime()
{
    const Ref<Character> captain = Account::get_Captain();
    if (scanButton && captain)
        scanButton->SetManual(Localised(Texts::kSpeedUpLabelKey), captain->scanCooldown.FormatSecondsFromNow(), nullptr);
}

void ScanButtonPanel::Update()
{
    if (!coolingDown)
        return;
    refreshTimer += ReravUveruv::Time::get_deltaTime();
    if (refreshTimer <= kRefreshSeconds)
        return;
    refreshTimer = 0.0f;
    if (ScanCoolingDown())
        UpdateScanTime();
    else
    {
        UpdateScanButton();
        coolingDown = false;
    }
}

void ScanButtonPanel::OnScanClick()
{
    const bool premium = ScanCoolingDown();
    Ref<Cost> price;
    if (premium)
    {
        price = ScriptRuntime::New<Cost>();
        price->amount = SpeedUpCost();
        price->currency = int32_t(Currency::Veltrium);
    }
    const int32_t limit = ScanSpeedupLimit();
    const Ref<Character> captain = Account::get_Captain();
    const int32_t used = captain ? captain->scanSpeedupsToday : 0;
    if (premium && limit >= 0 && used >= limit)
    {
        PurchasePopupPanel::Build().Message(LanguageManager::Get(String(Texts::kLimitReachedKey), limit)).VipLimitHit().Show();
        return;
    }
    const String limitLine = limit >= 0 ? LanguageManager::Get(String(Texts::kLimitFormatKey), used, limit) : String("");
    const ScriptRuntime::WeakRef<ScanButtonPanel> weak(this);
    PurchasePopupPanel::Build()
        .Message(Localised(Texts::kConfirmKey))
        .LimitText(limitLine)
        .Cost(price)
        .OnCompletion([weak, premium] {
            if (const Ref<ScanButtonPanel> self = weak.Lock())
                self->SendScan(premium);
        })
        .Show();
}

void ScanButtonPanel::SendScan(bool premium)
{
    if (premium)
        ScanMessages::DoPremiumScan(disputeId, ResultsCallback(), ErrorCallback());
    else
        ScanMessages::DoScan(disputeId, ResultsCallback(), ErrorCallback());
    // The listener may close the box this panel is part of.
    const Delegate<void()> sent = onScanSent;
    if (sent)
        sent();
}

void ScanButtonPanel::OnWatchVideo()
{
    const Ref<AdContext> context = AdContext::get_Default();
    if (!context)
        return;
    // Locked before the video starts: a video that ends at once unlocks through its result.
    LockUI(true);
    if (!context->TryWatch(ScanChannel(), AdContext::Done::From([](bool watched) { HandleVideoResult(watched); })))
        LockUI(false);
}

void ScanButtonPanel::HandleVideoResult(bool watched)
{
    if (watched)
        ScanMessages::DoScanWithAd(0, ResultsCallback(), ErrorCallback());
    else
        LockUI(false);
}

void ScanButtonPanel::OnScanResults(Ref<NetMsgResponse> response)
{
    LockUI(false);
    const Ref<ScanResults> results = ScriptRuntime::New<ScanResults>();
    if (response)
        response->DeserializeInto(results.Get());
    if (!results->scan)
    {
        ConfirmationPopupPanel::Build()
            ->Title(Localised(Texts::kNothingTitleKey))
            ->Message(Localised(Texts::kNothingMessageKey))
            ->UseBigConfirm(true)
            ->Show();
        return;
    }
    if (SpaceShip::get_exists())
        if (const Ref<SpaceShipModel> model = SpaceShip::get_instance()->get_model())
            model->PlayScanFX();
    if (results->GetOutcome() == ScanResults::Outcome::RewardsOnly)
    {
        const Ref<AdContext> context = AdContext::get_Default();
        const bool video = context && context->TryReserve(ScanChannel());
        const Ref<Reward::List> loot = results->rewards ? results->rewards->loot : nullptr;
        if (const Ref<ConfirmationScanningPopupPanel> popup = UIMgr::get_Instance()->FindPanel<ConfirmationScanningPopupPanel>())
            popup->Show(loot, video, Action::From([] { OnWatchVideo(); }));
        if (loot)
            for (int32_t i = 0; i < loot->Count(); ++i)
            {
                const Ref<Reward>& reward = (*loot)[i];
                if (reward && reward->type == kReportedKind)
                    CustomEvent(String(Texts::kEventName)).Category(String(Texts::kEventCategory)).Value(reward->name).Send();
            }
        return;
    }
    const Ref<ConfirmContext> context = ScriptRuntime::New<ConfirmContext>();
    if (const Ref<Character> captain = Account::get_Captain())
        if (const Ref<OwnedCrew> narrator = captain->FindCrewWithHighestSkill(Skill::Negotiation))
        {
            context->portrait = narrator->portrait;
            context->narrator = narrator->name;
        }
    context->text = results->scan->description;
    context->confirmText = LanguageManager::Get(String(Texts::kEngageKey));
    // Looked up on confirming: a quest or mission the character does not hold (or no longer holds)
    // leaves nothing to travel to.
    context->onConfirm = Delegate<void()>::From([results] {
        if (const Ref<Quest> quest = QuestForScan(*results))
            quest->TravelAndResumeNoConfirm();
    });
    MissionResponsePanel::ShowConfirm(context);
}

void RegisterScanningClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Scan>("", "Scan");
    image.Class<ScanResults>("", "ScanResults");
    image.Class<ScanButtonPanel>("", "ScanButtonPanel")
        .Method<&ScanButtonPanel::Start>("Start")
        .Method<&ScanButtonPanel::OnEnable>("OnEnable")
        .Method<&ScanButtonPanel::OnDisable>("OnDisable")
        .Method<&ScanButtonPanel::OnDestroy>("OnDestroy")
        .Method<&ScanButtonPanel::Update>("Update")
        .Method<&ScanButtonPanel::UpdateScanButton>("UpdateScanButton")
        .Method<&ScanButtonPanel::OnAdChanged>("OnAdChanged");
}
}
