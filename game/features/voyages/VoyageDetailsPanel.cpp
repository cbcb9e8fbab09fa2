#include "game/features/voyages/VoyageDetailsPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/map/Map.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/store/StorePanels.h"
#include "game/features/voyages/VoyageDilemmaPanel.h"
#include "game/features/voyages/VoyageScreenParts.h"
#include "game/features/voyages/VoyageService.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Time.h"

#include "Kits/Tween/Tween.h"

#include <algorithm>

namespace Game
{
namespace
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Screen = Protocol::VoyageScreen;
namespace Notice = Protocol::CaptainNotification;
using VoyageParts::Alive;
using VoyageParts::SetSlider;
using VoyageParts::SetText;
using VoyageParts::Show;
using VoyageParts::Unlisten;

ReravUveruv::Color Bytes(int r, int g, int b) { return ReravUveruv::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Calls the panel's member when the button is pressed, while the panel lives.
void Listen(const Ref<ReravUveruv::UI::Button>& button, VoyageDetailsPanel* panel, void (VoyageDetailsPanel::*handler)())
{
    VoyageParts::Listen(button, VoyageParts::Call(panel, handler));
}

void SetUILocked(bool locked) { UIMgr::SetUILocked(locked); }

float DilemmaProgress(const Voyage& voyage)
{
    return voyage.secondsBetweenDilemmas != 0 ? voyage.secondsSinceDilemma / float(voyage.secondsBetweenDilemmas) : 0.0f;
}

// The map's voyage button, when the map's overlay is registered.
void RefreshMapButton(bool andVoyage)
{
    if (const Ref<SectorMapUIPanel> map = UIMgr::get_Instance()->FindPanel<SectorMapUIPanel>(); map && Alive(map.Get()))
    {
        if (andVoyage)
            map->SetAndRefreshVoyageButton();
        else
            map->SetVoyageButton();
    }
}

} // namespace

const ReravUveruv::Color VoyageDetailsPanel::kRecallUnderWay = Bytes(97, 138, 182);
const ReravUveruv::Color VoyageDetailsPanel::kRecallArrived = Bytes(236, 165, 11);
const ReravUveruv::Color VoyageDetailsPanel::kTintUnderWay = Bytes(23, 46, 77);
const ReravUveruv::Color VoyageDetailsPanel::kTintFailed = Bytes(208, 68, 68);
const ReravUveruv::Color VoyageDetailsPanel::kTintRecalled = Bytes(71, 133, 60);

Ref<VoyageDetailsPanel> VoyageDetailsPanel::Find() { return UIMgr::get_Instance()->FindPanel<VoyageDetailsPanel>(); }

float VoyageDetailsPanel::PollSeconds() { return std::max(VoyageNarrativePlayback::LogRefreshSeconds(), kMinLogRefreshSeconds); }

bool VoyageDetailsPanel::SameVisit(uint32_t visit) const { return Alive(this) && get_Entered() && visit == m_Visit; }

// [SECTION] Lifecycle
void VoyageDetailsPanel::Start()
{
    if (m_Playback)
        return;
    Listen(CloseButton, this, &VoyageDetailsPanel::TempClose);
    m_Playback = VoyageNarrativePlayback::Create(Ref<ReravUveruv::ViroZizuvadez>(this));
    const WeakRef<VoyageDetailsPanel> weak(this);
    m_Playback->SetupUIForState = [weak] {
        if (const Ref<VoyageDetailsPanel> self = weak.Lock(); self && Alive(self.Get()))
            self->SetupUIForState();
    };
    m_Playback->OpenDilemma = [] { UIMgr::get_Instance()->GotoPanel<VoyageDilemmaPanel>(); };
    Show(ContentRoot, true);
}

void VoyageDetailsPanel::BindPlayback()
{
    VoyagePlaybackWidgets& w = m_Playback->widgets;
    w.logList = LogList;
    w.recallButton = Alive(RecallButton.Get()) ? RecallButton->get_gameObject() : nullptr;
    w.voyageInfo = VoyageInfo;
    w.hpText = HpText;
    w.hpBar = HpBar;
    w.dilemmaSlider = DilemmaSlider;
    w.countdownBar = CountdownBar;
    w.crewSlideA = CrewSlideA;
    w.crewSlideB = CrewSlideB;
    w.restFrameA = RestFrameA;
    w.restFrameB = RestFrameB;
    w.crewPortraitA = CrewPortraitA;
    w.crewPortraitB = CrewPortraitB;
    w.passOverlay = PassOverlay;
    w.shakeTarget = ShakeTarget;
    w.shipImage = Alive(ShipImage.Get()) ? ShipImage->get_transform() : nullptr;
    w.failEffectPrefab = FailEffectPrefab;
    w.slideInClip = SlideInClip;
    w.slideOutClip = SlideOutClip;
    w.rewardRow = RewardRow;
}

void VoyageDetailsPanel::OnEnter()
{
    ++m_Visit;
    Start(); // when entered before its first frame
    BindPlayback();
    Show(TopBar, true);
    Show(RestFrameA, true);
    Show(RestFrameB, true);
    Show(CrewSlideA, false);
    Show(CrewSlideB, false);
    CrewListPopulated = false;
    if (Alive(PassOverlay.Get()))
        PassOverlay->set_alpha(0);
    ShowLogGrp();

    m_Playback->CommandQueue().Start();
    SetSlider(CountdownBar, 0);

    Listen(InfoButton, this, &VoyageDetailsPanel::OpenInfo);
    Listen(RecallButton, this, &VoyageDetailsPanel::Recall);
    if (Alive(PurchaseButton.Get()))
        Listen(PurchaseButton->button, this, &VoyageDetailsPanel::Buy);

    const Ref<VoyageService> service = VoyageService::get_Instance();
    const Ref<Voyage> voyage = service->FindActive();
    if (voyage)
    {
        m_Playback->LastHp = voyage->hp;
        m_Playback->LastState = voyage->state;
        SetSlider(DilemmaSlider, DilemmaProgress(*voyage));
        m_NarrativeHandler = m_Playback->NarrativeHandler();
        service->add_NarrativeEvent(m_NarrativeHandler);
    }
    if (Alive(BackdropImage.Get()))
        BackdropImage->set_ImageRef(ImageRef::New(String(Screen::kBackgroundImage)));
    if (voyage && Alive(VoyageInfo.Get()))
        VoyageInfo->SetVoyageInfo(voyage);

    if (Alive(ShakeTarget.Get()))
    {
        m_Shake = Tween::Tweens::ShakePosition(ShakeTarget, ReravUveruv::Vector3(kShakeStrength, kShakeStrength, kShakeStrength), kShakeSeconds,
                                               kShakeVibrato, kShakeRandomness);
        m_Shake->SetLoops(-1).SetEase(Tween::Ease::OutElastic);
    }
    SetupUIForState();

    if (voyage)
        if (const Ref<Character> captain = Account::get_Captain())
            if (const Ref<Ship> ship = captain->FindShip(voyage->shipId); ship && Alive(ShipImage.Get()))
                ShipImage->set_ImageRef(ship->icon);

    SetUILocked(true);
    if (Alive(LogList.Get()))
        LogList->Clear();
    const WeakRef<VoyageDetailsPanel> weak(this);
    const uint32_t visit = m_Visit;
    service->GetNarrativeLog(NarrativeCallback::From([weak, visit](Ref<NarrativeEvents> events) {
        const Ref<VoyageDetailsPanel> self = weak.Lock();
        if (!self || !self->SameVisit(visit))
        {
            SetUILocked(false);
            return;
        }
        const Ref<Voyage> active = VoyageService::get_Instance()->FindActive();
        if (events)
        {
            self->ShowLog(events);
            if (active)
                self->UpdateHP(active->hp);
        }
        SetUILocked(false);
        if (!active)
            return;
        VoyageService::get_Instance()->StartLog(float(active->secondsTilNextEvent), PollSeconds());
        if (active->hp >= 1 && active->state == State::Started)
        {
            self->m_Playback->NextEventTimer = float(active->secondsTilNextEvent);
            self->m_Playback->QueueCountdown(true);
        }
        self->SetupUIForState();
    }));
    if (!voyage) // nothing was asked, so nothing will answer
        SetUILocked(false);

    m_Playback->RunReturnAction();
}

void VoyageDetailsPanel::ShowLog(const Ref<NarrativeEvents>& events)
{
    m_Playback->EntryLog = events;
    if (Alive(LogList.Get()))
        LogList->SetSourceAndCenterOn(std::make_shared<VoyageLogSource>(events), events->Count() - 1);
    if (events->Count() > 0)
        m_Playback->KickoffDilemma((*events)[events->Count() - 1], nullptr);
    if (Alive(RewardRow.Get()))
        if (const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive())
            RewardRow->Set(voyage->Rewards(), false, 0);
}

void VoyageDetailsPanel::OnExit()
{
    ++m_Visit; // answers of this visit find the panel left
    Unlisten(InfoButton);
    const Ref<VoyageService> service = VoyageService::get_Instance();
    service->StopLog();
    if (m_NarrativeHandler)
        service->remove_NarrativeEvent(m_NarrativeHandler);
    m_NarrativeHandler = NarrativeEventHandler();
    Show(TopBar, false);
    Unlisten(RecallButton);
    if (Alive(PurchaseButton.Get()))
        Unlisten(PurchaseButton->button);
    DestroyCrewCards();
    if (m_Shake)
        m_Shake->Kill();
    m_Shake = nullptr;
    if (m_Playback)
        m_Playback->Stop(); // the queue, every coroutine of the screen and the skill-check effects
}

void VoyageDetailsPanel::Update()
{
    const float frame = ReravUveruv::Time::get_deltaTime();
    if (m_Playback)
        m_Playback->NextEventTimer -= frame;
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage)
        return;
    if (voyage->state == State::Started)
        voyage->duration += frame;
    SetText(DurationText, Timestamp::FormatSecondsFromNow(voyage->duration));
    if (voyage->state == State::Recalled)
    {
        if (voyage->recallTimeLeft > 0)
            voyage->recallTimeLeft = std::max(voyage->recallTimeLeft - frame, 0.0f);
        else if (Alive(RecallButtonLabel.Get()) && RecallButtonLabel->get_text() != LanguageManager::Get(String(Screen::kArrivedKey)))
            SetupUIForState();
        SetText(RecallTimerText, Timestamp::FormatSecondsFromNow(voyage->recallTimeLeft));
    }
    if (voyage->state == State::Started)
        voyage->secondsSinceDilemma += frame;
    SetSlider(DilemmaSlider, DilemmaProgress(*voyage));
}

