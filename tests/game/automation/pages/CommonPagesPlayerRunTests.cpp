// The common screens' page objects on the real panels of the signed-in game: the player's own
// engine and services on the game data through HeadlessShellRun, on the virtual clock, a new guest
// on the road with the automation switch on. Once the game is entered, the panels open one after
// the other as a player opens them (the HUD's menu, the menu's settings and mail), and each page
// object finds its controls on the panel as it opens. Left out: the HUD's arena and gauntlet
// markers (the HUD the game builds gives them no button) and its location box's place name and
// shuttle button (fields the loaded HUD does not keep).
#include "game/automation/pages/CommonPages.h"

#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/automation/PanelStepsRun.h"

#include "ReravUveruv.UI/Button.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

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

PanelStepsRun s_Watch;
void Finds(const char* member, const std::function<bool()>& answer) { s_Watch.Finds(member, answer); }
template <class Page>
void Shown(const char* name)
{
    s_Watch.Shown<Page>(name);
}
void Press(const Pages::ButtonRef& button) { PanelStepsRun::Press(button); }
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
            Press(Settings::get_button_close());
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
            Press(Mail::get_button_close());
        },
    };
    return s_Steps;
}

void WatchFrame(int frame, double) { s_Watch.Frame(frame, Steps()); }

class CommonPagesPlayerRun : public AutomationPlayerRun
{
protected:
    CommonPagesPlayerRun() : AutomationPlayerRun("new-guest", "pages-player-home", WatchFrame) { s_Watch = PanelStepsRun(); }
};
}

TEST_F(CommonPagesPlayerRun, EachCommonPageFindsItsControlsOnTheRealPanelsAsTheyOpen)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const PanelStepsRun w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_TRUE(w.done) << "every step ran within the frames\n" << console;
    EXPECT_EQ(w.panelsShown, (std::vector<std::string>{"HUD", "Menu", "Settings", "Mail"}));
    EXPECT_EQ(w.missing, std::vector<std::string>{});
}
}
