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

#include "Platform/Tween/Tween.h"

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

void SetUILocked(bool locked) { UIMgr::get_Instance()->set_IsUILocked(locked); }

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

// The log list's rows: each cell's first text shows its entry's text.
class EntryLogSource final : public IListSource
{
public:
    explicit EntryLogSource(Ref<NarrativeEvents> events) : m_Events(std::move(events)) {}
    int32_t get_Count() override { return m_Events ? m_Events->Count() : 0; }
    void SetItem(Ref<GameObject> cell, int32_t index) override
    {
        if (!Alive(cell.Get()) || !m_Events || index < 0 || index >= m_Events->Count())
            return;
        const Ref<NarrativeEvent>& entry = (*m_Events)[index];
        if (const Ref<ReravUveruv::UI::Text> text = cell->GetComponentInChildren<ReravUveruv::UI::Text>(); text && entry)
            text->set_text(entry->text);
    }

private:
    Ref<NarrativeEvents> m_Events;
};

// One step of the panel's queue; each holds the panel weakly and ends when the panel is gone.
class PanelCommand : public UICommand
{
public:
    explicit PanelCommand(VoyageDetailsPanel* panel) : m_Panel(panel) {}

protected:
    Ref<VoyageDetailsPanel> Panel() const
    {
        const Ref<VoyageDetailsPanel> panel = m_Panel.Lock();
        return panel && Alive(panel.Get()) ? panel : nullptr;
    }
    WeakRef<VoyageDetailsPanel> m_Panel;
};

class SetupUIForStateCommand final : public PanelCommand
{
public:
    using PanelCommand::PanelCommand;
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Execute() override
    {
        if (const Ref<VoyageDetailsPanel> panel = Panel())
            panel->SetupUIForState();
        co_yield nullptr;
    }
};

class UpdateHPCommand final : public PanelCommand
{
public:
    UpdateHPCommand(VoyageDetailsPanel* panel, int32_t hp) : PanelCommand(panel), m_Hp(hp) {}
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Execute() override
    {
        if (const Ref<VoyageDetailsPanel> panel = Panel())
            panel->UpdateHP(m_Hp);
        co_yield nullptr;
    }

private:
    int32_t m_Hp;
};

class CountdownCommand final : public PanelCommand
{
public:
    CountdownCommand(VoyageDetailsPanel* panel, bool useConfiguredTotal) : PanelCommand(panel), m_Configured(useConfiguredTotal) {}
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Execute() override
    {
        Ref<VoyageDetailsPanel> panel = Panel();
        if (!panel)
            co_return;
        Show(panel->CountdownBar, true);
        const float total = m_Configured ? VoyageDetailsPanel::LogRefreshSeconds() : panel->NextEventTimer;
        while (panel->NextEventTimer > 0)
        {
            SetSlider(panel->CountdownBar, total > 0 ? panel->NextEventTimer / total : 0.0f);
            panel = nullptr;
            co_yield nullptr;
            if (!(panel = Panel()))
                co_return;
        }
        Show(panel->CountdownBar, false);
    }

private:
    bool m_Configured;
};

// Arms the return from the dilemma screen with the batch's updates, then goes there.
class OpenDilemmaCommand final : public PanelCommand
{
public:
    OpenDilemmaCommand(VoyageDetailsPanel* panel, Ref<Voyage> voyage, Ref<NarrativeLog> log)
        : PanelCommand(panel), m_Voyage(std::move(voyage)), m_Log(std::move(log))
    {
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Execute() override
    {
        if (const Ref<VoyageDetailsPanel> panel = Panel())
        {
            const WeakRef<VoyageDetailsPanel> weak = m_Panel;
            const Ref<Voyage> voyage = m_Voyage;
            const Ref<NarrativeLog> log = m_Log;
            panel->ReturnAction = ScriptRuntime::Delegate<void()>::From([weak, voyage, log] {
                if (const Ref<VoyageDetailsPanel> self = weak.Lock(); self && Alive(self.Get()))
                    self->UpdateVoyageForEvents(voyage, log);
            });
            UIMgr::get_Instance()->GotoPanel<VoyageDilemmaPanel>();
        }
        co_yield nullptr;
    }

private:
    Ref<Voyage> m_Voyage;
    Ref<NarrativeLog> m_Log;
};
} // namespace

const ReravUveruv::Color VoyageDetailsPanel::kRecallUnderWay = Bytes(97, 138, 182);
const ReravUveruv::Color VoyageDetailsPanel::kRecallArrived = Bytes(236, 165, 11);
const ReravUveruv::Color VoyageDetailsPanel::kTintUnderWay = Bytes(23, 46, 77);
const ReravUveruv::Color VoyageDetailsPanel::kTintFailed = Bytes(208, 68, 68);
const ReravUveruv::Color VoyageDetailsPanel::kTintRecalled = Bytes(71, 133, 60);

