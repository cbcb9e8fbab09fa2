#pragma once
// The account suites. AccountTests registers the guest account from the settings screen with
// random credentials, drawing a new address while the server reports the one typed as taken, and
// checks that the settings screen then shows the new account. AccountProgressionTests checks the
// level gate of fleets, arena, cadet challenges and gauntlet: locked below level 9, unlocked after
// the experience for level 10, and each one opens and closes.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <string>

namespace Game
{
namespace AccountContent
{
// The address pattern the random part fills, and the server's texts the suite reads.
inline constexpr char kEmailPattern[] = "automation.{0}@example.com";
inline constexpr char kAddressTaken[] = "has already been taken";
inline constexpr char kAccountCreated[] = "account was created";
// The marker the settings screen puts before the account it is signed in to.
inline constexpr char kSignedInMarker[] = "Signed in as ";
// The test whose set-up leaves the game as it is.
inline constexpr char kUntouchedTest[] = "Account_Name_NewUser_CannotModify";
// The retries an address-taken answer allows.
inline constexpr int32_t kAttempts = 4;
}

class AccountTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AccountTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    std::string email;
    std::string password;

    IEnumeratorRef SetUp();
    IEnumeratorRef TearDown();
    IEnumeratorRef Account_CanCreate();
    IEnumeratorRef Account_Name_LeveledUser_CanModify();
    IEnumeratorRef Account_Name_NewUser_CannotModify();
    IEnumeratorRef OpenAccountPanel();
};

class AccountProgressionTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AccountProgressionTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    // The experience that takes the captain to the level: 999 a level, 0 at or above it.
    static int32_t ExperienceNeededToReachLevel(int32_t level);
    IEnumeratorRef Player_LevelTen_Unlocks();
};

void RegisterAccountTestsClasses(ScriptRuntime::ImageBuilder& image);
}
