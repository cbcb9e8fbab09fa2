// The account suites on fixture panels of the game's classes: their attributes, the experience to
// the next level gate, the registration's retries while the address is taken, and the level gate
// of the four features.
#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/automation/SuiteAttributes.h"
#include "tests/Shared/game/doubles/AccountServiceDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/PageObjectPages.h"
#include "game/automation/suites/AccountTests.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/net/NetMsg.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/pvp/PvpMarker.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using namespace Game;
using Names = std::vector<std::string>;

Names MethodAttributes(ScriptingClass* klass, const char* method)
{
    for (const ScriptingMethodRecord* record : ScriptRuntime::PublicMethods(klass))
        if (record->name == method && record->declaringClass == klass)
            return GameTests::Described(record->attributes);
    return {"(no such method)"};
}

class AccountSuiteTest : public PageSideRig
{
protected:
    void SetUp() override
    {
        PageSideRig::SetUp();
        captain = GameTests::FileAccount()->character;
        ASSERT_TRUE(captain);
    }
    void TearDown() override
    {
        captain = nullptr;
        NetMsg::Reset();
        PageSideRig::TearDown();
    }
    // Opens a fixture panel as the UI manager's Show would leave it: active and interactable.
    static void Show(const Ref<UIPanel>& panel)
    {
        panel->get_gameObject()->SetActive(true);
        panel->get_gameObject()->GetComponent<ReravUveruv::CanvasGroup>()->set_interactable(true);
    }

    Ref<Character> captain;
};

TEST_F(AccountSuiteTest, TheSuitesCarryTheirAttributesAndTheNameCoroutinesNone)
{
    ScriptingClass* accounts = ScriptRuntime::ClassOf<AccountTests>();
    ScriptingClass* progression = ScriptRuntime::ClassOf<AccountProgressionTests>();
    EXPECT_EQ((Names{"AutomationClass"}), GameTests::Described(ScriptRuntime::ClassAttributes(accounts, false)));
    EXPECT_EQ((Names{"AutomationClass", "DependencyClass(1)"}), GameTests::Described(ScriptRuntime::ClassAttributes(progression, false)));
    EXPECT_EQ((Names{"SetUp"}), MethodAttributes(accounts, "SetUp"));
    EXPECT_EQ((Names{"TearDown"}), MethodAttributes(accounts, "TearDown"));
    EXPECT_EQ((Names{"\"Account\""}), MethodAttributes(accounts, "Account_CanCreate"));
    for (const char* plain : {"Account_Name_LeveledUser_CanModify", "Account_Name_NewUser_CannotModify", "OpenAccountPanel"})
        EXPECT_EQ(Names{}, MethodAttributes(accounts, plain)) << plain;
    EXPECT_EQ((Names{"\"SMOKETEST\"", "\"Unlocks\""}), MethodAttributes(progression, "Player_LevelTen_Unlocks"));
    // The suite reads the account service's own field error.
    EXPECT_STREQ(GameTests::AccountServiceDouble::kAddressTaken, AccountContent::kAddressTaken);
}

TEST_F(AccountSuiteTest, TheExperienceToALevelIs999ALevelAndNoneAtOrAboveIt)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {{9, 999}, {1, 8991}, {10, 0}, {14, 0}};
    for (const auto& [level, experience] : cases)
    {
        captain->level = level;
        EXPECT_EQ(experience, AccountProgressionTests::ExperienceNeededToReachLevel(10)) << level;
    }
}