void VoyageDetailsPanel::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
    RefreshMapButton(true);
}

// [SECTION] Layout
void VoyageDetailsPanel::SetupUIForState()
{
    Show(ReturningGroup, false);
    Show(FailedGroup, false);
    Show(PurchaseButton, false);
    Show(RecallButton, false);
    Show(CountdownBar, false);
    Show(DilemmaSlider, false);
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage)
        return;
    const auto tint = [this](const ReravUveruv::Color& color) {
        if (Alive(StateTint.Get()))
            StateTint->set_color(color);
    };
    const auto recallImage = [this](const ReravUveruv::Color& color) {
        if (Alive(RecallButtonImage.Get()))
            RecallButtonImage->set_color(color);
    };
    const auto purchase = [this](const char* key, const Ref<Cost>& cost) {
        Show(PurchaseButton, true);
        if (Alive(PurchaseButton.Get()))
            PurchaseButton->Set(LanguageManager::Get(String(key)), cost);
    };
    switch (voyage->state)
    {
    case State::Started:
        Show(RecallButton, true);
        Show(CountdownBar, true);
        Show(DilemmaSlider, true);
        SetText(RecallButtonLabel, LanguageManager::Get(String(Screen::kUnderWayKey)));
        recallImage(kRecallUnderWay);
        tint(kTintUnderWay);
        break;
    case State::Failed:
        Show(RecallButton, true);
        Show(FailedGroup, true);
        purchase(Screen::kReviveKey, voyage->reviveCost);
        SetText(RecallButtonLabel, LanguageManager::Get(String(Screen::kFailedKey)));
        tint(kTintFailed);
        break;
    case State::Recalled:
        if (voyage->recallTimeLeft > 0)
        {
            Show(ReturningGroup, true);
            purchase(Screen::kSpeedupKey, voyage->speedupCost);
        }
        else
        {
            Show(RecallButton, true);
            SetText(RecallButtonLabel, LanguageManager::Get(String(Screen::kArrivedKey)));
            recallImage(kRecallArrived);
        }
        tint(kTintRecalled);
        break;
    default:
        break;
    }
}

