#pragma once
// BuddyHandler: the tests that need two devices at once. The automation server pairs two devices;
// the primary runs each action test, the secondary then its reactions, the primary its
// counter-reactions, and after one pass the devices switch roles and run every group again. Every
// buddy message goes through the server link (Arbiter), which sets the shared state below from
// the messages the buddy sent.

#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
using BuddyDetails = std::vector<std::pair<std::string, std::string>>;

// The shared state: one copy for the process.
struct BuddyShared
{
    // Each action test with the tests that react to it, and every test marked for the buddy system.
    std::vector<std::pair<TestEntry, std::vector<TestEntry>>> Buddies;
    std::vector<TestEntry> BuddySystemMarked;
    // Set when a buddy run begins; never cleared while the process lives.
    bool BuddySystemHandlingStarted = false;
    std::string BuddyName;
    bool IsPrimary = false;
    bool IsBuddyReadyForBuddyTests = false;
    bool HasBuddyAcknowledgedOurReadiness = false;
    bool ReadyForReactionTests = false;
    std::string CurrentPrimaryTest;
    bool IsPrimaryFinishedWithActionTests = false;
    bool PrimaryFailed = false;
    // The action test the last primary-failed message named.
    std::string FailedPrimaryTest;
    bool WaitingForBuddyToCompleteReactionTests = true;
    bool BuddyProcessingCommands = false;
    bool BuddyCommandExecutionFailure = false;
    std::string BuddyCommandFailure;
    bool BuddyHasSuccessfullySwitchRoles = false;
    BuddyDetails PrimaryBuddyDetails;
    BuddyDetails SecondaryBuddyDetails;
};

// The secondary's table of preparation commands (BuddyCommands implements it).
class IBuddyCommandTable
{
public:
    virtual ~IBuddyCommandTable() = default;
    // Runs each named command in order, waiting for each.
    virtual ReravUveruv::IEnumeratorRef HandleCommand(std::vector<std::string> names) = 0;
};

// What the buddy run reads of the game: the game adapter installs it.
struct BuddyGameSide
{
    // The buddy information a secondary sends ("key=value|key=value").
    std::function<std::string()> secondaryInformation;
    // What the action test of that name stored in the run storage for its buddy ("" when nothing).
    std::function<std::string(const std::string& testName)> publishedDetails;
};

class BuddyHandler : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BuddyHandler, ReravUveruv::ViroZizuvadez)
public:
    static BuddyShared& Shared();
    static void SetGameSide(BuddyGameSide side);
    // The runner's buddy handler, or null.
    static Ref<BuddyHandler> Instance();

    // Adds the command table to the object when it has none.
    void Start();
    Ref<AutomationMaster> Master();

    // The whole buddy run: hand-shake, first role, role switch, second role, ending.
    ReravUveruv::IEnumeratorRef RunBuddySystemTests();
    ReravUveruv::IEnumeratorRef PrimaryBuddyTestRun();
    ReravUveruv::IEnumeratorRef SecondaryBuddyTestRun();
    // On the secondary only: runs the commands (joined by "|") and answers the primary.
    void PreTestCommandReceived(const std::string& commands);
    ReravUveruv::IEnumeratorRef RunPretestCommand(std::string commands);

    // Sends this device's buddy information as the secondary details.
    static void SetThisClientAsSecondaryBuddy();
    // Parse "key=value|key=value" into the details; an empty text leaves them as they were. Parts
    // without "=" are skipped, with one console line for the text; text after a second "=" is
    // dropped.
    static void SetCurrentBuddyPrimaryRequiredDetails(const std::string& details);
    static void SetCurrentBuddySecondaryRequiredDetails(const std::string& details);
    static BuddyDetails ParseDetails(const std::string& details);
    // The value of the first pair with the key, else "".
    static std::string GetValueFromSecondaryBuddyTestDetails(const std::string& key);
    static std::string GetValueFromPrimaryBuddyTestDetails(const std::string& key);
    static std::string GetValueFromBuddyPrimaryTestForSecondaryTest(const std::string& key);
    // The other role: the phase flags cleared, waiting for reactions again.
    static void ResetBuddySystemValues();

    std::vector<std::string> HandledBuddyTests;
    bool skipBuddyTests = false;
    int32_t waitLimit = 300;
    int32_t waitElapsed = 0;
    // The reason the ending posts when it records the buddy tests without running them.
    std::string failureReason;

private:
    // Runs the test as the launch does, adding it to the run list when it is missing.
    ReravUveruv::IEnumeratorRef LaunchBuddyTest(TestEntry entry, int32_t disposition, std::string message);
    // Records the action test as failed without running it.
    void FailWithoutRunning(const TestEntry& entry, const std::string& message);
    ReravUveruv::IEnumeratorRef Ending();
    // Runs the reactions of the action test (of that method name) not yet handled, with the
    // disposition; an action test this device does not hold is logged and passed over.
    ReravUveruv::IEnumeratorRef RunReactions(std::string actionTest, int32_t disposition, std::string message);
    // Waits in 5-second steps, counting waitElapsed, while the flag is set and waitLimit has not passed.
    ReravUveruv::IEnumeratorRef PollWhile(const bool* flag);
};

void RegisterBuddyHandlerClasses(ScriptRuntime::ImageBuilder& image);
}
