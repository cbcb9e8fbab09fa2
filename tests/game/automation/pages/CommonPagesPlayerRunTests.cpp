// The common screens' page objects on the real panels of the signed-in game: the player's own
// engine and services on the game data through HeadlessShellRun, on the virtual clock, a new guest
// on the road with the automation switch on. Once the game is entered, the panels open one after
// the other as a player opens them (the HUD's menu, the menu's settings, the registration the
// settings open, the menu's mail), then as the admin console brings them up (the level-up preview
// on the rewards screen; a grant of a level's experience, whose rewards screen hands over to the
// level-up screen), and each page object finds its controls on the panel as it opens (the mail
// lists the road's mails).
// Left out: the HUD's location box's place name and shuttle button (fields the loaded HUD does not
// keep).
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/pages/CommonPages.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/features/items/results/RewardsPanel.h"

#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/automation/PanelStepsRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "ReravUveruv.UI/Button.h"


#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

constexpr int kFrameLimit = 30000;
// The steps' run; the admin console's answers, for the failure message.
struct Watch : PanelStepsRun
{
    std::vector<std::string> console;
};
Watch s_Watch;

void Finds(const char* member, const std::function<bool()>& answer) { s_Watch.Finds(member, answer); }
template <class Page>
void Shown(const char* name)
{
    s_Watch.Shown<Page>(name);
}
void Press(const Pages::ButtonRef& button) { PanelStepsRun::Press(button); }
// What the admin console answered, for the failure message.
void RunCommand(const char* command, const std::string& arguments = "")
{
    s_Watch.console.push_back(std::string(command) + ": " + KorvoConsoleBroker::SendCommand(command, arguments));
}
// Each step checks the panel the previous step opened, then opens the next.
const std::vector<std::function<void()>>& Steps()
{
    using Hud = HUDTestObject;
    using Menu = MenuPanelTestObject;
    static const std::vector<std::function<void()>> s_Steps = {
        [] {
            Shown<Hud>("HUD");
            Finds("HUDTestObject::get_button_menu", [] { return bool(Hud::get_button_menu()); });
            Finds("HUDTestObject::get_button_sectorMap", [] { return bool(Hud::get_button_sectorMap()); });
            Finds("HUDTestObject::get_button_timePortal", [] { return bool(Hud::get_button_timePortal()); });
            Finds("HUDTestObject::get_button_crew", [] { return bool(Hud::get_button_crew()); });
            Finds("HUDTestObject::get_button_fleets", [] { return bool(Hud::get_button_fleets()); });
            Finds("HUDTestObject::get_container_quests", [] { return bool(Hud::get_container_quests()); });
            Press(Hud::get_button_menu());
        },
        [] {
            Shown<Menu>("Menu");
            Finds("MenuPanelTestObject::get_button_settings", [] { return bool(Menu::get_button_settings()); });
            Finds("MenuPanelTestObject::get_button_mail", [] { return bool(Menu::get_button_mail()); });
            Finds("MenuPanelTestObject::get_button_equipment", [] { return bool(Menu::get_button_equipment()); });
            Press(Menu::get_button_settings());
        },
        [] {
            using Settings = SettingsPanelTestObject;
            Shown<Settings>("Settings");
            Finds("SettingsPanelTestObject::get_button_close", [] { return bool(Settings::get_button_close()); });
            Finds("SettingsPanelTestObject::get_button_createAccount", [] { return bool(Settings::get_button_createAccount()); });
            // A guest signed in with no account name: the label is there, its text empty.
            Finds("SettingsPanelTestObject::get_string_loggedInAccount", [] { return Settings::get_string_loggedInAccount().IsEmpty(); });
            Press(Settings::get_button_createAccount());
        },
        [] {
            using Registration = UpdateAccountPanelTestObject;
            Shown<Registration>("Registration");
            Finds("UpdateAccountPanelTestObject::get_button_createAccount", [] { return bool(Registration::get_button_createAccount()); });
            Finds("UpdateAccountPanelTestObject::get_input_email", [] { return bool(Registration::get_input_email()); });
            Finds("UpdateAccountPanelTestObject::get_input_password", [] { return bool(Registration::get_input_password()); });
            if (const auto panel = Registration::get_primary())
                Press(panel->closeButton);
        },
        [] {
            if (!Menu::get_primary() || !Menu::get_primary()->get_Entered())
                Press(Hud::get_button_menu());
        },
        [] { Press(Menu::get_button_mail()); },
        [] {
            using Mail = MailPanelTestObject;
            Shown<Mail>("Mail");
            Finds("MailPanelTestObject::get_button_close", [] { return bool(Mail::get_button_close()); });
            // The road's mailbox lists its three mails, with no error popup over them.
            Finds("MailPanelTestObject::get_button_emailList", [] { return Mail::get_button_emailList().size() == 3; });
            Finds("ErrorPanelTestObject::get_primary (none)", [] {
                const auto error = ErrorPanelTestObject::get_primary();
                return !error || !error->get_Entered();
            });
        },
        [] { Press(MailPanelTestObject::get_button_close()); },
        [] {
            // The menu the mail went back to hides the screens below it.
            if (const auto menu = Menu::get_primary(); menu && menu->get_Entered())
                Press(menu->btnCloseMenu);
            RunCommand("charxp", std::to_string(kRoadXpPerLevel));
        },
        [] {
            using Rewards = RewardsPanelTestObject;
            Shown<Rewards>("Rewards");
            Finds("RewardsPanelTestObject::get_button_continue", [] { return bool(Rewards::get_button_continue()); });
            Finds("RewardsPanelTestObject::get_gui_storyText", [] { return bool(Rewards::get_gui_storyText()); });
            Finds("RewardsPanelTestObject::get_gui_successText", [] { return bool(Rewards::get_gui_successText()); });
            Press(Rewards::get_button_continue());
        },
        [] {
            using LevelUp = LevelUpPanelTestObject;
            Shown<LevelUp>("LevelUp");
            Finds("LevelUpPanelTestObject::get_button_continue", [] { return bool(LevelUp::get_button_continue()); });
            Finds("LevelUpPanelTestObject::get_gui_success", [] { return bool(LevelUp::get_gui_success()); });
            Press(LevelUp::get_button_continue());
            RunCommand("levelup");
        },
        [] {
            using Rewards = RewardsPanelTestObject;
            Shown<Rewards>("Rewards as a level-up");
            Finds("RewardsPanelTestObject::get_gui_successText", [] { return bool(Rewards::get_gui_successText()); });
            // A level-up shows its own continue button in place of the page's.
            if (const auto panel = Rewards::get_primary())
                Press(panel->levelUpConfirmButton);
        },
    };
    return s_Steps;
}

void WatchFrame(int frame, double) { s_Watch.Frame(frame, Steps()); }

class CommonPagesPlayerRun : public AutomationPlayerRun
{
protected:
    CommonPagesPlayerRun() : AutomationPlayerRun("new-guest", "pages-player-home", WatchFrame) { s_Watch = Watch(); }
};
}

TEST_F(CommonPagesPlayerRun, EachCommonPageFindsItsControlsOnTheRealPanelsAsTheyOpen)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_TRUE(w.done) << "every step ran within the frames\n" << console;
    EXPECT_EQ(w.panelsShown,
              (std::vector<std::string>{"HUD", "Menu", "Settings", "Registration", "Mail", "Rewards", "LevelUp", "Rewards as a level-up"}))
        << ::testing::PrintToString(w.console);
    EXPECT_EQ(w.missing, std::vector<std::string>{});
}
}
