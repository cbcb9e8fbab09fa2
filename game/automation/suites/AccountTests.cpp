#include "game/automation/suites/AccountTests.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"
#include "game/automation/game/Commands.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/pages/CommonPages.h"
#include "game/automation/suites/SuiteSteps.h"

#include <algorithm>

namespace Game
{
namespace
{
using ScriptRuntime::String;

constexpr int32_t kXpPerLevel = 999;
constexpr int32_t kGateLevel = 9;
constexpr int32_t kUnlockLevel = 10;

std::string Filled(const std::string& random) { return GameSideDetail::Format(AccountContent::kEmailPattern, {random}); }

// The text without every occurrence of the marker.
std::string WithoutMarker(std::string text, const std::string& marker)
{
    for (size_t at = text.find(marker); !marker.empty() && at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    return text;
}

// The runner's record of error popups, kept around a popup the test expects.
struct ErrorRecord
{
    bool detected = false, tryContinue = false, unexpected = false;
    std::string message;
};

ErrorRecord ErrorStateOf(const AutomationRunState& run)
{
    return {run.ErrorPopupDetected, run.TryContinueAfterError, run.UnexpectedErrorOccurredDuringCurrentSession, run.ErrorPopupMessage};
}

void RestoreErrorState(AutomationRunState& run, const ErrorRecord& record)
{
    run.ErrorPopupDetected = record.detected;
    run.TryContinueAfterError = record.tryContinue;
    run.UnexpectedErrorOccurredDuringCurrentSession = record.unexpected;
    run.ErrorPopupMessage = record.message;
}

// An error panel that is there but not usable does not count as an error.
bool ErrorShown() { return SuiteSteps::Usable(&ErrorPanelTestObject::get_primary); }
}

// [SECTION] AccountTests
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountTests::OpenAccountPanel()
{
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull(&HUDTestObject::get_button_menu), 10));
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull(&MenuPanelTestObject::get_button_settings), 10));
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountTests::SetUp()
{
    const std::shared_ptr<TestContext>& context = AutomationState().CurrentTestContext;
    if (!context)
        Scripting::RaiseNullException("No test is running.");
    if (context->TestName == AccountContent::kUntouchedTest)
        co_return;
    KORVO_AWAIT(SuiteSteps::TheCommands()->SkipTutorial());
    KORVO_AWAIT(OpenAccountPanel());
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountTests::TearDown()
{
    KORVO_AWAIT(SuiteSteps::TheDriver()->TryClick(SuiteSteps::OrNull(&SettingsPanelTestObject::get_button_close), 10));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountTests::Account_CanCreate()
{
    email = Filled(SuiteSteps::TheHelp()->RandomTitleString(8, true));
    password = SuiteSteps::TheHelp()->RandomTitleString(10, false);
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(SettingsPanelTestObject::get_button_createAccount(), SuiteSteps::ClickMessage("the settings' create account button"), SuiteSteps::kClickTimeout));
    int32_t attempts = AccountContent::kAttempts;
    for (;;)
    {
        // The registration panel opens after the settings screen has closed.
        KORVO_AWAIT(SuiteSteps::TheDriver()->TryWaitForCondition(SuiteSteps::OrNull(&UpdateAccountPanelTestObject::get_input_email), Condition::Interactable, 10, false));
        KORVO_AWAIT(SuiteSteps::TheDriver()->SendKeys(UpdateAccountPanelTestObject::get_input_email(), String(email)));
        KORVO_AWAIT(SuiteSteps::TheDriver()->SendKeys(UpdateAccountPanelTestObject::get_input_password(), String(password)));
        // The record before the registration: an address-taken popup is expected, and the report the
        // driver's popup checks make of it is withdrawn once the popup is closed.
        const ErrorRecord before = ErrorStateOf(AutomationState());
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(UpdateAccountPanelTestObject::get_button_createAccount(), SuiteSteps::ClickMessage("the create account button"), SuiteSteps::kClickTimeout));
        if (!ErrorShown())
            break;
        const std::string message = ErrorPanelTestObject::get_string_message().ToUTF8();
        if (message.find(AccountContent::kAddressTaken) == std::string::npos)
        {
            SuiteSteps::FailNow(GameSideDetail::Format("Account creation failed for another reason than a taken address: {0}", {message}));
            co_return;
        }
        // A new address from the base characters alone: the registration takes no others.
        email = Filled(SuiteSteps::TheHelp()->RandomTitleString(8, true));
        KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ErrorPanelTestObject::get_button_close(), SuiteSteps::ClickMessage("the error panel's close button"), SuiteSteps::kClickTimeout));
        RestoreErrorState(AutomationState(), before);
        --attempts;
    }
    if (attempts <= 0)
    {
        SuiteSteps::FailNow(GameSideDetail::Format("Account creation ran out of its {0} attempts at a free address.", {std::to_string(AccountContent::kAttempts)}));
        co_return;
    }
    --attempts;
    KORVO_AWAIT(SuiteSteps::TheDriver()->WaitRealTime(4));
    const std::string confirmation = ConfirmationPopupPanelTestObject::get_text_confirmText().ToUTF8();
    SuiteSteps::Check(confirmation.find(AccountContent::kAccountCreated) != std::string::npos,
                      GameSideDetail::Format("The confirmation popup says \"{0}\", not that the account was created.", {confirmation}));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(ConfirmationPopupPanelTestObject::get_button_confirm(), SuiteSteps::ClickMessage("the confirmation's confirm button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(OpenAccountPanel());
    Assert::IsActiveVisibleAndInteractable(SettingsPanelTestObject::get_primary(), "The settings screen did not open again.");
    const std::string shown = SettingsPanelTestObject::get_string_loggedInAccount().ToUTF8();
    SuiteSteps::Check(shown.find(email) != std::string::npos,
          GameSideDetail::Format("The settings screen shows the account \"{0}\", not \"{1}\".", {WithoutMarker(shown, AccountContent::kSignedInMarker), email}));
    co_yield nullptr;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountTests::Account_Name_LeveledUser_CanModify() { co_yield nullptr; }
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountTests::Account_Name_NewUser_CannotModify() { co_yield nullptr; }

// [SECTION] AccountProgressionTests
int32_t AccountProgressionTests::ExperienceNeededToReachLevel(int32_t level)
{
    const int32_t captain = SuiteSteps::CaptainLevel();
    return captain >= level ? 0 : (level - captain) * kXpPerLevel;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef AccountProgressionTests::Player_LevelTen_Unlocks()
{
    const int32_t before = SuiteSteps::CaptainLevel();
    SuiteSteps::Check(before < kGateLevel, GameSideDetail::Format("The captain is at level {0}; the test needs one below 9.", {std::to_string(before)}));
    if (before >= kGateLevel)
        co_return;
    const struct
    {
        Pages::ButtonRef (*button)();
        const char* name;
    } features[] = {{&HUDTestObject::get_button_fleets, "fleets"},
                    {&HUDTestObject::get_button_arena, "arena"},
                    {&HUDTestObject::get_button_cadetChallenges, "cadet challenges"},
                    {&HUDTestObject::get_button_gauntlet, "gauntlet"}};
    for (const auto& feature : features)
        SuiteSteps::Check(GameHelperFunctions::IsFeatureLocked(ReravUveruv::As<ReravUveruv::Component>(feature.button().Get())),
              GameSideDetail::Format("The {0} button is not locked below level 9.", {feature.name}));
    Grant grant;
    grant.CharacterXp = ExperienceNeededToReachLevel(kUnlockLevel);
    KORVO_AWAIT(SuiteSteps::TheCommands()->GrantPlayer(grant));
    const int32_t after = SuiteSteps::CaptainLevel();
    SuiteSteps::Check(after > kGateLevel - 1, GameSideDetail::Format("The captain is at level {0} after the grant.", {std::to_string(after)}));
    for (const auto& feature : features)
        SuiteSteps::Check(!GameHelperFunctions::IsFeatureLocked(ReravUveruv::As<ReravUveruv::Component>(feature.button().Get())),
              GameSideDetail::Format("The {0} button is still locked at level 10.", {feature.name}));
    GamePages& pages = GamePages::Current();
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_fleets(), SuiteSteps::ClickMessage("the HUD's fleets button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(pages.FleetHubPanel_button_close(), SuiteSteps::ClickMessage("the fleet hub's close button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_arena(), SuiteSteps::ClickMessage("the HUD's arena button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(pages.PvpDivisionsPanel_button_close(), SuiteSteps::ClickMessage("the arena divisions' close button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_cadetChallenges(), SuiteSteps::ClickMessage("the HUD's cadet challenges button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(pages.CadetChallengePanel_button_close(), SuiteSteps::ClickMessage("the cadet challenges' close button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(HUDTestObject::get_button_gauntlet(), SuiteSteps::ClickMessage("the HUD's gauntlet button"), SuiteSteps::kClickTimeout));
    KORVO_AWAIT(SuiteSteps::TheDriver()->Click(pages.GauntletPanel_button_close(), SuiteSteps::ClickMessage("the gauntlet's close button"), SuiteSteps::kClickTimeout));
}

// [SECTION] Registration, attributes in declaration order
void RegisterAccountTestsClasses(ScriptRuntime::ImageBuilder& image)
{
    using A = AccountTests;
    image.Class<A>(kAutomationNamespace, "AccountTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&A::SetUp>("SetUp").KORVO_METHOD_ATTRIBUTE(SetUp)
        .Method<&A::TearDown>("TearDown").KORVO_METHOD_ATTRIBUTE(TearDown)
        .Method<&A::Account_CanCreate>("Account_CanCreate").KORVO_METHOD_ATTRIBUTE(Automation, "Account")
        .Method<&A::Account_Name_LeveledUser_CanModify>("Account_Name_LeveledUser_CanModify")
        .Method<&A::Account_Name_NewUser_CannotModify>("Account_Name_NewUser_CannotModify")
        .Method<&A::OpenAccountPanel>("OpenAccountPanel");
    using P = AccountProgressionTests;
    image.Class<P>(kAutomationNamespace, "AccountProgressionTests")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .KORVO_CLASS_ATTRIBUTE(DependencyClass, 1)
        .Method<&P::Player_LevelTen_Unlocks>("Player_LevelTen_Unlocks")
        .KORVO_METHOD_ATTRIBUTE(Automation, "SMOKETEST")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Unlocks");
}
}