// [SECTION] The registration
// The settings screen, the registration panel, the error panel and the confirmation popup, with a
// server that answers "address taken" `taken` times (or `otherError`) before it registers.
class AccountCreationTest : public AccountSuiteTest
{
protected:
    void SetUp() override
    {
        AccountSuiteTest::SetUp();
        suite = host->AddComponent<AccountTests>();
        const Ref<HUD> hud = FieldPanel<HUD>("HUD");
        hud->btnMenu = UIButton("HudMenu");
        FieldPanel<MenuPanel>("MenuPanel")->btnSettings = UIButton("Settings");

        settings = FieldPanel<SettingsPanel>("SettingsPanel");
        settings->createAccountButton = UIButton("CreateAccount");
        settings->closeButton = UIButton("SettingsClose");
        settings->signedInLabel = Rich("SignedIn", "Signed in as a guest");

        registration = FieldPanel<UpdateAccountPanel>("UpdateAccountPanel");
        registration->emailInput = Field("Email");
        registration->passwordInput = Field("Password");
        registration->submitButton = UIButton("Submit");
        registration->submitButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this] { Answer(); }));

        error = FieldPanel<ErrorPanel>("ErrorPanel");
        error->messageText = Rich("ErrorMessage", "");
        error->firstButton = UIButton("ErrorClose");
        // The close button sits beside the panel: it shows and hides with it.
        error->firstButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this] {
            error->get_gameObject()->SetActive(false);
            error->firstButton->get_gameObject()->SetActive(false);
        }));

        const Ref<ConfirmationPopupPanel> popup = FieldPanel<ConfirmationPopupPanel>("ConfirmationPopupPanel");
        popup->messageText = confirmText = Rich("ConfirmText", "");
        popup->bigLayout = ScriptRuntime::New<PopupConfirm>();
        popup->bigLayout->confirmButton = UIButton("Confirm");
    }
    Ref<Game::Text::LumitextUI> Rich(const char* name, const char* text)
    {
        return RichLabel(name, canvas, text)->GetComponent<Game::Text::LumitextUI>();
    }
    Ref<ReravUveruv::UI::InputField> Field(const char* name)
    {
        return Screens::NewInputField(name, canvas, "", {})->GetComponent<ReravUveruv::UI::InputField>();
    }
    // The server's answer to one registration.
    void Answer()
    {
        typed.push_back(registration->emailInput->get_text().ToUTF8());
        if (otherError || taken > 0)
        {
            --taken;
            error->messageText->set_text(String(std::string(Protocol::AccountPanels::kFieldErrorsLead) + "\n" +
                                                (otherError ? "is too short" : AccountContent::kAddressTaken)));
            Show(error);
            error->firstButton->get_gameObject()->SetActive(true);
            return;
        }
        confirmText->set_text(String("Your account was created."));
        Show(settings);
        settings->signedInLabel->set_text(String(std::string(AccountContent::kSignedInMarker) + typed.back()));
    }
    void TearDown() override
    {
        suite = nullptr;
        settings = nullptr;
        registration = nullptr;
        error = nullptr;
        confirmText = nullptr;
        AccountSuiteTest::TearDown();
    }
    Names Run()
    {
        EXPECT_GE(DriverRig::Run(suite->Account_CanCreate(), 600), 0);
        return Failures();
    }

    Ref<AccountTests> suite;
    Ref<SettingsPanel> settings;
    Ref<UpdateAccountPanel> registration;
    Ref<ErrorPanel> error;
    Ref<Text::LumitextUI> confirmText;
    int taken = 0;
    bool otherError = false;
    Names typed;
};

TEST_F(AccountCreationTest, TakenAddressesDrawNewOnesWhileAttemptsRemain)
{
    taken = 3;
    EXPECT_TRUE(Run().empty()) << ::testing::PrintToString(Failures());
    ASSERT_EQ(4u, typed.size());
    EXPECT_EQ(typed.back(), suite->email);
    for (size_t i = 1; i < typed.size(); ++i)
        EXPECT_NE(typed[i - 1], typed[i]) << "attempt " << i << " typed a new address";
    for (const std::string& email : typed)
        EXPECT_EQ(0u, email.find("automation.")) << email;
    EXPECT_EQ(10u, suite->password.size());
    // Typing reaches the focused control too: the clicks on the menu button are left out.
    Names clicks = Clicks();
    clicks.erase(std::remove(clicks.begin(), clicks.end(), "click:HudMenu"), clicks.end());
    EXPECT_EQ((Names{"click:CreateAccount", "click:Submit", "click:ErrorClose", "click:Submit", "click:ErrorClose", "click:Submit",
                     "click:ErrorClose", "click:Submit", "click:Confirm", "click:Settings"}),
              clicks);
}

