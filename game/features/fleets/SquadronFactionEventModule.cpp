#include "game/features/fleets/SquadronFactionEventModule.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/FleetModulesProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetModuleParts.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Keys = Protocol::SquadronEvent;
using FleetHubParts::Localized;
using FleetHubParts::SetActive;
using FleetHubParts::SetText;

bool SquadronFactionEventModule::ValidFor(Ref<GameEvent> gameEvent)
{
    return gameEvent && gameEvent->get_ContentType() == Keys::kContentType && gameEvent->get_HasSquadrons();
}

void SquadronFactionEventModule::Start()
{
    if (joinButton)
        joinButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] { OnJoinSquadronClick(); }));
    FleetModuleParts::WireLive(changeCrewButton, this, [](SquadronFactionEventModule& module) { module.OpenCrewSelect(); });
}

void SquadronFactionEventModule::Show(Ref<GameEvent> gameEvent)
{
    shownEvent = gameEvent;
    const Ref<Account> account = FleetModuleParts::Player();
    const bool inSquad = account && account->InSquadron();
    SetActive(noSquadSection, !inSquad);
    SetActive(inSquadSection, inSquad);
    if (!inSquad || !IsLiveObject(this))
        return;
    leads = account->IsSquadLeader();
    SetActive(leaderOnly, leads);
    SetActive(memberOnly, !leads);
    if (changeCrewButton)
        changeCrewButton->set_interactable(leads);
    if (!IsLiveObject(this))
        return;
    if (!leads)
    {
        SetCrew(nullptr);
        UpdateMemberText(true);
        RequestBorrowableCrew();
        return;
    }
    SetCrew(FindCrewSharedBySelf());
    if (!gameEvent || !IsLiveObject(this))
        return;
    if (m_BonusChanged)
        gameEvent->remove_OnBonusVictoryPointsChanged(m_BonusChanged);
    const ScriptRuntime::WeakRef<SquadronFactionEventModule> weak(this);
    m_BonusChanged = ScriptRuntime::Delegate<void()>::From([weak] {
        if (const Ref<SquadronFactionEventModule> live = FleetModuleParts::LiveOwner(weak))
            live->UpdateBonusVictoryPoints();
    });
    gameEvent->add_OnBonusVictoryPointsChanged(m_BonusChanged);
    UpdateBonusVictoryPoints();
}

void SquadronFactionEventModule::Cleanup()
{
    get_gameObject()->SetActive(false);
    if (!IsLiveObject(this))
        return;
    boundCrew = nullptr;
    if (crewCard)
        crewCard->set_crew(nullptr);
    if (crewPicker)
        crewPicker->Cleanup(true);
    if (shownEvent && m_BonusChanged)
        shownEvent->remove_OnBonusVictoryPointsChanged(m_BonusChanged);
    m_BonusChanged = {};
    shownEvent = nullptr;
}

void SquadronFactionEventModule::OnJoinSquadronClick()
{
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (!manager)
        return;
    manager->ClosePanel<EventsPanel>();
    manager->GotoPanel<FleetHubPanel>();
}

Ref<OwnedCrew> SquadronFactionEventModule::FindCrewSharedBySelf()
{
    const Ref<Account> account = FleetModuleParts::Player();
    const Ref<Character> character = account ? account->character : nullptr;
    if (!character || !character->crewShares || character->crewShares->Count() == 0)
        return nullptr;
    const Ref<CrewShare> first = (*character->crewShares)[0];
    return first ? character->FindCrew(first->id) : nullptr;
}

void SquadronFactionEventModule::SetCrew(const Ref<Crew>& crew)
{
    boundCrew = crew;
    if (crewCard)
    {
        crewCard->set_crew(crew);
        if (!IsLiveObject(this))
            return;
        crewCard->get_gameObject()->SetActive(bool(crew));
    }
    if (IsLiveObject(this))
        SetActive(noCrewObject, !crew && leads);
}

void SquadronFactionEventModule::UpdateBonusVictoryPoints()
{
    SetText(bonusText, LanguageManager::Get(String(Keys::kBonusKey), shownEvent ? shownEvent->bonusVictoryPoints : 0));
}

