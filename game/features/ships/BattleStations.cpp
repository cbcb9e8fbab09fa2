#include "game/features/ships/BattleStations.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/SafeEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Path = Protocol::BattleStationsRequest;

// [SECTION] BattleStationsMessages

void BattleStationsMessages::AddCrew(int32_t crewId, int32_t slotIndex, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kAddPath))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Param(String(Path::kCrewParam), crewId)
        ->Param(String(Path::kSlotParam), slotIndex)
        ->Send();
}

void BattleStationsMessages::RemoveCrew(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(String(Path::kRemovePath))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Param(String(Path::kCrewParam), crewId)
        ->Send();
}

// [SECTION] BattleStationSlotDisplay

namespace
{
void SetActive(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void CloseActionPreview()
{
    if (const Ref<ActionPreviewPopup> popup = UIMgr::get_Instance()->FindPanel<ActionPreviewPopup>(); popup && popup->get_Entered())
        popup->Close();
}

void FireStationEvent(int32_t slot, int32_t crewId)
{
    const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance();
    if (!tutorial)
        return;
    TutorialStateMachineManager::Event event{{Path::kEventKey, Path::kEventName}, {Path::kEventSlotKey, std::to_string(slot)}};
    if (crewId != 0)
        event[Path::kEventIdKey] = std::to_string(crewId);
    tutorial->FireEvent(event);
}

template <class T>
bool Live(const Ref<T>& object)
{
    return object && IsLiveObject(object.Get());
}
}

Ref<UnitAction> BattleStationSlotDisplay::get_Action() const { return actionDisplay ? actionDisplay->Action : m_Action; }

void BattleStationSlotDisplay::SetSlot(const Ref<Slot>& slot)
{
    SetActive(requirementGroup, true);
    if (skillDisplay)
        skillDisplay->Set(slot ? slot->skill : Skill::None);
    UpdateVisibility();
}

void BattleStationSlotDisplay::Set(const Ref<UnitAction>& action, const Ref<Ship>& ship)
{
    m_Action = action;
    if (actionDisplay)
    {
        if (action)
            actionDisplay->Set(action, true, ship.Get());
        else
            actionDisplay->SetEmpty();
    }
    UpdateVisibility();
}

void BattleStationSlotDisplay::UpdateVisibility()
{
    const bool filled = bool(get_Action());
    SetActive(actionGroup, filled);
    SetActive(altEmptyGroup, !filled && useAltEmpty);
    SetActive(requirementGroup, !filled && !useAltEmpty);
}

void BattleStationSlotDisplay::ShowInfo(bool)
{
    if (!actionDisplay)
        return;
    actionDisplay->ShowInfo();
    actionDisplay->TriggerSelect();
}

void BattleStationSlotDisplay::SetSelection(bool selected)
{
    if (actionDisplay)
        actionDisplay->SetSelection(selected);
}

void BattleStationSlotDisplay::Cleanup()
{
    m_Action = nullptr;
    if (actionDisplay)
        actionDisplay->SetEmpty();
    useAltEmpty = false;
    if (text)
        text->set_text(String(""));
}

// [SECTION] BattleStationsDisplay

Ref<BattleStationSlotDisplay> BattleStationsDisplay::SlotAt(int32_t index) const
{
    if (!slots || index < 0 || index >= int32_t(slots->GetLength()))
        return nullptr;
    const Ref<BattleStationSlotDisplay> slot = (*slots)[size_t(index)];
    return Live(slot) ? slot : nullptr;
}

Skill BattleStationsDisplay::SlotSkill(int32_t index) const
{
    if (!ship || !ship->battleStations || index < 0 || index >= int32_t(ship->battleStations->GetLength()))
        return Skill::None;
    const Ref<Slot> slot = (*ship->battleStations)[size_t(index)];
    return slot ? slot->skill : Skill::None;
}

void BattleStationsDisplay::Start()
{
    const WeakRef<BattleStationsDisplay> weak(this);
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (const Ref<BattleStationSlotDisplay> slot = SlotAt(i); slot && slot->button)
            slot->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, i] {
                if (const Ref<BattleStationsDisplay> display = weak.Lock(); Live(display))
                    display->OnSlotClick(i);
            }));
}