// [SECTION] Buttons
void VoyageDetailsPanel::TempClose()
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage || voyage->firstLeave)
    {
        UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
        RefreshMapButton(false);
        return;
    }
    const int32_t voyageId = voyage->id;
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Screen::kFirstLeaveTitleKey))
        ->TMessage(String(Screen::kFirstLeaveMessageKey))
        ->OnConfirm(Action::From([voyageId] {
            UIMgr::get_Instance()->ClosePanel<VoyageDetailsPanel>();
            RefreshMapButton(false);
            VoyageMessages::UpdateFirstLeave(voyageId);
        }))
        ->Show();
}

void VoyageDetailsPanel::OpenInfo()
{
    // The info screen's class lies with the voyage widgets; it is reached by its registered name.
    if (const Ref<UIPanel> info = UIMgr::get_Instance()->FindPanelByName(Screen::kInfoPanelClass))
        UIMgr::get_Instance()->GotoPanel(info->GetScriptingClass());
}

void VoyageDetailsPanel::ShowLogGrp()
{
    Show(StatusTab, false);
    if (Alive(LogTab.Get()))
        LogTab->set_alpha(1);
    Unlisten(TabButton);
    Listen(TabButton, this, &VoyageDetailsPanel::ShowStatusGrp);
    SetText(TabButtonLabel, LanguageManager::Get(String(Screen::kLogTabKey)));
}

