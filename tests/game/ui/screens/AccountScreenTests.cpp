// The account screens' builders: every panel field is wired to its named widget, and taps reach
// the buttons where the column placed them (the panels' own logic is tested over the scripted
// transport).

#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/panels/AccountPanels.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/ui/framework/Lists.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/AccountScreens.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include <gtest/gtest.h>

namespace GameUITests
{
namespace
{
using namespace Game::Screens;

class AccountScreenTest : public GameUITest
{
protected:
    void TearDown() override
    {
        screen = BuiltScreen();
        GameUITest::TearDown();
    }
    // Taps each named button and returns the names whose click ran, in order.
    std::vector<std::string> TapAll(const std::vector<std::string>& names)
    {
        std::vector<std::string> clicks;
        // A panel wakes hidden, takes no taps until entered, and hides its children when it is not
        // opened within two frames; the screen is tapped here as laid out, shown as an entered one.
        if (const Ref<Game::UIPanel> panel = screen.root->GetComponent<Game::UIPanel>())
        {
            panel->StopAllCoroutines();
            panel->SetVisibility(true);
            Game::UIExtensions::SetVisible(panel->canvasGroup, true);
        }
        for (const std::string& name : names)
            screen.Find(name)->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(
                ReravUveruv::KorvoAction<>::From([&clicks, name] { clicks.push_back(name); }));
        RunFrames(2);
        for (const std::string& name : names)
            Tap(screen.Find(name));
        return clicks;
    }
    template <class T>
    Ref<T> Get(const char* name)
    {
        return screen.Find(name)->GetComponent<T>();
    }
    BuiltScreen screen;
};
} // namespace

TEST_F(AccountScreenTest, TheSwitchAccountScreenWiresEveryFieldAndItsButtonsTakeTaps)
{
    screen = BuildSwitchAccountScreen(ScreenStyle{LabelFont()});
    const Ref<Game::SwitchAccountPanel> panel = screen.root->GetComponent<Game::SwitchAccountPanel>();
    ASSERT_TRUE(panel);
    panel->set_enabled(false); // its start needs the configuration; the wiring is what is tested
    EXPECT_EQ(panel->emailInput, Get<ReravUveruv::UI::InputField>("Email"));
    EXPECT_EQ(panel->passwordInput, Get<ReravUveruv::UI::InputField>("Password"));
    EXPECT_EQ(panel->submitButton, Get<ReravUveruv::UI::Button>("Submit"));
    EXPECT_EQ(panel->closeButton, Get<ReravUveruv::UI::Button>("Close"));
    EXPECT_EQ(panel->socialLoginButton, Get<ReravUveruv::UI::Button>("SocialLogin"));
    EXPECT_EQ(panel->newAccountButton, Get<ReravUveruv::UI::Button>("NewAccount"));
    EXPECT_EQ(panel->resetAccountButton, Get<ReravUveruv::UI::Button>("ResetAccount"));
    EXPECT_EQ(panel->webAccountButton, Get<ReravUveruv::UI::Button>("WebAccount"));
    EXPECT_EQ(panel->accountStatusText, Get<Game::Text::LumitextUI>("AccountStatus"));
    EXPECT_EQ(panel->versionText, Get<Game::Text::LumitextUI>("Version"));
    EXPECT_EQ(panel->socialNameText, Get<Game::Text::LumitextUI>("SocialName"));
    EXPECT_EQ(panel->socialDetails, screen.Find("SocialDetails"));
    EXPECT_EQ(TextOf(screen.Find("Submit")), "OK");

    const std::vector<std::string> buttons{"Submit", "SocialLogin", "NewAccount", "ResetAccount", "WebAccount", "Close"};
    EXPECT_EQ(TapAll(buttons), buttons) << "no widget covers another";
}

TEST_F(AccountScreenTest, TheUpdateAccountScreenWiresEveryFieldAndItsButtonsTakeTaps)
{
    screen = BuildUpdateAccountScreen(ScreenStyle{LabelFont()});
    const Ref<Game::UpdateAccountPanel> panel = screen.root->GetComponent<Game::UpdateAccountPanel>();
    ASSERT_TRUE(panel);
    panel->set_enabled(false);
    EXPECT_EQ(panel->emailInput, Get<ReravUveruv::UI::InputField>("Email"));
    EXPECT_EQ(panel->passwordInput, Get<ReravUveruv::UI::InputField>("Password"));
    EXPECT_EQ(panel->submitButton, Get<ReravUveruv::UI::Button>("Submit"));
    EXPECT_EQ(panel->socialSignupButton, Get<ReravUveruv::UI::Button>("SocialSignup"));
    EXPECT_EQ(panel->backButton, Get<ReravUveruv::UI::Button>("Back"));
    EXPECT_EQ(panel->closeButton, Get<ReravUveruv::UI::Button>("Close"));
    EXPECT_EQ(panel->socialNameText, Get<Game::Text::LumitextUI>("SocialName"));
    EXPECT_EQ(panel->socialDetails, screen.Find("SocialDetails"));

    const std::vector<std::string> buttons{"Submit", "SocialSignup", "Back", "Close"};
    EXPECT_EQ(TapAll(buttons), buttons);
}

// A tap on an input field's parent (the driver's typing ends with one) must reach no button.
TEST_F(AccountScreenTest, EachInputFieldLiesInARowWithoutButtons)
{
    for (BuiltScreen (*build)(const ScreenStyle&) : {&BuildSwitchAccountScreen, +[](const ScreenStyle& style) { return BuildUpdateAccountScreen(style); }})
    {
        screen = build(ScreenStyle{LabelFont()});
        screen.root->GetComponent<Game::UIPanel>()->set_enabled(false);
        for (const char* field : {"Email", "Password"})
        {
            const Ref<ReravUveruv::Transform> parent = screen.Find(field)->get_transform()->get_parent();
            ASSERT_TRUE(parent) << field;
            EXPECT_EQ(parent->get_gameObject(), screen.Find((std::string(field) + "Row").c_str())) << field;
            EXPECT_EQ(parent->get_gameObject()->GetComponentsInChildren<ReravUveruv::UI::Button>(true)->GetLength(), 0u) << field;
        }
    }
}
} // namespace GameUITests

