#include "game/features/arena/pvp/PVPBattleStationsPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/arena/ArenaScreenParts.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/arena/pvp/PVPMatchPanel.h"
#include "game/features/arena/pvp/PvpMessages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/map/SectorMap.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/WidgetHelpers.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::SetText;
using WidgetHelpers::Show;
using WidgetHelpers::Wire;
using namespace ArenaScreenParts;

constexpr const char* kSaveTitle = "pvp_stations_save_title";
constexpr const char* kSaveMessage = "pvp_stations_save_message";
constexpr const char* kDiscardText = "pvp_stations_discard";
constexpr const char* kSaveText = "pvp_stations_save";
constexpr const char* kShipLevelLabel = "level";

int32_t Count(const Ref<ScriptRuntime::Array<Ref<UnitAction>>>& actions) { return actions ? int32_t(actions->GetLength()) : 0; }

int32_t StationCount(const Ref<Ship>& ship) { return ship && ship->battleStations ? int32_t(ship->battleStations->GetLength()) : 0; }
}

// [SECTION] Stations editor

void PVPBattleStationsDisplay::Start()
{
    for (int32_t i = 0; i < SizeOf(actionButtons); ++i)
        Wire(At(actionButtons, i), WhileAlive<PVPBattleStationsDisplay>(this, [i](PVPBattleStationsDisplay& self) {
                     self.OnSlotClick(int32_t(i), true);
                 }));
    for (int32_t i = 0; i < SizeOf(stationButtons); ++i)
        Wire(At(stationButtons, i), WhileAlive<PVPBattleStationsDisplay>(this, [i](PVPBattleStationsDisplay& self) {
                     self.OnSlotClick(int32_t(i), false);
                 }));
}

void PVPBattleStationsDisplay::Init(const Ref<Division>& shownDivision, const Ref<InflatedShipSetup>& setup)
{
    division = shownDivision;
    ship = setup ? setup->ship : nullptr;
    roster = setup ? setup->roster : nullptr;
    InitSlots();
    UpdateSlots();
    selectedIndex = 0;
    actionSelected = false;
    UpdateSelectedSlots();
    UpdateSelectedAction();
    OpenCrewSelect();
}

void PVPBattleStationsDisplay::OnSlotClick(int32_t index, bool isAction)
{
    if (index == selectedIndex && isAction == actionSelected)
        return;
    selectedIndex = index;
    actionSelected = isAction;
    UpdateSelectedSlots();
    if (Alive(pickerGroup))
        pickerGroup->set_interactable(!isAction);
    if (!isAction)
        OpenCrewSelect();
    UpdateSelectedAction();
}

void PVPBattleStationsDisplay::OnCrewSelected(const Ref<Crew>& crew)
{
    if (actionSelected || !roster)
        return;
    if (!crew)
    {
        OnRemoveClick(selectedIndex);
        return;
    }
    roster->RemoveCrew(crew);
    roster->AddCrew(crew, selectedIndex);
    OnRosterChanged();
}

void PVPBattleStationsDisplay::OnRemoveClick(int32_t index)
{
    if (actionSelected || !roster)
        return;
    if (const Ref<Crew> seated = roster->GetCrew(index))
        roster->RemoveCrew(seated, index);
    OnRosterChanged();
}

void PVPBattleStationsDisplay::OnRosterChanged()
{
    UpdateSlots();
    UpdateSelectedAction();
    if (Alive(picker))
        picker->UpdateCardDecoration();
}

Skill PVPBattleStationsDisplay::StationSkill(int32_t index) const
{
    if (index < 0 || index >= StationCount(ship))
        return Skill::None;
    const Ref<Slot> station = (*ship->battleStations)[index];
    return station ? station->skill : Skill::None;
}

Skill PVPBattleStationsDisplay::SkillForCurrentSlot() const { return StationSkill(actionSelected ? 0 : selectedIndex); }

bool PVPBattleStationsDisplay::ValidateCrew(const Ref<Crew>& crew) const
{
    if (!crew || !division)
        return false;
    const int32_t status = int32_t(crew->get_PassiveStatus());
    return (status == 0 || status == 3) && division->CanUseCrew(crew);
}

