#include "game/features/events/ExpeditionPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventScreenHelpers.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

using namespace EventScreens;

namespace
{
Ref<Cost> AttemptCost() { return Cost::Make(ExpeditionPanel::kAttemptCost, Currency::ExpeditionTickets); }
}

void ExpeditionPanel::Open(Ref<ExpeditionContent> shown, Ref<GameEvent> event)
{
    const Ref<ExpeditionPanel> panel = Registered<ExpeditionPanel>("ExpeditionPanel");
    if (!panel)
        return;
    panel->content = shown;
    panel->gameEvent = event;
    panel->openedPhaseIndex = event ? event->openedPhaseIndex : 0;
    panel->Open();
}

Ref<EventsPanelHeader> ExpeditionPanel::get_Header()
{
    return ReravUveruv::Object::IsNativeObjectAlive(this) ? get_gameObject()->GetComponent<EventsPanelHeader>() : nullptr;
}

void ExpeditionPanel::Start()
{
    if (Alive(beginButton))
    {
        beginButton->Set(Localized(Protocol::EventScreen::kExpeditionBeginKey), AttemptCost());
        Wire(beginButton->button, this, &ExpeditionPanel::OnEngageClick);
    }
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
    {
        Wire(header->closeButton, static_cast<UIPanel*>(this), &UIPanel::Close);
        Wire(header->backButton, this, &ExpeditionPanel::OnBack);
    }
}

void ExpeditionPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
        header->Set(gameEvent);
    const Ref<ExpeditionContent> shown = content;
    if (!shown)
        return;
    SetText(panelText, shown->panelText);
    SetText(descriptionText, shown->description);
    SetText(rulesText, shown->rules);
    if (Alive(image))
        image->set_ImageRef(shown->image);
    SetText(specialCrewText, String(std::to_string(shown->specialCrew ? shown->specialCrew->GetLength() : 0)));
    const bool voted = !shown->voteText.IsNull() && !shown->voteText.IsEmpty();
    Show(voteGroup, voted);
    if (voted)
        SetText(voteText, shown->voteText);
}

void ExpeditionPanel::OnExit()
{
    SetText(panelText, String(""));
    SetText(descriptionText, String(""));
    SetText(rulesText, String(""));
    if (Alive(image))
        image->set_ImageRef(nullptr);
    if (const Ref<EventsPanelHeader> header = get_Header(); Alive(header))
        header->Cleanup();
    gameEvent = nullptr;
    content = nullptr;
    UIPanel::OnExit();
}

void ExpeditionPanel::OnBack()
{
    const Ref<GameEvent> event = gameEvent;
    const Ref<EventsPanel> events = Registered<EventsPanel>("EventsPanel");
    if (!events)
        return;
    events->SetEvent(event);
    events->Open();
}

void ExpeditionPanel::OnEngageClick()
{
    const WeakRef<ExpeditionPanel> weak(this);
    PurchasePopupPanel::Build()
        .Cost(AttemptCost())
        .OnCompletion([weak] {
            if (const Ref<ExpeditionPanel> panel = weak.Lock(); Alive(panel))
                panel->StartAttempt();
        })
        .Show();
}

void ExpeditionPanel::StartAttempt()
{
    const Ref<GameEvent> event = gameEvent;
    if (!event)
        return;
    LockUI(true);
    const WeakRef<ExpeditionPanel> weak(this);
    EventMessages::StartExpedition(event->instanceId, openedPhaseIndex, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                                       if (const Ref<ExpeditionPanel> panel = weak.Lock(); Alive(panel))
                                           panel->OnStartSuccess();
                                       else
                                           LockUI(false);
                                   }),
                                   StandardErrorUnlock());
}

void ExpeditionPanel::OnStartSuccess()
{
    LockUI(false);
    const Ref<ExpeditionContent> shown = content;
    const Ref<Character> captain = Character::Captain();
    if (!shown || !captain)
        return;
    if (const Ref<Mission> mission = captain->GetMissionById(shown->missionId))
        DisputePanel::Open(mission);
}

void RegisterExpeditionPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ExpeditionPanel>("", "ExpeditionPanel")
        .Field("specialCrewText", &ExpeditionPanel::specialCrewText)
        .Field("voteText", &ExpeditionPanel::voteText)
        .Field("voteGroup", &ExpeditionPanel::voteGroup)
        .Field("beginButton", &ExpeditionPanel::beginButton)
        .Field("panelText", &ExpeditionPanel::panelText)
        .Field("descriptionText", &ExpeditionPanel::descriptionText)
        .Field("rulesText", &ExpeditionPanel::rulesText)
        .Field("image", &ExpeditionPanel::image)
        .Method<&ExpeditionPanel::Start>("Start");
}
}