// With the runner's own popup check in the driver's clicks, the address-taken popups the test
// expects leave no error on the run's record; another error stays on it.
TEST_F(AccountCreationTest, OnlyTheExpectedTakenAddressPopupIsWithdrawnFromTheRunsRecord)
{
    GamePages::Install(std::make_unique<PageObjectPages>());
    Game::Driver::GameSide().assertNoErrorPopups = &GameAssert::CheckNoErrorPopups;
    AutomationRunState& run = AutomationState();
    for (const bool other : {false, true})
    {
        SCOPED_TRACE(other ? "another error" : "taken addresses");
        run.ErrorPopupDetected = run.UnexpectedErrorOccurredDuringCurrentSession = false;
        run.ErrorPopupMessage.clear();
        taken = 2;
        otherError = other;
        typed.clear();
        error->get_gameObject()->SetActive(false);
        error->firstButton->get_gameObject()->SetActive(false);
        Run();
        // The runner's error monitor after the test.
        GameAssert::CheckNoErrorPopups();
        EXPECT_EQ(other, run.ErrorPopupDetected);
        EXPECT_EQ(other, run.UnexpectedErrorOccurredDuringCurrentSession);
        EXPECT_EQ(other, !run.ErrorPopupMessage.empty()) << run.ErrorPopupMessage;
        EXPECT_EQ(other ? 1u : 3u, typed.size());
        Show(settings);
    }
    GamePages::Install(nullptr);
}

class AccountAttemptsTest : public AccountCreationTest, public ::testing::WithParamInterface<int>
{
};

// Four taken addresses use up the attempts; more keep drawing addresses, and the registration that
// finally goes through still fails.
TEST_P(AccountAttemptsTest, AFifthAttemptFailsEvenWhenItRegisters)
{
    taken = GetParam();
    const Names failures = Run();
    EXPECT_EQ(size_t(GetParam() + 1), typed.size()) << "every taken address draws a new one";
    ASSERT_EQ(1u, failures.size()) << ::testing::PrintToString(failures);
    EXPECT_NE(std::string::npos, failures[0].find("ran out")) << failures[0];
}
INSTANTIATE_TEST_SUITE_P(TakenAddresses, AccountAttemptsTest, ::testing::Values(4, 6));

TEST_F(AccountCreationTest, AnotherErrorFailsAtOnce)
{
    otherError = true;
    const Names failures = Run();
    ASSERT_EQ(1u, failures.size()) << ::testing::PrintToString(failures);
    EXPECT_NE(std::string::npos, failures[0].find("is too short"));
    EXPECT_EQ(1u, typed.size());
    const Names clicks = Clicks();
    EXPECT_EQ(0, std::count(clicks.begin(), clicks.end(), "click:ErrorClose"));

}

TEST_F(AccountCreationTest, AnErrorPanelThatIsThereButNotShownIsNoError)
{
    error->messageText->set_text(String(AccountContent::kAddressTaken));
    EXPECT_TRUE(Run().empty()) << ::testing::PrintToString(Failures());
    EXPECT_EQ(1u, typed.size());
}

TEST_F(AccountCreationTest, TheSettingsScreenMustShowTheNewAccount)
{
    registration->submitButton->get_onClick()->RemoveAllListeners();
    registration->submitButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([this] {
        confirmText->set_text(String("Your account was created."));
        Show(settings);
        settings->signedInLabel->set_text(String(std::string(AccountContent::kSignedInMarker) + "someone@else"));
    }));
    const Names failures = Run();
    ASSERT_EQ(1u, failures.size()) << ::testing::PrintToString(failures);
    EXPECT_NE(std::string::npos, failures[0].find("\"someone@else\"")) << "the marker taken out: " << failures[0];
    EXPECT_NE(std::string::npos, failures[0].find(suite->email));
}

TEST_F(AccountCreationTest, TheSetUpSkipsTheTutorialAndOpensSettingsExceptForTheNamedTest)
{
    context->TestName = "Account_CanCreate";
    EXPECT_GE(DriverRig::Run(suite->SetUp()), 0);
    EXPECT_EQ((Names{"tutorialskip"}), Typed());
    EXPECT_EQ((Names{"click:HudMenu", "click:Settings"}), Clicks());

    Typed().clear();
    EventLog().clear();
    context->TestName = AccountContent::kUntouchedTest;
    EXPECT_GE(DriverRig::Run(suite->SetUp()), 0);
    EXPECT_TRUE(Typed().empty());
    EXPECT_TRUE(Clicks().empty());
    EXPECT_GE(DriverRig::Run(suite->TearDown()), 0);
    EXPECT_EQ((Names{"click:SettingsClose"}), Clicks());
}

