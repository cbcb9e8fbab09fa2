#include "game/automation/game/GameMaster.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <cctype>

namespace Game
{
namespace Texts = Protocol::AutomationGame;
using DriverDetail::Alive;
using GameSideDetail::Format;
using GameSideDetail::Lowered;
using GameSideDetail::Started;
using GameSideDetail::TheDriver;
using ReravUveruv::GameObject;
using ScriptRuntime::String;

namespace
{
// The part of an image path after its last "/" or "\".
std::string LastPathPart(const Ref<ImageRef>& image)
{
    if (!image)
        Scripting::RaiseNullException("The record has no image reference.");
    const std::string path = image->path.ToUTF8();
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Shown(const Ref<ReravUveruv::Component>& component) { return Driver::IsActiveVisibleAndInteractable(component); }
bool Shown(const Ref<GameObject>& object) { return Driver::IsActiveVisibleAndInteractable(object); }

// The object of a page member that a test reads the state of: a missing control raises.
Ref<GameObject> ObjectOf(const Ref<ReravUveruv::Component>& component)
{
    if (!Alive(component.Get()))
        Scripting::RaiseNullException("The panel has no such control.");
    return component->get_gameObject();
}

std::vector<Ref<GameObject>> ShownNamed(const char* name)
{
    std::vector<Ref<GameObject>> shown;
    if (const std::optional<std::vector<Ref<GameObject>>> found = Driver::FindAll(By::Name, String(name), false))
        for (const Ref<GameObject>& object : *found)
            if (Shown(object))
                shown.push_back(object);
    return shown;
}

Ref<MemoryTracker> TheMemoryTracker()
{
    Ref<MemoryTracker> tracker = ReravUveruv::As<MemoryTracker>(AutomationMaster::get_MemoryTracker().Get());
    if (!Alive(tracker.Get()))
        Scripting::RaiseNullException("The automation host has no memory tracker.");
    return tracker;
}

String ClickMessage(const char* what) { return String(Format(Texts::kClickMessage, {what})); }
}

// [SECTION] Game assertions
void GameAssert::AssertNoErrorPopups()
{
    Assert::AssertNoErrorPopups();
    CheckNoErrorPopups();
}

void GameAssert::CheckNoErrorPopups()
{
    GamePages& pages = GamePages::Current();
    AutomationRunState& state = AutomationState();
    const bool errorPanel = !state.ErrorPopupDetected && Alive(pages.ErrorPanel_primary().Get()) && Shown(pages.ErrorPanel_button_close());
    if (!errorPanel && !Shown(pages.ConfirmationPopupPanel_primary()))
        return;
    std::string source;
    if (Alive(pages.ErrorPanel_primary().Get()) && Shown(pages.ErrorPanel_button_close()))
        source = pages.ErrorPanel_string_message().ToUTF8();
    else if (pages.ConfirmationPopupPanel_string_title().ToUTF8() == Texts::kErrorTitle)
        source = pages.ConfirmationPopupPanel_text_confirmText().ToUTF8();
    else
        return;
    const std::string message = Format(Texts::kErrorPopupFormat, {source});
    if (!state.CurrentTestContext || !state.CurrentTestContext->IsInitialized)
        DriverAssert::Fail(message);
    AutomationMaster::ErrorDetected(message, true);
    state.ErrorPopupDetected = true;
    state.UnexpectedErrorOccurredDuringCurrentSession = true;
}

void GameAssert::HudFeatureIsLocked(const GameObjectRef& feature, const std::string& message)
{
    DriverAssert::IsTrue(Shown(Driver::FindIn(feature, By::ContainsComponent, String(Texts::kLockComponentName), false)), message);
}

void GameAssert::HudFeatureIsLocked(const ComponentRef& feature, const std::string& message)
{
    HudFeatureIsLocked(ObjectOf(feature), message);
}

// [SECTION] Game flows
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::DismissOpenPopups()
{
    for (const Ref<GameObject>& object : ShownNamed(Texts::kPopupCloseName))
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(object, 1)))
            co_yield running;
    GamePages& pages = GamePages::Current();
    if (Shown(pages.ConfirmationPopupPanel_primary()))
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.ConfirmationPopupPanel_button_small_confirm(), 1)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.ConfirmationPopupPanel_button_big_confirm(), 1)))
            co_yield running;
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::CloseAnyOpenHUDPanels()
{
    for (const Ref<GameObject>& object : ShownNamed(Texts::kHudPanelCloseName))
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(object, 1)))
            co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::ClickThroughMissionDialogues()
{
    GamePages& pages = GamePages::Current();
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
        co_yield running;
    while (Shown(pages.TutorialToolTipPanel_obj_root()))
    {
        // A tooltip without its continue button still lets a frame pass.
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.TutorialToolTipPanel_button_continue(), 0.25f)))
            co_yield running;
        else
            co_yield nullptr;
    }
    while (Shown(pages.MissionResponsePanel_obj_panelContent()))
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.MissionResponsePanel_button_continue(), 0.1f)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.MissionResponsePanel_button_confirm(), 0.1f)))
            co_yield running;
        const std::vector<ComponentRef> options = pages.MissionResponsePanel_buttons_options();
        if (!options.empty())
            if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(AutomationExtensions::Random(options), 0.1f)))
                co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
    }
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::VerifyPurchasesOrRewards(std::vector<std::string> crewNames,
                                                                                           std::vector<std::pair<std::string, int32_t>> items)
{
    GamePages& pages = GamePages::Current();
    if (!crewNames.empty())
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(pages.HUD_button_crew(), ClickMessage("the HUD's crew button"), 20)))
            co_yield running;
        const Ref<GameObject> scroll = Driver::FindIn(pages.CrewDetailsPanel_primary(), By::Name, String(Texts::kCrewListScrollName), true);
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Scroll(scroll, 4, true)))
            co_yield running;
        std::vector<std::string> names;
        for (const Ref<Crew>& crew : pages.CrewDetailsPanel_crew_all())
            if (crew)
                names.push_back(LastPathPart(crew->secondImage));
        for (const std::string& name : crewNames)
        {
            const std::string wanted = Lowered(name);
            if (std::none_of(names.begin(), names.end(), [&](const std::string& kept) { return kept.find(wanted) != std::string::npos; }))
                DriverAssert::Fail(Format(Texts::kMissingCrewFormat, {name}));
        }
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.CrewDetailsPanel_button_close(), 10)))
            co_yield running;
    }
    if (!items.empty())
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(pages.HUD_button_menu(), ClickMessage("the HUD's menu button"), 20)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(pages.MenuPanel_button_equipment(), ClickMessage("the menu's equipment button"), 20)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(2)))
            co_yield running;
        std::vector<std::pair<std::string, int32_t>> held;
        for (const Ref<Item>& item : pages.ItemsInventoryPanel_items_all())
            if (item)
                held.emplace_back(LastPathPart(item->image), item->get_Quantity());
        for (const auto& expected : items)
        {
            const std::string& name = expected.first;
            const int32_t quantity = expected.second;
            if (name == Texts::kExcludedItemName)
                continue;
            const auto first = std::find_if(held.begin(), held.end(), [&](const auto& kept) { return kept.first.find(name) != std::string::npos; });
            const std::string amount = std::to_string(quantity);
            DriverAssert::IsTrue(first != held.end(), Format(Texts::kMissingItemFormat, {name, amount}));
            if (first != held.end())
                DriverAssert::IsTrue(first->second >= quantity, Format(Texts::kItemQuantityFormat, {name, amount}));
        }
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(pages.ItemsInventoryPanel_button_close(), 10)))
            co_yield running;
    }
}