int32_t PVPBattleStationsDisplay::CompareCrew(const Ref<Crew>& a, const Ref<Crew>& b) const
{
    const Skill skill = SkillForCurrentSlot();
    const float left = a ? a->GetSkillValue(skill, true) : 0.0f;
    const float right = b ? b->GetSkillValue(skill, true) : 0.0f;
    if (right != left)
        return right < left ? -1 : 1;
    const std::string nameA = a && !a->name.IsNull() ? a->name.ToUTF8() : std::string();
    const std::string nameB = b && !b->name.IsNull() ? b->name.ToUTF8() : std::string();
    return nameB.compare(nameA);
}

void PVPBattleStationsDisplay::DecorateCard(const Ref<CrewCard>& card) const
{
    if (!Alive(card))
        return;
    card->set_equipped(roster && roster->Contains(card->get_crew()));
    if (const Ref<CrewCardBattleStations> stations = card->get_gameObject()->GetComponent<CrewCardBattleStations>(); Alive(stations))
        stations->SetBonus(SkillForCurrentSlot());
}

void PVPBattleStationsDisplay::OpenCrewSelect()
{
    if (!Alive(picker))
        return;
    const WeakRef<PVPBattleStationsDisplay> weak(this);
    SelectCrewPanel::Build(picker)
        .CrewFilter([weak](const Ref<Crew>& crew) {
            const Ref<PVPBattleStationsDisplay> live = weak.Lock();
            return Alive(live) && live->ValidateCrew(crew);
        })
        .CurrentCrew(roster && !actionSelected ? roster->GetCrew(selectedIndex) : nullptr)
        .CurrentCrewIsSelected()
        .CrewSorter([weak](const Ref<Crew>& a, const Ref<Crew>& b) {
            const Ref<PVPBattleStationsDisplay> live = weak.Lock();
            return Alive(live) ? live->CompareCrew(a, b) : 0;
        })
        .OnSelected([weak](const Ref<Crew>& crew) {
            if (const Ref<PVPBattleStationsDisplay> live = weak.Lock(); Alive(live))
                live->OnCrewSelected(crew);
        })
        .UseDeselect()
        .CardDecorator([weak](const Ref<CrewCard>& card) {
            if (const Ref<PVPBattleStationsDisplay> live = weak.Lock(); Alive(live))
                live->DecorateCard(card);
        })
        .Show();
}

void PVPBattleStationsDisplay::CloseCrewSelect()
{
    if (Alive(picker))
        picker->set_Entered(false);
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->ClosePanel<ActionPreviewPopup>();
}

void PVPBattleStationsDisplay::Cleanup()
{
    ship = nullptr;
    roster = nullptr;
    division = nullptr;
    selectedIndex = 0;
    actionSelected = false;
    CloseCrewSelect();
    if (Alive(picker))
        picker->Cleanup(false);
    for (int32_t i = 0; i < SizeOf(stationTiles); ++i)
        if (const Ref<ShipBattleActionDisplay> tile = At(stationTiles, i); Alive(tile))
            tile->SetEmpty();
}

void PVPBattleStationsDisplay::InitSlots()
{
    const Ref<ScriptRuntime::Array<Ref<UnitAction>>> actions = ship ? ship->actions : nullptr;
    actionCount = std::min(Count(actions), SizeOf(actionTiles));
    for (int32_t i = 0; i < SizeOf(actionTiles); ++i)
    {
        const Ref<ShipBattleActionDisplay> tile = At(actionTiles, i);
        if (!Alive(tile))
            continue;
        tile->get_gameObject()->SetActive(i < actionCount);
        if (i >= actionCount)
            continue;
        tile->Set((*actions)[i], true, ship.Get());
        tile->SetSkill(Skill::None);
    }
    stationCount = std::min(StationCount(ship), SizeOf(stationTiles));
    for (int32_t i = 0; i < SizeOf(stationTiles); ++i)
    {
        const Ref<ShipBattleActionDisplay> tile = At(stationTiles, i);
        if (!Alive(tile))
            continue;
        tile->get_gameObject()->SetActive(i < stationCount);
        if (i >= stationCount)
            continue;
        const Ref<Crew> seated = roster ? roster->GetCrew(i) : nullptr;
        if (seated && seated->action)
            tile->Set(seated->action, true, ship.Get());
        else
            tile->SetEmpty();
        tile->SetSkill(StationSkill(i));
    }
}

