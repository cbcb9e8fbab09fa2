#pragma once
// The automation's game side on the driver rig: the host object also carries the console commands,
// the game helpers and the memory tracker; the panels the adapter and the flows read are fixture
// objects behind FakePages (each member a field a test sets), and the admin commands the tests
// type are console commands that log "name args" in order.

#include "tests/Shared/game/automation/DriverRig.h"

#include "game/automation/framework/MemoryTracker.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GamePages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"

#include "ReravUveruv.UI/Button.h"

#include <memory>
#include <string>
#include <vector>

namespace DriverTests
{
using ComponentRef = Ref<ReravUveruv::Component>;

struct FakePages final : Game::GamePages
{
    ComponentRef errorPanel, errorClose;
    String errorMessage;
    ComponentRef popup, popupClose, popupSmallConfirm, popupBigConfirm;
    String popupTitle, popupText;
    GameObjectRef loadingServer, fastForward;
    ComponentRef specialOfferClose, systemButton, rewardsContinue, levelUpContinue, disputeContinue;
    GameObjectRef tooltipRoot, missionContent;
    ComponentRef tooltipContinue, missionContinue, missionConfirm;
    std::vector<ComponentRef> missionOptions;
    ComponentRef hudCrew, hudMenu, menuEquipment, crewPanel, crewClose, inventoryClose;
    std::vector<Ref<Game::Crew>> crew;
    std::vector<Ref<Game::Item>> items;
    std::vector<BattleSlot> slots;
    std::vector<ComponentRef> crewChoices, actions;
    ComponentRef closeCrewChoice, engage;

    ComponentRef ErrorPanel_primary() override { return errorPanel; }
    ComponentRef ErrorPanel_button_close() override { return errorClose; }
    String ErrorPanel_string_message() override { return errorMessage; }
    ComponentRef ConfirmationPopupPanel_primary() override { return popup; }
    ComponentRef ConfirmationPopupPanel_button_close() override { return popupClose; }
    ComponentRef ConfirmationPopupPanel_button_small_confirm() override { return popupSmallConfirm; }
    ComponentRef ConfirmationPopupPanel_button_big_confirm() override { return popupBigConfirm; }
    String ConfirmationPopupPanel_string_title() override { return popupTitle; }
    String ConfirmationPopupPanel_text_confirmText() override { return popupText; }
    GameObjectRef LoadingServerPanel_obj_loadingServer() override { return loadingServer; }
    GameObjectRef CinematicBarsPanel_button_fastForward() override { return fastForward; }
    ComponentRef SpecialOfferPanel_button_close() override { return specialOfferClose; }
    ComponentRef SectorMapUIPanel_button_system() override { return systemButton; }
    ComponentRef RewardsPanel_button_continue() override { return rewardsContinue; }
    ComponentRef LevelUpPanel_button_continue() override { return levelUpContinue; }
    ComponentRef DisputeResolutionPopup_button_continue() override { return disputeContinue; }
    GameObjectRef TutorialToolTipPanel_obj_root() override { return tooltipRoot; }
    ComponentRef TutorialToolTipPanel_button_continue() override { return tooltipContinue; }
    GameObjectRef MissionResponsePanel_obj_panelContent() override { return missionContent; }
    ComponentRef MissionResponsePanel_button_continue() override { return missionContinue; }
    ComponentRef MissionResponsePanel_button_confirm() override { return missionConfirm; }
    std::vector<ComponentRef> MissionResponsePanel_buttons_options() override { return missionOptions; }
    ComponentRef HUD_button_crew() override { return hudCrew; }
    ComponentRef HUD_button_menu() override { return hudMenu; }
    ComponentRef MenuPanel_button_equipment() override { return menuEquipment; }
    ComponentRef CrewDetailsPanel_primary() override { return crewPanel; }
    ComponentRef CrewDetailsPanel_button_close() override { return crewClose; }
    std::vector<Ref<Game::Crew>> CrewDetailsPanel_crew_all() override { return crew; }
    std::vector<Ref<Game::Item>> ItemsInventoryPanel_items_all() override { return items; }
    ComponentRef ItemsInventoryPanel_button_close() override { return inventoryClose; }
    std::vector<BattleSlot> ShipBattleStartPanel_slots() override { return slots; }
    std::vector<ComponentRef> ShipBattleStartPanel_buttons_crewChoice() override { return crewChoices; }
    ComponentRef ShipBattleStartPanel_button_closeCrewChoice() override { return closeCrewChoice; }
    ComponentRef ShipBattleStartPanel_button_engage() override { return engage; }
    std::vector<ComponentRef> ShipBattlePanel_buttons_action() override { return actions; }
};

class GameSideRig : public DriverRig
{
protected:
    void SetUp() override
    {
        DriverRig::SetUp();
        commands = host->AddComponent<Game::Commands>();
        help = host->AddComponent<Game::GameHelperFunctions>();
        host->AddComponent<Game::MemoryTracker>();
        game = host->GetComponent<Game::GameMaster>();
        auto owned = std::make_unique<FakePages>();
        pages = owned.get();
        Game::GamePages::Install(std::move(owned));
        Game::ConsoleCommandsDatabase::ClearAll();
        for (const char* name : {"charxp", "Kairons", "premium", "credits", "Honor", "earnable", "tutorialskip", "givecrew", "gauntlet"})
            Game::ConsoleCommandsDatabase::RegisterCommand(String(name), [name](const Game::ConsoleArguments& arguments) {
                std::string line = name;
                for (int32_t i = 0; arguments && i < int32_t(arguments->GetLength()); ++i)
                    line += " [" + (*arguments)[i].ToUTF8() + "]";
                Typed().push_back(line);
                return String("");
            });
        Typed().clear();
    }
    void TearDown() override
    {
        Game::ConsoleCommandsDatabase::ClearAll();
        Game::GamePages::Install(nullptr);
        pages = nullptr;
        commands = nullptr;
        help = nullptr;
        game = nullptr;
        DriverRig::TearDown();
    }

    // The commands typed since SetUp: "name [arg] [arg]".
    static std::vector<std::string>& Typed()
    {
        static std::vector<std::string> s_Typed;
        return s_Typed;
    }
    // A fixture button under the canvas: its Button component.
    ComponentRef PanelButton(const char* name, const GameObjectRef& parent = nullptr)
    {
        return ComponentRef(Button(name, parent ? parent : canvas)->GetComponent<ReravUveruv::UI::Button>().Get());
    }
    // The events logged so far that start with the text.
    static std::vector<std::string> EventsStarting(const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& entry : EventLog())
            if (entry.rfind(prefix, 0) == 0)
                kept.push_back(entry);
        return kept;
    }

    FakePages* pages = nullptr;
    Ref<Game::Commands> commands;
    Ref<Game::GameHelperFunctions> help;
    Ref<Game::GameMaster> game;
};
} // namespace DriverTests