void VoyageDetailsPanel::ShowStatusGrp()
{
    Show(StatusTab, true);
    if (Alive(LogTab.Get()))
        LogTab->set_alpha(0);
    Unlisten(TabButton);
    Listen(TabButton, this, &VoyageDetailsPanel::ShowLogGrp);
    SetText(TabButtonLabel, LanguageManager::Get(String(Screen::kStatusTabKey)));
    if (!CrewListPopulated)
    {
        CrewListPopulated = true;
        PopulateCrewList();
    }
}

void VoyageDetailsPanel::DestroyCrewCards()
{
    if (m_CrewCards)
        for (int32_t i = 0; i < m_CrewCards->Count(); ++i)
            if (const Ref<CrewCard>& card = (*m_CrewCards)[i]; Alive(card.Get()))
                ReravUveruv::Object::Destroy(card->get_gameObject());
    m_CrewCards = nullptr;
}

void VoyageDetailsPanel::PopulateCrewList()
{
    DestroyCrewCards();
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage || !voyage->crewSlots || !Alive(CrewList.Get()) || !Alive(CrewCardPrefab.Get()))
        return;
    m_CrewCards = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewCard>>>();
    for (int32_t i = 0; i < voyage->crewSlots->Count(); ++i)
    {
        const Ref<VoyageCrewSlot>& slot = (*voyage->crewSlots)[i];
        const Ref<CrewCard> card = ReravUveruv::Object::Instantiate<CrewCard>(CrewCardPrefab);
        if (!card)
            continue;
        card->get_gameObject()->SetActive(true);
        card->get_transform()->SetParent(CrewList, false);
        TransformExtensions::Reset(card->get_transform());
        m_CrewCards->Add(card);
        const Ref<OwnedCrew> crew = slot ? slot->seatedCrew : nullptr;
        if (!crew)
            continue;
        card->set_crew(crew);
        if (Alive(card->button.Get()))
        {
            const WeakRef<OwnedCrew> weak(crew);
            card->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<OwnedCrew> shown = weak.Lock())
                    ItemInfoPopup::ShowCrew(Ref<Crew>(shown));
            }));
        }
    }
}