void BattleStationsDisplay::Init()
{
    Listen(false);
    const Ref<Character> captain = Account::get_Captain();
    ship = captain ? captain->get_CurrentShip() : nullptr;
    roster = captain ? captain->roster : nullptr;
    if (Live(picker))
    {
        picker->set_Entered(false);
        picker->Cleanup(true);
    }
    selectedIndex = -1;
    InitSlots();
    UpdateSlots();
    Listen(true);
}

void BattleStationsDisplay::Cleanup()
{
    Listen(false);
    roster = nullptr;
    ship = nullptr;
    selectedIndex = -1;
    CloseCrewSelect();
    if (Live(picker))
        picker->Cleanup(true);
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (const Ref<BattleStationSlotDisplay> slot = SlotAt(i))
            slot->Cleanup();
}

void BattleStationsDisplay::OnDestroy() { Listen(false); }

void BattleStationsDisplay::Listen(bool on)
{
    // A bound handler compares by target and method, so the one removed need not be kept.
    const auto handler = [this] { return ScriptRuntime::Delegate<void()>::Bind<&BattleStationsDisplay::OnRosterChanged>(Ref<BattleStationsDisplay>(this)); };
    if (m_Listened)
        m_Listened->Changed -= handler();
    m_Listened = nullptr;
    if (!on || !roster)
        return;
    roster->Changed += handler();
    m_Listened = roster;
}

void BattleStationsDisplay::CloseCrewSelect()
{
    if (Live(picker))
        picker->set_Entered(false);
    CloseActionPreview();
}

bool BattleStationsDisplay::ValidateCrew(const Ref<Crew>& crew)
{
    return crew && (crew->get_PassiveStatus() == CrewPassiveStatus::Idle || crew->get_PassiveStatus() == CrewPassiveStatus::OnBattleStation);
}

void BattleStationsDisplay::InitSlots()
{
    const int32_t stations = ship && ship->battleStations ? int32_t(ship->battleStations->GetLength()) : 0;
    const int32_t shown = std::min(kSlotCount, stations);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        const Ref<BattleStationSlotDisplay> slot = SlotAt(i);
        if (!slot)
            continue;
        slot->get_gameObject()->SetActive(i < shown);
        if (i < shown)
            slot->SetSlot((*ship->battleStations)[size_t(i)]);
    }
}

void BattleStationsDisplay::UpdateSlots()
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (const Ref<BattleStationSlotDisplay> slot = SlotAt(i))
        {
            const Ref<Crew> crew = roster ? roster->GetCrew(i) : nullptr;
            slot->Set(crew ? crew->action : nullptr, ship);
        }
    if (countLabel)
    {
        const int32_t stations = ship && ship->battleStations ? int32_t(ship->battleStations->GetLength()) : 0;
        countLabel->set_text(String(
            FormatLogLine(Path::kCountFormat, {std::to_string(roster ? roster->get_CrewCount() : 0), std::to_string(stations)}).c_str()));
    }
}

void BattleStationsDisplay::OnRosterChanged()
{
    UpdateSlots();
    UpdateSelectedAction();
    RaiseEvent(changed);
}

void BattleStationsDisplay::UpdateSelectedAction()
{
    const Ref<BattleStationSlotDisplay> slot = SlotAt(selectedIndex);
    if (slot && roster && roster->GetCrew(selectedIndex))
        slot->ShowInfo(false);
    else
        CloseActionPreview();
}

void BattleStationsDisplay::RefreshPicker() const
{
    if (Live(picker))
        picker->UpdateCardDecoration();
}

void BattleStationsDisplay::OnSlotClick(int32_t index)
{
    if (index == selectedIndex)
        return;
    selectedIndex = index;
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (const Ref<BattleStationSlotDisplay> slot = SlotAt(i))
            slot->SetSelection(i == index);
    UpdateSelectedAction();
    if (!Live(picker))
        return;
    const Skill skill = SlotSkill(index);
    const WeakRef<BattleStationsDisplay> weak(this);
    SelectCrewPanel::Build(picker)
        .CrewFilter(&BattleStationsDisplay::ValidateCrew)
        .CurrentCrew(roster ? roster->GetCrew(index) : nullptr)
        .CrewSorter([skill](const Ref<Crew>& a, const Ref<Crew>& b) {
            const float va = a->GetSkillValue(skill, true), vb = b->GetSkillValue(skill, true);
            return va > vb ? -1 : (va < vb ? 1 : 0);
        })
        .OnSelected([weak](const Ref<Crew>& crew) {
            if (const Ref<BattleStationsDisplay> display = weak.Lock(); Live(display))
                display->OnCrewSelected(crew);
        })
        .ShowCloseButton()
        .OnClose([weak] {
            if (const Ref<BattleStationsDisplay> display = weak.Lock(); Live(display))
                display->OnCrewSelectClosed();
        })
        .UseDeselect()
        .ForceSkillDisplay({skill})
        .Show();
    RefreshPicker();
}