void PVPBattleStationsDisplay::UpdateSlots()
{
    bonusShown.assign(size_t(SizeOf(stationTiles)), false);
    for (int32_t i = 0; i < stationCount; ++i)
    {
        const Ref<ShipBattleActionDisplay> tile = At(stationTiles, i);
        const Ref<Crew> seated = roster ? roster->GetCrew(i) : nullptr;
        const bool bonus = seated && seated->HasSkill(StationSkill(i)) && seated->HasShipBonus();
        bonusShown[size_t(i)] = bonus;
        if (!Alive(tile))
            continue;
        if (seated && seated->action)
            tile->Set(seated->action, true, ship.Get());
        else
            tile->SetEmpty();
        if (Alive(tile->styledGraphic))
            tile->styledGraphic->set_color(bonus ? bonusColor : normalColor);
    }
}

void PVPBattleStationsDisplay::UpdateSelectedSlots()
{
    for (int32_t i = 0; i < SizeOf(actionTiles); ++i)
        if (const Ref<ShipBattleActionDisplay> tile = At(actionTiles, i); Alive(tile))
            tile->SetSelection(actionSelected && i == selectedIndex);
    for (int32_t i = 0; i < SizeOf(stationTiles); ++i)
        if (const Ref<ShipBattleActionDisplay> tile = At(stationTiles, i); Alive(tile))
            tile->SetSelection(!actionSelected && i == selectedIndex);
}

void PVPBattleStationsDisplay::UpdateSelectedAction()
{
    if (Alive(infoScroll))
        infoScroll->set_verticalNormalizedPosition(1.0f);
    const Ref<ShipBattleActionDisplay> tile = At(actionSelected ? actionTiles : stationTiles, selectedIndex);
    if (!Alive(tile) || !Alive(actionInfo))
        return;
    tile->DisplayInfo(actionInfo, actionSelected ? 0 : int32_t(StationSkill(selectedIndex)));
}

// [SECTION] Battle stations screen

void PVPBattleStationsPanel::Open(const Ref<Division>& shown)
{
    if (!shown)
    {
        LogScreenError("PVPBattleStationsPanel: no division to open");
        return;
    }
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    const Ref<PVPBattleStationsPanel> panel = manager ? manager->FindPanel<PVPBattleStationsPanel>() : nullptr;
    if (!panel)
    {
        LogScreenError("PVPBattleStationsPanel: not registered");
        return;
    }
    panel->division = shown;
    panel->UIPanel::Open();
}

void PVPBattleStationsPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    // The back key leaves as the close button does.
    if (!UIPanel::backButton)
        UIPanel::backButton = closeButton;
    Wire(closeButton, WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.OnCloseClick(); }));
    Wire(backButton, WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.OnBackClick(); }));
    Wire(engageButton, WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.OnEngageClick(); }));
    Wire(nextShipButton, WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.OnShipChange(1); }));
    Wire(previousShipButton, WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.OnShipChange(-1); }));
    SetText(advancedStatText, "");
}