ScriptRuntime::IEnumeratorRef GameHelperFunctions::LaunchShipBattle() { return LaunchShipBattle({Texts::kRandomCrew}); }

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::LaunchShipBattle(std::vector<int32_t> crewChoices)
{
    GamePages& pages = GamePages::Current();
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheMemoryTracker()->TrackMemory(String(Texts::kBattleStartSnapshot))))
        co_yield running;
    std::vector<GamePages::BattleSlot> empty;
    for (const GamePages::BattleSlot& slot : pages.ShipBattleStartPanel_slots())
        if (Alive(slot.button.Get()) && slot.button->get_gameObject()->get_activeInHierarchy() &&
            !(Alive(slot.assignedCrew.Get()) && slot.assignedCrew->get_activeInHierarchy()))
            empty.push_back(slot);
    std::vector<ComponentRef> used;
    const bool random = !crewChoices.empty() && crewChoices[0] == Texts::kRandomCrew;
    for (size_t i = 0; i < empty.size(); ++i)
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(0.5f)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->ClickAndHold(empty[i].button, 1, ClickMessage("a battle station"), 20)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(empty[i].button, ClickMessage("a battle station"), 20)))
            co_yield running;
        const std::vector<ComponentRef> choices = pages.ShipBattleStartPanel_buttons_crewChoice();
        ComponentRef choice;
        if (random)
        {
            std::vector<ComponentRef> unused;
            for (const ComponentRef& button : choices)
                if (std::find(used.begin(), used.end(), button) == used.end())
                    unused.push_back(button);
            if (unused.empty())
                Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "No unused crew choice is left.");
            choice = unused[size_t(RandomIndex(int32_t(unused.size()) - 1))];
            used.push_back(choice);
        }
        else
        {
            if (i >= crewChoices.size() || crewChoices[i] < 0 || size_t(crewChoices[i]) >= choices.size())
                Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "The crew choice is outside the choices.");
            choice = choices[size_t(crewChoices[i])];
        }
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(choice, ClickMessage("a crew choice"), 20)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(0.5f)))
            co_yield running;
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(pages.ShipBattleStartPanel_button_closeCrewChoice(), ClickMessage("the crew choice's close"), 20)))
            co_yield running;
    }
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheMemoryTracker()->TrackMemory(String(Texts::kBattleEngageSnapshot))))
        co_yield running;
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->Click(pages.ShipBattleStartPanel_button_engage(), ClickMessage("engage"), 20)))
        co_yield running;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::ShipBattleActivateAbilities()
{
    GamePages& pages = GamePages::Current();
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(10)))
        co_yield running;
    std::vector<ComponentRef> actions = pages.ShipBattlePanel_buttons_action();
    int32_t counter = 0;
    while (actions.empty())
    {
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
        actions = pages.ShipBattlePanel_buttons_action();
        counter += 2;
        if (counter > Texts::kActionButtonLimit)
        {
            // Nothing would end the loop otherwise: its finds keep the idle monitor away.
            DriverAssert::Fail(Texts::kNoActionButtons);
            co_return;
        }
    }
    for (int32_t pass = 0; pass < Texts::kAbilityPasses; ++pass)
    {
        for (size_t at = actions.size(); at-- > 0;)
        {
            if (ObjectOf(pages.RewardsPanel_button_continue())->get_activeInHierarchy())
                break;
            const ComponentRef& action = actions[at];
            if (!Alive(action.Get()) || !action->get_gameObject()->get_activeInHierarchy())
                continue;
            if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClick(action, 1)))
                co_yield running;
            if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->TryClickAndHold(action, 0.25f, 1)))
                co_yield running;
        }
        if (const Ref<ReravUveruv::Coroutine> running = Started(*this, TheDriver()->WaitRealTime(1)))
            co_yield running;
    }
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef GameHelperFunctions::GrantUpgradedCrewWithWideTraitCoverage(std::string crew, int32_t first,
                                                                                                         int32_t second)
{
    Ref<GameMaster> game = Q::get_game<GameMaster>();
    if (!Alive(game.Get()) || !Alive(game->get_commands().Get()))
        Scripting::RaiseNullException("The automation host has no console commands.");
    if (const Ref<ReravUveruv::Coroutine> running = Started(*this, game->get_commands()->GetCrew(crew, second, first)))
        co_yield running;
}