void BattleStationsDisplay::OnCrewSelectClosed()
{
    selectedIndex = -1;
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (const Ref<BattleStationSlotDisplay> slot = SlotAt(i))
            slot->SetSelection(false);
    UpdateSelectedAction();
}

void BattleStationsDisplay::OnCrewSelected(const Ref<Crew>& crew)
{
    if (!crew)
    {
        OnRemoveClick(selectedIndex);
        return;
    }
    if (!roster)
        return;
    // The slot the request is for: the player may pick another slot or close the picker before
    // the answer, and a refusal must undo this one.
    const int32_t slot = selectedIndex;
    int32_t previous = -1;
    if (crew->get_PassiveStatus() == CrewPassiveStatus::OnBattleStation)
    {
        previous = crew->passiveLocation.index;
        roster->RemoveCrew(crew, previous);
        if (const Ref<BattleStationSlotDisplay> widget = SlotAt(slot))
            widget->Set(crew->action, ship);
        RefreshPicker();
    }
    roster->AddCrew(crew, slot);
    const WeakRef<BattleStationsDisplay> weak(this);
    const Ref<Roster> seatedOn = roster;
    const int32_t crewId = crew->id;
    BattleStationsMessages::AddCrew(
        crewId, slot, CallbackDelegate::From([weak, slot, crewId](Ref<NetMsgResponse>) {
            if (const Ref<BattleStationsDisplay> display = weak.Lock(); Live(display))
                display->RefreshPicker();
            FireStationEvent(slot, crewId);
        }),
        CallbackDelegate::From([weak, seatedOn, crew, slot, previous](Ref<NetMsgResponse> response) {
            seatedOn->RemoveCrew(crew, slot);
            if (previous >= 0)
                seatedOn->AddCrew(crew, previous);
            ErrorPanel::DoStandardError(response);
        }));
}

void BattleStationsDisplay::OnRemoveClick(int32_t index)
{
    if (!roster)
        return;
    const Ref<Crew> crew = roster->GetCrew(index);
    if (!crew)
        return;
    roster->RemoveCrew(crew, index);
    const WeakRef<BattleStationsDisplay> weak(this);
    const Ref<Roster> seatedOn = roster;
    BattleStationsMessages::RemoveCrew(
        crew->id, CallbackDelegate::From([weak, index](Ref<NetMsgResponse>) {
            FireStationEvent(index, 0);
            if (const Ref<BattleStationsDisplay> display = weak.Lock(); Live(display))
                display->RefreshPicker();
        }),
        CallbackDelegate::From([seatedOn, crew, index](Ref<NetMsgResponse> response) {
            seatedOn->AddCrew(crew, index);
            ErrorPanel::DoStandardError(response);
        }));
}

void RegisterBattleStationsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BattleStationSlotDisplay>("", "BattleStationSlotDisplay")
        .Field("button", &BattleStationSlotDisplay::button)
        .Field("actionDisplay", &BattleStationSlotDisplay::actionDisplay)
        .Field("actionGroup", &BattleStationSlotDisplay::actionGroup)
        .Field("altEmptyGroup", &BattleStationSlotDisplay::altEmptyGroup)
        .Field("requirementGroup", &BattleStationSlotDisplay::requirementGroup)
        .Field("skillDisplay", &BattleStationSlotDisplay::skillDisplay)
        .Field("useAltEmpty", &BattleStationSlotDisplay::useAltEmpty);
    image.Class<BattleStationsDisplay>("", "BattleStationsDisplay")
        .Field("countLabel", &BattleStationsDisplay::countLabel)
        .Field("picker", &BattleStationsDisplay::picker)
        .Field("slots", &BattleStationsDisplay::slots)
        .Method<&BattleStationsDisplay::Start>("Start")
        .Method<&BattleStationsDisplay::OnRosterChanged>("OnRosterChanged")
        .Method<&BattleStationsDisplay::OnDestroy>("OnDestroy");
}
}