void VoyageDetailsPanel::OpenSummary() { UIMgr::get_Instance()->GotoPanel<VoyageSummaryPanel>(); }

SuccessCallback VoyageDetailsPanel::SummaryOnSuccess(WeakRef<VoyageDetailsPanel> weak, bool cancelNotifications)
{
    return SuccessCallback::From([weak, cancelNotifications](bool ok) {
        const Ref<VoyageDetailsPanel> self = weak.Lock();
        if (!ok || !self || !Alive(self.Get()))
            return;
        self->OpenSummary();
        if (cancelNotifications)
            self->CancelVoyageNotifications(true);
    });
}

void VoyageDetailsPanel::CancelVoyageNotifications(bool recalledToo)
{
    Notification::RemoveScheduledLocalNotification(String(Notice::kVoyageDilemmaFamily));
    Notification::RemoveScheduledLocalNotification(String(Notice::kVoyageDyingFamily));
    if (recalledToo)
        Notification::RemoveScheduledLocalNotification(String(Notice::kVoyageRecalledFamily));
}

void VoyageDetailsPanel::Recall()
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage)
        return;
    switch (voyage->state)
    {
    case State::Started:
        ShowRecallConfirmationPopup(voyage);
        break;
    case State::Failed:
        ShowAbandonConfirmationPopup(voyage);
        break;
    case State::Recalled:
        if (voyage->recallTimeLeft <= 0)
        {
            VoyageService::get_Instance()->Complete(voyage->id, SummaryOnSuccess(WeakRef<VoyageDetailsPanel>(this), false));
        }
        break;
    default:
        break;
    }
}

void VoyageDetailsPanel::ShowRecallConfirmationPopup(const Ref<Voyage>& voyage)
{
    const WeakRef<VoyageDetailsPanel> weak(this);
    const int32_t voyageId = voyage->id;
    ConfirmationPopupPanel::Build()
        ->Title(String(Screen::kRecallTitle))
        ->TMessage(String(Screen::kRecallMessageKey))
        ->OnConfirm(Action::From([weak, voyageId] {
            VoyageService::get_Instance()->Recall(voyageId, SuccessCallback::From([weak](bool ok) {
                const Ref<VoyageDetailsPanel> self = weak.Lock();
                if (!ok || !self || !Alive(self.Get()))
                    return;
                self->m_Playback->NextEventTimer = 0;
                self->m_Playback->CommandQueue().Clear();
                if (const Ref<Voyage> active = VoyageService::get_Instance()->FindActive())
                    self->m_Playback->OnStateChanged(active);
                Character::UpdateVoyageRecalledNotification();
                self->CancelVoyageNotifications(false);
            }));
        }))
        ->Show();
}

void VoyageDetailsPanel::ShowAbandonConfirmationPopup(const Ref<Voyage>& voyage)
{
    const WeakRef<VoyageDetailsPanel> weak(this);
    const int32_t voyageId = voyage->id;
    ConfirmationPopupPanel::Build()
        ->Title(String(Screen::kAbandonTitle))
        ->TMessage(String(Screen::kAbandonMessageKey))
        ->OnConfirm(Action::From([weak, voyageId] {
            VoyageService::get_Instance()->Abandon(voyageId, SummaryOnSuccess(weak, true));
        }))
        ->Show();
}