// [SECTION] The level gate
// The HUD's four feature buttons, each with a lock marker, and the grant raising the captain to
// level 10 and taking the locks away; the features' close buttons come from the pages.
struct FeaturePages final : GamePages
{
    ComponentRef fleets, arena, cadet, gauntlet;
    ComponentRef FleetHubPanel_button_close() override { return fleets; }
    ComponentRef PvpDivisionsPanel_button_close() override { return arena; }
    ComponentRef CadetChallengePanel_button_close() override { return cadet; }
    ComponentRef GauntletPanel_button_close() override { return gauntlet; }
};

class LevelGateTest : public AccountSuiteTest
{
protected:
    void SetUp() override
    {
        AccountSuiteTest::SetUp();
        suite = host->AddComponent<AccountProgressionTests>();
        const Ref<HUD> hud = FieldPanel<HUD>("HUD");
        hud->btnFleets = Feature("HudFleets");
        hud->arenaMarker = Marker<PvpMarkerPrefab>("ArenaMarker");
        hud->arenaMarker->button = Feature("HudArena");
        hud->cadetChallengesMarker = Marker<ChallengeMarkerPrefab>("CadetMarker");
        hud->cadetChallengesMarker->markerButton = Feature("HudCadet");
        hud->gauntletMarker = Marker<GauntletMarkerPrefab>("GauntletMarker");
        hud->gauntletMarker->button = Feature("HudGauntlet");
        auto owned = std::make_unique<FeaturePages>();
        owned->fleets = PanelButton("FleetsClose");
        owned->arena = PanelButton("ArenaClose");
        owned->cadet = PanelButton("CadetClose");
        owned->gauntlet = PanelButton("GauntletClose");
        GamePages::Install(std::move(owned));
        ConsoleCommandsDatabase::ClearAll();
        ConsoleCommandsDatabase::RegisterCommand(String("charxp"), [this](const ConsoleArguments& arguments) {
            Typed().push_back("charxp [" + (*arguments)[0].ToUTF8() + "]");
            captain->level = 10;
            for (const GameObjectRef& lock : locks)
                lock->SetActive(false);
            return String("");
        });
    }
    // A marker component on an inactive object (none of its own behaviour runs).
    template <class M>
    Ref<M> Marker(const char* name)
    {
        const GameObjectRef object = Rect(name);
        object->SetActive(false);
        return object->AddComponent<M>();
    }
    // A HUD button with its lock marker under a shown holder.
    Ref<ReravUveruv::UI::Button> Feature(const char* name)
    {
        const Ref<ReravUveruv::UI::Button> button = UIButton(name);
        const GameObjectRef holder = Rect("LockHolder", button->get_gameObject());
        Rect("LockIconSmall", holder);
        locks.push_back(holder);
        return button;
    }

    void TearDown() override
    {
        suite = nullptr;
        locks.clear();
        AccountSuiteTest::TearDown();
    }

    Ref<AccountProgressionTests> suite;
    std::vector<GameObjectRef> locks;
};

TEST_F(LevelGateTest, ALevelOneCaptainSeesTheFeaturesLockedThenOpensAndClosesEachAfterTheGrant)
{
    captain->level = 1;
    EXPECT_GE(DriverRig::Run(suite->Player_LevelTen_Unlocks(), 600), 0);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    EXPECT_EQ((Names{"charxp [8991]"}), Typed());
    EXPECT_EQ((Names{"click:HudFleets", "click:FleetsClose", "click:HudArena", "click:ArenaClose", "click:HudCadet", "click:CadetClose",
                     "click:HudGauntlet", "click:GauntletClose"}),
              Clicks());
}

TEST_F(LevelGateTest, ACaptainOfLevelNineFailsAtTheFirstCheck)
{
    captain->level = 9;
    EXPECT_GE(DriverRig::Run(suite->Player_LevelTen_Unlocks()), 0);
    ASSERT_EQ(1u, Failures().size()) << ::testing::PrintToString(Failures());
    EXPECT_NE(std::string::npos, Failures()[0].find("level 9"));
    EXPECT_TRUE(Typed().empty());
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(LevelGateTest, AFeatureStillLockedAfterTheGrantFails)
{
    captain->level = 3;
    locks.pop_back(); // the gauntlet's lock stays
    EXPECT_GE(DriverRig::Run(suite->Player_LevelTen_Unlocks(), 600), 0);
    ASSERT_EQ(1u, Failures().size()) << ::testing::PrintToString(Failures());
    EXPECT_NE(std::string::npos, Failures()[0].find("gauntlet"));
    EXPECT_EQ((Names{"charxp [6993]"}), Typed());
}
}
}