void SquadronFactionEventModule::UpdateMemberText(bool crewAvailable)
{
    SetText(memberTitleText, Localized(crewAvailable ? Keys::kCrewAvailableTitleKey : Keys::kNoCrewTitleKey));
    SetText(memberDescriptionText, Localized(crewAvailable ? Keys::kCrewAvailableKey : Keys::kNoCrewKey));
}

void SquadronFactionEventModule::RequestBorrowableCrew()
{
    CrewMessages::BorrowableCrew(FleetModuleParts::LiveCallback(this, [](SquadronFactionEventModule& module, const Ref<NetMsgResponse>& response) {
                                     module.OnBorrowableCrewSuccess(response);
                                 }),
                                 ErrorPanel::StandardErrorCallback());
}

void SquadronFactionEventModule::OnBorrowableCrewSuccess(const Ref<NetMsgResponse>& response)
{
    // A reply after the module was hidden (Cleanup) changes nothing.
    if (!get_gameObject()->get_activeSelf())
        return;
    const Ref<BorrowableCrewResponse> reply = ScriptRuntime::New<BorrowableCrewResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const Ref<Crew> crew = reply->crew && reply->crew->GetLength() > 0 ? Ref<Crew>((*reply->crew)[0]) : nullptr;
    SetCrew(crew);
    if (IsLiveObject(this))
        UpdateMemberText(bool(crew));
}

void SquadronFactionEventModule::OpenCrewSelect()
{
    if (!crewPicker)
        return;
    const ScriptRuntime::WeakRef<SquadronFactionEventModule> weak(this);
    SelectCrewPanel::Build(crewPicker)
        .CurrentCrew(FindCrewSharedBySelf())
        .CrewSorter(&Crew::CompareByRarity)
        .OnSelected([weak](const Ref<Crew>& crew) {
            if (const Ref<SquadronFactionEventModule> live = FleetModuleParts::LiveOwner(weak))
                live->ShareCrew(crew);
        })
        .ShowCloseButton()
        .Show();
}

void SquadronFactionEventModule::ShareCrew(const Ref<Crew>& crew)
{
    if (!crew)
        return;
    FleetHubParts::LockUI(true);
    if (crewPicker)
        crewPicker->set_Entered(false);
    if (!IsLiveObject(this))
    {
        FleetHubParts::LockUI(false);
        return;
    }
    const Ref<OwnedCrew> shared = FindCrewSharedBySelf();
    const ScriptRuntime::WeakRef<SquadronFactionEventModule> weak(this);
    CrewMessages::Share(crew->id, shared ? shared->id : 0, CallbackDelegate::From([weak](Ref<NetMsgResponse>) {
                            if (const Ref<SquadronFactionEventModule> live = FleetModuleParts::LiveOwner(weak))
                                live->OnShareSuccess();
                            else
                                FleetHubParts::LockUI(false);
                        }),
                        FleetHubParts::StandardError());
}

void SquadronFactionEventModule::OnShareSuccess()
{
    FleetHubParts::LockUI(false);
    SetCrew(FindCrewSharedBySelf());
}

void RegisterSquadronEventClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SquadronFactionEventModule>("", "SquadronFactionEventModule")
        .Field("noSquadSection", &SquadronFactionEventModule::noSquadSection)
        .Field("inSquadSection", &SquadronFactionEventModule::inSquadSection)
        .Field("joinButton", &SquadronFactionEventModule::joinButton)
        .Field("changeCrewButton", &SquadronFactionEventModule::changeCrewButton)
        .Field("crewCard", &SquadronFactionEventModule::crewCard)
        .Field("memberOnly", &SquadronFactionEventModule::memberOnly)
        .Field("leaderOnly", &SquadronFactionEventModule::leaderOnly)
        .Field("noCrewObject", &SquadronFactionEventModule::noCrewObject)
        .Field("bonusText", &SquadronFactionEventModule::bonusText)
        .Field("crewPicker", &SquadronFactionEventModule::crewPicker)
        .Field("memberTitleText", &SquadronFactionEventModule::memberTitleText)
        .Field("memberDescriptionText", &SquadronFactionEventModule::memberDescriptionText)
        .Method<&SquadronFactionEventModule::Start>("Start");
}
}