Ref<NarrativeEvent>& VoyageDetailsPanel::TypingEvent()
{
    static Ref<NarrativeEvent> typing;
    return typing;
}

Ref<VoyageDetailsPanel> VoyageDetailsPanel::Find() { return UIMgr::get_Instance()->FindPanel<VoyageDetailsPanel>(); }

float VoyageDetailsPanel::LogRefreshSeconds()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return std::max(config ? config->voyageLogRefreshSeconds : 0.0f, kMinLogRefreshSeconds);
}

bool VoyageDetailsPanel::SameVisit(uint32_t visit) const { return Alive(this) && get_Entered() && visit == m_Visit; }

// [SECTION] Lifecycle
void VoyageDetailsPanel::Start()
{
    Listen(CloseButton, this, &VoyageDetailsPanel::TempClose);
    CommandQueue = std::make_unique<UICommandQueueProcessor>(Ref<ReravUveruv::ViroZizuvadez>(this));
    Show(ContentRoot, true);
}

void VoyageDetailsPanel::OnEnter()
{
    ++m_Visit;
    if (!CommandQueue) // entered before its first frame
        Start();
    Show(TopBar, true);
    Show(RestFrameA, true);
    Show(RestFrameB, true);
    Show(CrewSlideA, false);
    Show(CrewSlideB, false);
    CrewListPopulated = false;
    if (Alive(PassOverlay.Get()))
        PassOverlay->set_alpha(0);
    ShowLogGrp();

    CommandQueue->Start();
    SetSlider(CountdownBar, 0);

    Listen(InfoButton, this, &VoyageDetailsPanel::OpenInfo);
    Listen(RecallButton, this, &VoyageDetailsPanel::Recall);
    if (Alive(PurchaseButton.Get()))
        Listen(PurchaseButton->button, this, &VoyageDetailsPanel::Buy);

    const Ref<VoyageService> service = VoyageService::get_Instance();
    const Ref<Voyage> voyage = service->FindActive();
    if (voyage)
    {
        LastHp = voyage->hp;
        LastState = voyage->state;
        SetSlider(DilemmaSlider, DilemmaProgress(*voyage));
        const WeakRef<VoyageDetailsPanel> weak(this);
        m_NarrativeHandler = NarrativeEventHandler::From([weak](Ref<ScriptingObject> sender, Ref<NarrativeEventArgs> args) {
            if (const Ref<VoyageDetailsPanel> self = weak.Lock(); self && Alive(self.Get()))
                self->OnNarrativeEvent(sender, args);
        });
        service->add_NarrativeEvent(m_NarrativeHandler);
    }
    if (Alive(BackdropImage.Get()))
        BackdropImage->set_ImageRef(ImageRef::New(String(Screen::kBackdropImage)));

    if (Alive(ShakeTarget.Get()))
    {
        m_Shake = Tween::Tweens::ShakePosition(ShakeTarget, ReravUveruv::Vector3(kShakeStrength, kShakeStrength, kShakeStrength), kShakeSeconds,
                                               kShakeVibrato);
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
        VoyageService::get_Instance()->StartLog(float(active->secondsTilNextEvent), LogRefreshSeconds());
        if (active->hp >= 1 && active->state == State::Started)
        {
            self->NextEventTimer = float(active->secondsTilNextEvent);
            self->QueueCountdown(true);
        }
        self->SetupUIForState();
    }));
    if (!voyage) // nothing was asked, so nothing will answer
        SetUILocked(false);

    const ScriptRuntime::Delegate<void()> pending = ReturnAction;
    ReturnAction = ScriptRuntime::Delegate<void()>();
    if (pending)
        pending();
}

void VoyageDetailsPanel::ShowLog(const Ref<NarrativeEvents>& events)
{
    EntryLog = events;
    if (Alive(LogList.Get()))
        LogList->SetSourceAndCenterOn(std::make_shared<EntryLogSource>(events), events->Count() - 1);
    if (events->Count() > 0)
        KickoffDilemma((*events)[events->Count() - 1], nullptr);
    if (Alive(RewardRow.Get()))
        if (const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive())
            RewardRow->Set(voyage->Rewards(), false, 0);
}

void VoyageDetailsPanel::OnExit()
{
    ++m_Visit; // answers of this visit find the panel left
    Unlisten(InfoButton);
    // The skill-check effects live in the voyage info widget; they stop with its tweens below.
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
    if (CommandQueue)
    {
        CommandQueue->Stop();
        CommandQueue->Clear();
    }
    if (m_Shake)
        m_Shake->Kill();
    m_Shake = nullptr;
    StopAllCoroutines();
}