void VoyageDetailsPanel::Buy()
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (Alive(PurchaseButton.Get()))
        PurchaseButton->set_enabled(false);
    if (!voyage)
        return;
    if (voyage->state == State::Recalled)
        RefreshThenPurchase(voyage, false);
    else if (voyage->state == State::Failed)
        RefreshThenPurchase(voyage, true);
}

void VoyageDetailsPanel::RefreshThenPurchase(const Ref<Voyage>& voyage, bool revive)
{
    SetUILocked(true);
    const WeakRef<VoyageDetailsPanel> weak(this);
    VoyageService::get_Instance()->RefreshOnce(voyage->id, SuccessCallback::From([weak, revive](bool ok) {
        const Ref<VoyageDetailsPanel> self = weak.Lock();
        const bool alive = self && Alive(self.Get());
        const Ref<Voyage> refreshed = VoyageService::get_Instance()->FindActive();
        if (ok && alive && refreshed)
        {
            if (Alive(self->PurchaseButton.Get()))
                self->PurchaseButton->Set(LanguageManager::Get(String(revive ? Screen::kReviveKey : Screen::kSpeedupKey)),
                                          revive ? refreshed->reviveCost : refreshed->speedupCost);
            if (revive)
            {
                self->ShowRevivePurchasePopup(refreshed);
                Character::UpdateVoyageDilemmaNotification();
                Character::UpdateVoyageDyingNotification();
            }
            else
                self->ShowSpeedupPurchasePopup(refreshed);
        }
        if (alive && Alive(self->PurchaseButton.Get()))
            self->PurchaseButton->set_enabled(true);
        SetUILocked(false);
    }));
}

void VoyageDetailsPanel::ShowSpeedupPurchasePopup(const Ref<Voyage>& voyage)
{
    const WeakRef<VoyageDetailsPanel> weak(this);
    const int32_t voyageId = voyage->id;
    PurchasePopupPanel::Build()
        .Message(LanguageManager::Get(String(Screen::kSpeedupMessageKey)))
        .Cost(voyage->speedupCost)
        .OnCompletion([weak, voyageId] {
            VoyageService::get_Instance()->SpeedUp(voyageId, SummaryOnSuccess(weak, true));
        })
        .Show();
}

void VoyageDetailsPanel::ShowRevivePurchasePopup(const Ref<Voyage>& voyage)
{
    const WeakRef<VoyageDetailsPanel> weak(this);
    const int32_t voyageId = voyage->id;
    PurchasePopupPanel::Build()
        .Message(LanguageManager::Get(String(Screen::kReviveMessageKey)))
        .Cost(voyage->reviveCost)
        .OnCompletion([weak, voyageId] {
            VoyageService::get_Instance()->Revive(voyageId, SuccessCallback::From([weak](bool ok) {
                const Ref<VoyageDetailsPanel> self = weak.Lock();
                const Ref<Voyage> revived = VoyageService::get_Instance()->FindActive();
                if (!ok || !self || !Alive(self.Get()) || !revived)
                    return;
                self->m_Playback->LastHp = revived->hp;
                self->UpdateHP(revived->hp);
                self->m_Playback->OnStateChanged(revived);
                const uint32_t visit = self->m_Visit;
                VoyageService::get_Instance()->GetNarrativeLog(NarrativeCallback::From([weak, visit](Ref<NarrativeEvents> events) {
                    const Ref<VoyageDetailsPanel> again = weak.Lock();
                    if (!again || !again->SameVisit(visit))
                    {
                        SetUILocked(false);
                        return;
                    }
                    if (events)
                        again->ShowLog(events);
                    SetUILocked(false);
                    const Ref<Voyage> active = VoyageService::get_Instance()->FindActive();
                    if (!active)
                        return;
                    VoyageService::get_Instance()->StartLog(float(active->secondsTilNextEvent), PollSeconds());
                    if (active->hp >= 1)
                    {
                        again->m_Playback->NextEventTimer = VoyageNarrativePlayback::LogRefreshSeconds();
                        again->m_Playback->QueueCountdown(false);
                    }
                }));
            }));
        })
        .Show();
}