void PVPBattleStationsPanel::OnEnter()
{
    UIPanel::OnEnter();
    Start();
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance(); Alive(map))
        map->set_open(false);
    if (!division)
    {
        LogScreenError("PVPBattleStationsPanel: entered without a division");
        return;
    }
    if (Alive(divisionImage))
        divisionImage->set_ImageRef(division->GetDivisionImage());
    SetText(divisionNameText, division->name.IsNull() ? std::string() : division->name.ToUTF8());
    SetText(divisionDescriptionText, division->description.IsNull() ? std::string() : division->description.ToUTF8());
    if (Alive(headerGroup))
        headerGroup->set_alpha(1.0f);

    const Ref<Character> captain = Account::get_Captain();
    eligibleShips.clear();
    if (captain && captain->ships)
        for (int32_t i = 0; i < captain->ships->Count(); ++i)
            if (const Ref<Ship> ship = (*captain->ships)[i]; ship && division->CanUseShip(ship))
                eligibleShips.push_back(ship);
    for (const Ref<ReravUveruv::UI::Button>& button : {nextShipButton, previousShipButton})
        if (Alive(button))
            button->set_interactable(eligibleShips.size() > 1);

    if (division->shipSetup)
    {
        editSetup = division->shipSetup->Inflate(captain);
        originalSetup = division->shipSetup->Inflate(captain);
    }
    else
    {
        editSetup = ScriptRuntime::New<InflatedShipSetup>();
        editSetup->ship = captain ? captain->get_CurrentShip() : nullptr;
        originalSetup = nullptr;
    }
    if (eligibleShips.empty())
    {
        // The divisions panel leads here only through a division the player can fight in.
        LogScreenError("PVPBattleStationsPanel: the division admits none of the captain's ships");
        Close();
        return;
    }
    auto found = std::find(eligibleShips.begin(), eligibleShips.end(), editSetup->ship);
    if (found == eligibleShips.end())
    {
        editSetup->ship = eligibleShips.front();
        found = eligibleShips.begin();
    }
    shipIndex = int32_t(found - eligibleShips.begin());
    DisplayShip(editSetup->ship);
    Show(content, true);
}

void PVPBattleStationsPanel::OnExit()
{
    division = nullptr;
    eligibleShips.clear();
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (const Ref<ActionPreviewPopup> preview = manager->FindPanel<ActionPreviewPopup>(); Alive(preview))
            preview->ClosePreview();
    if (Alive(shipImage))
        shipImage->set_ImageRef(nullptr);
    if (Alive(display))
        display->Cleanup();
    UIPanel::OnExit();
}

void PVPBattleStationsPanel::DisplayShip(const Ref<Ship>& ship)
{
    if (!ship || !editSetup)
        return;
    editSetup->ship = ship;
    if (Alive(shipImage))
        shipImage->set_ImageRef(ship->icon);
    SetText(shipNameText, ship->name.IsNull() ? std::string() : ship->name.ToUTF8());
    if (Alive(levelText))
        levelText->set_text(String(LanguageManager::Get(String(kShipLevelLabel)).ToUTF8() + " " + std::to_string(ship->level + 1)));
    if (Alive(rarityDisplay))
        rarityDisplay->SetRarity(ship->rarity, ship->rarity);
    UpdateStats(ship);
    if (Alive(display))
        display->Init(division, editSetup);
}

void PVPBattleStationsPanel::OnShipChange(int32_t direction)
{
    const int32_t count = int32_t(eligibleShips.size());
    if (count == 0)
        return;
    shipIndex = direction > 0 ? (shipIndex + 1) % count : (shipIndex + count - 1) % count;
    DisplayShip(eligibleShips[size_t(shipIndex)]);
}

bool PVPBattleStationsPanel::IsDirty() const { return !editSetup || !editSetup->EquivalentTo(originalSetup); }

void PVPBattleStationsPanel::SaveAndThen(std::function<void()> action)
{
    if (!IsDirty())
    {
        if (action)
            action();
        return;
    }
    if (!division)
        return;
    Lock(true);
    PvpMessages::SetShipSetup(division->id, editSetup, CallbackDelegate::From([action](Ref<NetMsgResponse>) {
                                  Lock(false);
                                  if (action)
                                      action();
                              }),
                              StandardErrorUnlock());
}

void PVPBattleStationsPanel::OnEngageClick()
{
    SaveAndThen(WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.ReturnToMatchMaking(); }));
}

void PVPBattleStationsPanel::ReturnToMatchMaking()
{
    PVPMatchPanel::Open(division);
    Close();
}