void VoyageDetailsPanel::Update()
{
    const float frame = ReravUveruv::Time::get_deltaTime();
    NextEventTimer -= frame;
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
            const WeakRef<VoyageDetailsPanel> weak(this);
            VoyageService::get_Instance()->Complete(voyage->id, SuccessCallback::From([weak](bool ok) {
                if (const Ref<VoyageDetailsPanel> self = weak.Lock(); ok && self && Alive(self.Get()))
                    self->OpenSummary();
            }));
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
                self->NextEventTimer = 0;
                if (self->CommandQueue)
                    self->CommandQueue->Clear();
                if (const Ref<Voyage> active = VoyageService::get_Instance()->FindActive())
                    self->OnStateChanged(active);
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
            VoyageService::get_Instance()->Abandon(voyageId, SuccessCallback::From([weak](bool ok) {
                const Ref<VoyageDetailsPanel> self = weak.Lock();
                if (!ok || !self || !Alive(self.Get()))
                    return;
                self->OpenSummary();
                self->CancelVoyageNotifications(true);
            }));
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
            VoyageService::get_Instance()->SpeedUp(voyageId, SuccessCallback::From([weak](bool ok) {
                const Ref<VoyageDetailsPanel> self = weak.Lock();
                if (!ok || !self || !Alive(self.Get()))
                    return;
                self->OpenSummary();
                self->CancelVoyageNotifications(true);
            }));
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
                self->LastHp = revived->hp;
                self->UpdateHP(revived->hp);
                self->OnStateChanged(revived);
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
                    VoyageService::get_Instance()->StartLog(float(active->secondsTilNextEvent), LogRefreshSeconds());
                    if (active->hp >= 1)
                    {
                        again->NextEventTimer = LogRefreshSeconds();
                        again->QueueCountdown(false);
                    }
                }));
            }));
        })
        .Show();
}

// [SECTION] Playback
void VoyageDetailsPanel::OnNarrativeEvent(Ref<ScriptingObject>, Ref<NarrativeEventArgs> args)
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    const Ref<NarrativeLog> log = args ? args->get_NarrativeEvent() : nullptr;
    if (log && log->events)
        for (int32_t i = 0; i < log->events->Count(); ++i)
        {
            const Ref<NarrativeEvent>& entry = (*log->events)[i];
            if (entry && EntryLog)
            {
                TypingEvent() = entry;
                EntryLog->Add(entry);
                if (Alive(LogList.Get()))
                    LogList->Invalidate();
            }
            KickoffDilemma(entry, log);
        }
    UpdateVoyageForEvents(voyage, log);
    if (voyage && voyage->hp >= 1 && voyage->state == State::Started)
        QueueCountdown(false);
}

void VoyageDetailsPanel::KickoffDilemma(const Ref<NarrativeEvent>& entry, const Ref<NarrativeLog>& log)
{
    const Ref<Voyage> voyage = VoyageService::get_Instance()->FindActive();
    if (!voyage || !entry || !voyage->dilemma || entry->encounterType != String(Protocol::Voyage::kDilemma) ||
        voyage->dilemma->state != DilemmaState::Unresolved || voyage->state != State::Started || !CommandQueue)
        return;
    CommandQueue->Enqueue(std::make_shared<OpenDilemmaCommand>(this, voyage, log));
}

void VoyageDetailsPanel::UpdateVoyageForEvents(const Ref<Voyage>& voyage, const Ref<NarrativeLog>& log)
{
    if (!log || !voyage)
        return;
    if (voyage->hp != LastHp)
    {
        LastHp = voyage->hp;
        OnHPChanged(voyage);
    }
    if (voyage->state != LastState)
    {
        LastState = voyage->state;
        OnStateChanged(voyage);
    }
}

void VoyageDetailsPanel::OnHPChanged(const Ref<Voyage>& voyage)
{
    if (CommandQueue && voyage)
        CommandQueue->Enqueue(std::make_shared<UpdateHPCommand>(this, voyage->hp));
}

void VoyageDetailsPanel::OnStateChanged(const Ref<Voyage>&)
{
    if (CommandQueue)
        CommandQueue->Enqueue(std::make_shared<SetupUIForStateCommand>(this));
}

void VoyageDetailsPanel::QueueCountdown(bool useConfiguredTotal)
{
    if (CommandQueue)
        CommandQueue->Enqueue(std::make_shared<CountdownCommand>(this, useConfiguredTotal));
}

void VoyageDetailsPanel::UpdateHP(int32_t hp)
{
    SetText(HpText, String(std::to_string(hp)));
    SetSlider(HpBar, float(hp) / kHpScale);
    PlayHealthAnim();
}

void VoyageDetailsPanel::PlayHealthAnim()
{
    if (!Alive(HpText.Get()))
        return;
    Tween::Tweens::KillId(Screen::kHpPunchTweenId, true);
    Tween::Tweens::PunchScale(HpText->get_transform(), ReravUveruv::Vector3(kHpPunch, kHpPunch, kHpPunch), kHpPunchSeconds, kHpPunchVibrato,
                              kHpPunchElasticity)
        ->SetId(Screen::kHpPunchTweenId);
}

void RegisterVoyageDetailsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageDetailsPanel>("", "VoyageDetailsPanel").Messages();
}
}