namespace GameUITests
{
TEST_F(AccountScreenTest, TheCaptainProfileScreenWiresItsFieldsAndItsButtonsTakeTaps)
{
    screen = BuildCharacterScreen(ScreenStyle{LabelFont()});
    const Ref<Game::CharacterPanel> panel = screen.root->GetComponent<Game::CharacterPanel>();
    ASSERT_TRUE(panel);
    panel->set_enabled(false);
    EXPECT_EQ(panel->closeButton, Get<ReravUveruv::UI::Button>("Close"));
    EXPECT_EQ(panel->editNameButton, Get<ReravUveruv::UI::Button>("EditName"));
    EXPECT_EQ(panel->nameSaveButton, Get<ReravUveruv::UI::Button>("NameSave"));
    EXPECT_EQ(panel->avatarSaveButton, Get<ReravUveruv::UI::Button>("AvatarSave"));
    EXPECT_EQ(panel->switchAccountButton, Get<ReravUveruv::UI::Button>("SwitchAccount"));
    EXPECT_EQ(panel->createAccountButton, Get<ReravUveruv::UI::Button>("CreateAccount"));
    EXPECT_EQ(panel->nameInput, Get<ReravUveruv::UI::InputField>("NameInput"));
    EXPECT_EQ(panel->nameText, Get<Game::Text::LumitextUI>("Name"));
    EXPECT_EQ(panel->nameDisplayGroup, Get<ReravUveruv::CanvasGroup>("NameDisplay"));
    EXPECT_EQ(panel->nameEditGroup, Get<ReravUveruv::CanvasGroup>("NameEdit"));
    EXPECT_EQ(panel->profileTab, screen.Find("Profile"));
    EXPECT_EQ(panel->unlocksTab, screen.Find("Unlocks"));
    EXPECT_EQ(panel->avatarList, Get<Game::AbstractVirtualList>("AvatarList"));
    EXPECT_EQ(panel->levelUnlocksList, Get<Game::AbstractVirtualList>("UnlocksList"));
    EXPECT_EQ(panel->avatarImage, Get<Game::WebSprite>("Portrait"));
    EXPECT_EQ(screen.Find("AvatarList")->get_transform()->get_parent(), screen.Find("AvatarPicker")->get_transform());
    EXPECT_EQ(screen.Find("UnlocksList")->get_transform()->get_parent(), screen.Find("Unlocks")->get_transform());
    ASSERT_TRUE(panel->nameErrorMarker);

    const std::vector<std::string> buttons{"ProfileTab", "UnlocksTab", "EditName", "SwitchAccount", "CreateAccount", "AvatarSave", "Close"};
    EXPECT_EQ(TapAll(buttons), buttons) << "the hidden name editor does not cover the edit button";
}
} // namespace GameUITests