bool GameHelperFunctions::IsFeatureLocked(const GameObjectRef& feature)
{
    const Ref<GameObject> marker =
        Driver::FindIn(AutomationExtensions::GetChildren(feature), By::Name, String(Texts::kLockMarkerName), true);
    if (!Alive(marker.Get()))
        return false;
    const Ref<ReravUveruv::Transform> parent = marker->get_transform()->get_parent();
    return Alive(parent.Get()) && Shown(parent->get_gameObject());
}

bool GameHelperFunctions::IsFeatureLocked(const ComponentRef& feature) { return IsFeatureLocked(ObjectOf(feature)); }

void GameHelperFunctions::ScrollToIndex(const ComponentRef& list, const GameObjectRef& object, int32_t index)
{
    const Ref<AbstractVirtualList> virtualList = ReravUveruv::As<AbstractVirtualList>(list.Get());
    const Ref<ReravUveruv::UI::ScrollRect> scroll = Alive(object.Get()) ? object->GetComponent<ReravUveruv::UI::ScrollRect>() : nullptr;
    if (!Alive(virtualList.Get()) || !Alive(scroll.Get()) || !Alive(scroll->get_content().Get()))
        Scripting::RaiseNullException("No virtual list or scroll view to scroll.");
    scroll->get_content()->set_anchoredPosition(virtualList->GetCenteredScrollPosition(index));
}
}