void PVPBattleStationsPanel::LeaveAsking(std::function<void()> action)
{
    if (!IsDirty())
    {
        action();
        return;
    }
    const WeakRef<PVPBattleStationsPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(kSaveTitle))
        ->TMessage(String(kSaveMessage))
        ->CancelText(LanguageManager::Get(String(kDiscardText)))
        ->ConfirmText(LanguageManager::Get(String(kSaveText)))
        ->OnConfirm(ScriptRuntime::Delegate<void()>::From([weak, action] {
            if (const Ref<PVPBattleStationsPanel> live = weak.Lock(); Alive(live))
                live->SaveAndThen(action);
        }))
        ->OnCancel(ScriptRuntime::Delegate<void()>::From([action] { action(); }))
        ->Show();
}

void PVPBattleStationsPanel::OnCloseClick()
{
    LeaveAsking(WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.Close(); }));
}

void PVPBattleStationsPanel::OnBackClick()
{
    LeaveAsking(WhileAlive<PVPBattleStationsPanel>(this, [](PVPBattleStationsPanel& self) { self.ReturnToMatchMaking(); }));
}

void PVPBattleStationsPanel::UpdateStats(const Ref<Ship>& ship)
{
    if (!ship)
        return;
    ShowArenaBattleStats(stats, ship->hull, ship->shields, ship->attack, ship->evasion, ship->accuracy);
    SetText(advancedStatText, ship->GetAdvancedStatString().ToUTF8());
}

void RegisterPVPBattleStationsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PVPBattleStationsDisplay>("", "PVPBattleStationsDisplay")
        .Field("picker", &PVPBattleStationsDisplay::picker)
        .Field("pickerGroup", &PVPBattleStationsDisplay::pickerGroup)
        .Field("actionInfo", &PVPBattleStationsDisplay::actionInfo)
        .Field("infoScroll", &PVPBattleStationsDisplay::infoScroll)
        .Field("normalColor", &PVPBattleStationsDisplay::normalColor)
        .Field("bonusColor", &PVPBattleStationsDisplay::bonusColor)
        .Field("actionTiles", &PVPBattleStationsDisplay::actionTiles)
        .Field("stationTiles", &PVPBattleStationsDisplay::stationTiles)
        .Field("actionButtons", &PVPBattleStationsDisplay::actionButtons)
        .Field("stationButtons", &PVPBattleStationsDisplay::stationButtons)
        .Method<&PVPBattleStationsDisplay::Start>("Start");
    image.Class<PVPBattleStationsPanel>("", "PVPBattleStationsPanel")
        .Field("closeButton", &PVPBattleStationsPanel::closeButton)
        .Field("backButton", &PVPBattleStationsPanel::backButton)
        .Field("engageButton", &PVPBattleStationsPanel::engageButton)
        .Field("nextShipButton", &PVPBattleStationsPanel::nextShipButton)
        .Field("previousShipButton", &PVPBattleStationsPanel::previousShipButton)
        .Field("divisionImage", &PVPBattleStationsPanel::divisionImage)
        .Field("shipImage", &PVPBattleStationsPanel::shipImage)
        .Field("divisionNameText", &PVPBattleStationsPanel::divisionNameText)
        .Field("divisionDescriptionText", &PVPBattleStationsPanel::divisionDescriptionText)
        .Field("shipNameText", &PVPBattleStationsPanel::shipNameText)
        .Field("levelText", &PVPBattleStationsPanel::levelText)
        .Field("advancedStatText", &PVPBattleStationsPanel::advancedStatText)
        .Field("headerGroup", &PVPBattleStationsPanel::headerGroup)
        .Field("rarityDisplay", &PVPBattleStationsPanel::rarityDisplay)
        .Field("content", &PVPBattleStationsPanel::content)
        .Field("display", &PVPBattleStationsPanel::display)
        .Method<&PVPBattleStationsPanel::Start>("Start");
    ArenaScreens::StationsOpener() = [](const Ref<Division>& shown) { PVPBattleStationsPanel::Open(shown); };
}
}