void VoyageDetailsPanel::UpdateHP(int32_t hp)
{
    if (m_Playback)
        m_Playback->UpdateHP(hp);
}

void RegisterVoyageDetailsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageDetailsPanel>("", "VoyageDetailsPanel")
        .Field("LogList", &VoyageDetailsPanel::LogList)
        .Field("TopBar", &VoyageDetailsPanel::TopBar)
        .Field("CloseButton", &VoyageDetailsPanel::CloseButton)
        .Field("InfoButton", &VoyageDetailsPanel::InfoButton)
        .Field("TabButton", &VoyageDetailsPanel::TabButton)
        .Field("RecallButton", &VoyageDetailsPanel::RecallButton)
        .Field("TabButtonLabel", &VoyageDetailsPanel::TabButtonLabel)
        .Field("RecallButtonImage", &VoyageDetailsPanel::RecallButtonImage)
        .Field("RecallButtonLabel", &VoyageDetailsPanel::RecallButtonLabel)
        .Field("PurchaseButton", &VoyageDetailsPanel::PurchaseButton)
        .Field("RewardRow", &VoyageDetailsPanel::RewardRow)
        .Field("VoyageInfo", &VoyageDetailsPanel::VoyageInfo)
        .Field("LogTab", &VoyageDetailsPanel::LogTab)
        .Field("StatusTab", &VoyageDetailsPanel::StatusTab)
        .Field("CrewList", &VoyageDetailsPanel::CrewList)
        .Field("CrewCardPrefab", &VoyageDetailsPanel::CrewCardPrefab)
        .Field("ReturningGroup", &VoyageDetailsPanel::ReturningGroup)
        .Field("FailedGroup", &VoyageDetailsPanel::FailedGroup)
        .Field("RecallTimerText", &VoyageDetailsPanel::RecallTimerText)
        .Field("DurationText", &VoyageDetailsPanel::DurationText)
        .Field("HpText", &VoyageDetailsPanel::HpText)
        .Field("HpBar", &VoyageDetailsPanel::HpBar)
        .Field("DilemmaSlider", &VoyageDetailsPanel::DilemmaSlider)
        .Field("CountdownBar", &VoyageDetailsPanel::CountdownBar)
        .Field("StateTint", &VoyageDetailsPanel::StateTint)
        .Field("ShipImage", &VoyageDetailsPanel::ShipImage)
        .Field("BackdropImage", &VoyageDetailsPanel::BackdropImage)
        .Field("CrewSlideA", &VoyageDetailsPanel::CrewSlideA)
        .Field("CrewSlideB", &VoyageDetailsPanel::CrewSlideB)
        .Field("RestFrameA", &VoyageDetailsPanel::RestFrameA)
        .Field("RestFrameB", &VoyageDetailsPanel::RestFrameB)
        .Field("CrewPortraitA", &VoyageDetailsPanel::CrewPortraitA)
        .Field("CrewPortraitB", &VoyageDetailsPanel::CrewPortraitB)
        .Field("PassOverlay", &VoyageDetailsPanel::PassOverlay)
        .Field("ShakeTarget", &VoyageDetailsPanel::ShakeTarget)
        .Field("FailEffectPrefab", &VoyageDetailsPanel::FailEffectPrefab)
        .Field("SlideInClip", &VoyageDetailsPanel::SlideInClip)
        .Field("SlideOutClip", &VoyageDetailsPanel::SlideOutClip)
        .Field("ContentRoot", &VoyageDetailsPanel::ContentRoot)
        .Messages();
}
}
