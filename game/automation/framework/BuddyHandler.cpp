#include "game/automation/framework/BuddyHandler.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/LinkText.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
namespace
{
namespace Wire = Protocol::Automation;
using ReravUveruv::IEnumeratorRef;

// The limits of the phases, in seconds, and their steps.
constexpr int32_t kHandshakeLimit = 300;
constexpr int32_t kHandshakeStep = 10;
constexpr float kBecomeSecondaryPause = 15;
constexpr int32_t kPreTestLimit = 180;
constexpr int32_t kReactionLimit = 600;
constexpr int32_t kPollStep = 5;
constexpr float kSwitchPause = 10;
constexpr int32_t kSwitchLimit = 60;
constexpr int32_t kSwitchStep = 10;

// Disposition of LaunchSingleTest: run, run as a buddy test, fail with the message, ignore.
constexpr int32_t kRun = 0;
constexpr int32_t kRunAsBuddy = 2;
constexpr int32_t kFailWithMessage = 3;
constexpr int32_t kIgnored = 5;

BuddyGameSide& GameSide()
{
    static BuddyGameSide s_Side;
    return s_Side;
}

const char* Command(size_t index) { return Wire::kCommands[index]; }
constexpr size_t kReady = 4, kSwitched = 6, kBecomeSecondary = 7, kPrimaryTest = 8, kPreTestCommand = 9, kCommandsDone = 10,
                 kCommandFailed = 11, kReactionsDone = 12, kPrimaryDetails = 13, kSecondaryDetails = 14, kPrimaryFailed = 15,
                 kPrimaryFinished = 16;

std::string OwnChannel()
{
    const Ref<Arbiter> arbiter = Arbiter::Instance();
    return arbiter ? arbiter->get_GridIdentity() : std::string();
}
std::string RoleWord() { return BuddyHandler::Shared().IsPrimary ? Wire::kPrimaryWord : Wire::kSecondaryWord; }

void SendPairs(const LinkPairs& pairs)
{
    if (const Ref<Arbiter> arbiter = Arbiter::Instance())
        arbiter->SendCommunication(pairs);
}
void SendPair(size_t command, const std::string& value) { SendPairs({{Command(command), value}}); }
// The generic form: a console-message pair naming the command.
void SendGeneric(size_t command, const std::string& value)
{
    if (const Ref<Arbiter> arbiter = Arbiter::Instance())
        arbiter->SendCommunication(LinkText::Fill(Wire::kGenericBuddyFormat, {Command(command), value}));
}

std::string Join(const std::vector<std::string>& parts, char separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : std::string(1, separator)) + parts[i];
    return text;
}

std::string ValueOf(const BuddyDetails& details, const std::string& key)
{
    for (const auto& [k, v] : details)
        if (k == key)
            return v;
    return std::string();
}

bool Holds(const std::vector<std::string>& keys, const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

BuddyRole RoleOf(const TestEntry& entry)
{
    const Ref<BuddySystem> buddy = GetCustomAttribute<BuddySystem>(entry.second);
    return buddy ? buddy->buddy : BuddyRole::Action;
}
std::string MethodName(const TestEntry& entry) { return SplitTestKey(entry.first).second; }

std::vector<std::string> CommandsOf(const TestEntry& entry)
{
    const Ref<BuddyCommand> commands = GetCustomAttribute<BuddyCommand>(entry.second);
    return commands ? commands->Commands : std::vector<std::string>();
}

// Adds the entry to the run list when no entry there has its key; its index is the last one.
int32_t AddToMethods(const TestEntry& entry)
{
    std::vector<TestEntry>& methods = AutomationState().Methods;
    if (std::none_of(methods.begin(), methods.end(), [&](const TestEntry& e) { return e.first == entry.first; }))
        methods.push_back(entry);
    return int32_t(methods.size()) - 1;
}

[[maybe_unused]] const bool s_BuddyReset = (ScriptRuntime::RegisterResetHook("BuddyHandler", [] { BuddyHandler::Shared() = BuddyShared(); }), true);
}

// [SECTION] Shared state and details
BuddyShared& BuddyHandler::Shared()
{
    static BuddyShared s_Shared;
    return s_Shared;
}

void BuddyHandler::SetGameSide(BuddyGameSide side) { GameSide() = std::move(side); }

Ref<BuddyHandler> BuddyHandler::Instance()
{
    return ReravUveruv::As<BuddyHandler>(AutomationMaster::get_BuddyHandler().Get());
}

void BuddyHandler::Start()
{
    Ref<ReravUveruv::GameObject> host = get_gameObject();
    ScriptingClass* table = AutomationMaster::FrameworkClass("BuddyCommands");
    if (host && table != nullptr && !host->GetComponent(ReravUveruv::SystemTypeOfClass(table)))
        host->AddComponent(ReravUveruv::SystemTypeOfClass(table));
}

Ref<AutomationMaster> BuddyHandler::Master()
{
    Ref<ReravUveruv::GameObject> host = get_gameObject();
    return host ? host->GetComponent<AutomationMaster>() : Ref<AutomationMaster>();
}

void BuddyHandler::SetThisClientAsSecondaryBuddy()
{
    SendPair(kSecondaryDetails, GameSide().secondaryInformation ? GameSide().secondaryInformation() : std::string());
}

BuddyDetails BuddyHandler::ParseDetails(const std::string& details)
{
    BuddyDetails pairs;
    size_t skipped = 0;
    std::string firstSkipped;
    for (const std::string& part : LinkText::Split(details, Wire::kDetailsPartSeparator))
    {
        const size_t equals = part.find(Wire::kDetailsValueSeparator);
        if (equals == std::string::npos)
        {
            if (!part.empty() && skipped++ == 0)
                firstSkipped = part.substr(0, 200);
            continue;
        }
        std::string value = part.substr(equals + 1);
        value.resize(std::min(value.size(), value.find(Wire::kDetailsValueSeparator)));
        pairs.emplace_back(part.substr(0, equals), std::move(value));
    }
    // One line for the text, however many parts it had to skip.
    if (skipped > 0)
        AutoConsole::PostMessage(LinkText::Fill(Wire::kUnparsedDetailsFormat, {std::to_string(skipped), firstSkipped}), MessageLevel::Verbose);
    return pairs;
}

void BuddyHandler::SetCurrentBuddyPrimaryRequiredDetails(const std::string& details)
{
    if (!details.empty())
        Shared().PrimaryBuddyDetails = ParseDetails(details);
}
void BuddyHandler::SetCurrentBuddySecondaryRequiredDetails(const std::string& details)
{
    if (!details.empty())
        Shared().SecondaryBuddyDetails = ParseDetails(details);
}
std::string BuddyHandler::GetValueFromSecondaryBuddyTestDetails(const std::string& key) { return ValueOf(Shared().SecondaryBuddyDetails, key); }
std::string BuddyHandler::GetValueFromPrimaryBuddyTestDetails(const std::string& key) { return ValueOf(Shared().PrimaryBuddyDetails, key); }
std::string BuddyHandler::GetValueFromBuddyPrimaryTestForSecondaryTest(const std::string& key) { return GetValueFromPrimaryBuddyTestDetails(key); }

void BuddyHandler::ResetBuddySystemValues()
{
    BuddyShared& s = Shared();
    s.IsPrimary = !s.IsPrimary;
    s.WaitingForBuddyToCompleteReactionTests = true;
    s.BuddyCommandExecutionFailure = false;
    s.PrimaryFailed = false;
    s.FailedPrimaryTest.clear();
    s.IsPrimaryFinishedWithActionTests = false;
    s.ReadyForReactionTests = false;
    s.IsBuddyReadyForBuddyTests = false;
    s.BuddyCommandFailure.clear();
    s.CurrentPrimaryTest.clear();
}

// [SECTION] Steps shared by the phases
KORVO_COROUTINE IEnumeratorRef BuddyHandler::LaunchBuddyTest(TestEntry entry, int32_t disposition, std::string message)
{
    const Ref<AutomationMaster> master = Master();
    if (!master)
        co_return;
    const int32_t index = AddToMethods(entry);
    co_yield Ref<ScriptingObject>(master->StartCoroutine(master->LaunchSingleTest(entry, index, disposition, message)).Get());
}

void BuddyHandler::FailWithoutRunning(const TestEntry& entry, const std::string& message)
{
    AutomationRunState& run = AutomationState();
    run.CurrentTestContext->TestInitialize(entry.second);
    run.CurrentTestContext->ClassName = SplitTestKey(entry.first).first;
    // Its report entry lists it under its categories, as a test that ran does.
    for (const Ref<Automation>& category : GetCustomAttributes<Automation>(entry.second))
        run.CurrentTestContext->Categories->push_back(category->CategoryName);
    Assert::Fail(message, FailureContext::TestMethod);
    AutomationReport::AddToReport(false, 0, true);
    AutomationMaster::ReportOnTest(std::string(), MessageLevel::Abridged);
}

// [SECTION] The buddy run
KORVO_COROUTINE IEnumeratorRef BuddyHandler::RunBuddySystemTests()
{
    BuddyShared& s = Shared();
    s.BuddySystemHandlingStarted = true;
    // A new run: neither the last run's acknowledgement nor its role switch counts.
    s.HasBuddyAcknowledgedOurReadiness = false;
    s.BuddyHasSuccessfullySwitchRoles = false;
    skipBuddyTests = s.BuddyName.empty();
    failureReason.clear();
    // Every run's hand-shake has the whole limit, a later launch's too.
    waitLimit = kHandshakeLimit;
    waitElapsed = 0;
    const bool ignored = AutomationState().IgnoreAllBuddyTests;
    if (!ignored && skipBuddyTests)
        failureReason = Wire::kNoBuddyReason;
    if (!ignored && !skipBuddyTests)
    {
        do
        {
            SendGeneric(kReady, RoleWord());
            co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(float(kHandshakeStep))).Get());
            if (!IsAliveObject(this))
                co_return;
            waitElapsed += kHandshakeStep;
        } while (!(s.IsBuddyReadyForBuddyTests && s.HasBuddyAcknowledgedOurReadiness) && waitElapsed <= waitLimit);
        const bool shookHands = s.IsBuddyReadyForBuddyTests && s.HasBuddyAcknowledgedOurReadiness;

        if (s.IsPrimary && s.SecondaryBuddyDetails.empty())
        {
            SendGeneric(kBecomeSecondary, OwnChannel());
            co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(kBecomeSecondaryPause)).Get());
            if (!IsAliveObject(this))
                co_return;
        }
        if (!shookHands || s.SecondaryBuddyDetails.empty())
        {
            skipBuddyTests = true;
            failureReason = Wire::kNoDetailsReason;
        }
    }
    if (!ignored && !skipBuddyTests)
    {
        const bool wasPrimary = s.IsPrimary;
        if (wasPrimary)
            co_yield Ref<ScriptingObject>(StartCoroutine(PrimaryBuddyTestRun()).Get());
        else
        {
            SetThisClientAsSecondaryBuddy();
            co_yield Ref<ScriptingObject>(StartCoroutine(SecondaryBuddyTestRun()).Get());
        }
        if (!IsAliveObject(this))
            co_return;

        if (!skipBuddyTests)
        {
            ResetBuddySystemValues();
            if (wasPrimary)
                SetThisClientAsSecondaryBuddy();
            co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(kSwitchPause)).Get());
            if (!IsAliveObject(this))
                co_return;
            SendGeneric(kSwitched, OwnChannel());
            waitLimit = kSwitchLimit;
            waitElapsed = 0;
            while (!s.BuddyHasSuccessfullySwitchRoles && waitElapsed <= waitLimit)
            {
                co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(float(kSwitchStep))).Get());
                if (!IsAliveObject(this))
                    co_return;
                if (wasPrimary)
                    SendGeneric(kPrimaryFinished, OwnChannel());
                else
                    SendGeneric(kReactionsDone, OwnChannel());
                waitElapsed += kSwitchStep;
            }
            if (!s.BuddyHasSuccessfullySwitchRoles)
            {
                skipBuddyTests = true;
                failureReason = wasPrimary ? Wire::kPrimarySwitchReason : Wire::kSecondarySwitchReason;
            }
            if (!skipBuddyTests)
            {
                // The run is chosen before the co_yield: GCC 12 starts both arms of a conditional in a
                // co_yield's expression.
                const IEnumeratorRef run = wasPrimary ? SecondaryBuddyTestRun() : PrimaryBuddyTestRun();
                co_yield Ref<ScriptingObject>(StartCoroutine(run).Get());
                if (!IsAliveObject(this))
                    co_return;
            }
        }
    }
    co_yield Ref<ScriptingObject>(StartCoroutine(Ending()).Get());
}

KORVO_COROUTINE IEnumeratorRef BuddyHandler::Ending()
{
    BuddyShared& s = Shared();
    const bool ignored = AutomationState().IgnoreAllBuddyTests;
    if (skipBuddyTests || ignored)
    {
        const std::string message = LinkText::Fill(Wire::kRecordedWithoutRunFormat, {failureReason});
        AutoConsole::PostMessage(message, MessageLevel::Verbose);
        const int32_t disposition = ignored ? kIgnored : kFailWithMessage;
        // A copy: a test may change the lists while it is recorded.
        const auto buddies = s.Buddies;
        for (const auto& [action, tests] : buddies)
        {
            // The failed list keys its entries by the test's name.
            if (AutomationState().TestRunContext->fails.Contains(MethodName(action)))
                continue;
            // An action test that already ran keeps its result; its reactions that did not run are recorded.
            if (!Holds(HandledBuddyTests, action.first))
            {
                AutomationState().CurrentTestContext = std::make_shared<TestContext>();
                co_yield Ref<ScriptingObject>(StartCoroutine(LaunchBuddyTest(action, disposition, message)).Get());
                if (!IsAliveObject(this))
                    co_return;
            }
            for (const TestEntry& test : tests)
            {
                if (Holds(HandledBuddyTests, test.first))
                    continue;
                AutomationState().CurrentTestContext = std::make_shared<TestContext>();
                co_yield Ref<ScriptingObject>(StartCoroutine(LaunchBuddyTest(test, disposition, message)).Get());
                if (!IsAliveObject(this))
                    co_return;
            }
        }
    }
    HandledBuddyTests = {};
    ResetBuddySystemValues();
    s.BuddySystemHandlingStarted = false;
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef BuddyHandler::PrimaryBuddyTestRun()
{
    BuddyShared& s = Shared();
    const auto buddies = s.Buddies;
    for (const auto& [action, tests] : buddies)
    {
        if (Holds(HandledBuddyTests, action.first))
            continue;
        waitLimit = kPreTestLimit;
        waitElapsed = 0;
        const std::vector<std::string> commands = CommandsOf(action);
        // The last action test's answer does not stand for this one's.
        s.BuddyCommandExecutionFailure = false;
        s.BuddyCommandFailure.clear();
        if (!commands.empty())
        {
            SendPair(kPreTestCommand, Join(commands, Wire::kCommandSeparator));
            s.BuddyProcessingCommands = true;
            co_yield Ref<ScriptingObject>(StartCoroutine(PollWhile(&s.BuddyProcessingCommands)).Get());
            if (!IsAliveObject(this))
                co_return;
        }
        HandledBuddyTests.push_back(action.first);
        AddToMethods(action);
        const bool answered = commands.empty() || !s.BuddyProcessingCommands;
        if (!s.BuddyCommandExecutionFailure && answered)
        {
            co_yield Ref<ScriptingObject>(StartCoroutine(LaunchBuddyTest(action, kRun, std::string())).Get());
            if (!IsAliveObject(this))
                co_return;
        }
        else
            FailWithoutRunning(action, answered ? LinkText::Fill(Wire::kCommandFailureFormat, {s.BuddyCommandFailure, Join(commands, Wire::kCommandSeparator)})
                                                : std::string(Wire::kPreTestTimeoutReason));

        const bool passed = AutomationState().CurrentTestContext->IsSuccess;
        const std::string name = MethodName(action);
        if (passed)
        {
            // One message, so that the details arrive before the test's name.
            const std::string details = GameSide().publishedDetails ? GameSide().publishedDetails(name) : std::string();
            SendPairs({{Command(kPrimaryDetails), details}, {Command(kPrimaryTest), name}});
        }
        else
            SendPair(kPrimaryFailed, name);

        waitLimit = kReactionLimit;
        waitElapsed = 0;
        s.WaitingForBuddyToCompleteReactionTests = true;
        co_yield Ref<ScriptingObject>(StartCoroutine(PollWhile(&s.WaitingForBuddyToCompleteReactionTests)).Get());
        if (!IsAliveObject(this))
            co_return;
        if (s.WaitingForBuddyToCompleteReactionTests)
        {
            skipBuddyTests = true;
            break;
        }

        for (const TestEntry& test : tests)
        {
            if (RoleOf(test) != BuddyRole::CounterReaction)
                continue;
            HandledBuddyTests.push_back(test.first);
            AutomationState().CurrentTestContext = std::make_shared<TestContext>();
            co_yield Ref<ScriptingObject>(StartCoroutine(LaunchBuddyTest(test, passed ? kRunAsBuddy : kFailWithMessage, std::string())).Get());
            if (!IsAliveObject(this))
                co_return;
        }
    }
    SendPair(kPrimaryFinished, OwnChannel());
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef BuddyHandler::SecondaryBuddyTestRun()
{
    BuddyShared& s = Shared();
    for (;;)
    {
        while (!s.ReadyForReactionTests && !s.IsPrimaryFinishedWithActionTests && !s.PrimaryFailed)
        {
            co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(float(kPollStep))).Get());
            if (!IsAliveObject(this))
                co_return;
        }
        // An action test that failed on the primary: its reactions are recorded as failed, and
        // the wait goes on for the next action test.
        if (s.PrimaryFailed && !s.ReadyForReactionTests)
        {
            const std::string failed = s.FailedPrimaryTest;
            s.PrimaryFailed = false;
            s.FailedPrimaryTest.clear();
            const std::string message = LinkText::Fill(Wire::kPrimaryFailedFormat, {failed});
            co_yield Ref<ScriptingObject>(StartCoroutine(RunReactions(failed, kFailWithMessage, message)).Get());
            if (!IsAliveObject(this))
                co_return;
            SendPair(kReactionsDone, Wire::kBuddyPlaceholder);
            if (s.IsPrimaryFinishedWithActionTests)
                break;
            continue;
        }
        if (s.CurrentPrimaryTest.empty())
            break;

        co_yield Ref<ScriptingObject>(StartCoroutine(RunReactions(s.CurrentPrimaryTest, kRun, std::string())).Get());
        if (!IsAliveObject(this))
            co_return;
        s.ReadyForReactionTests = false;
        s.CurrentPrimaryTest.clear();
        SendPair(kReactionsDone, Wire::kBuddyPlaceholder);
        if (s.IsPrimaryFinishedWithActionTests)
            break;
    }
    co_yield nullptr;
}

KORVO_COROUTINE IEnumeratorRef BuddyHandler::RunReactions(std::string actionTest, int32_t disposition, std::string message)
{
    const auto buddies = Shared().Buddies;
    const auto group = std::find_if(buddies.begin(), buddies.end(), [&](const auto& b) { return MethodName(b.first) == actionTest; });
    if (group == buddies.end())
    {
        AutoConsole::PostMessage(LinkText::Fill(Wire::kUnknownBuddyTestFormat, {actionTest}), MessageLevel::Verbose);
        co_return;
    }
    for (const TestEntry& test : group->second)
    {
        if (RoleOf(test) != BuddyRole::Reaction || Holds(HandledBuddyTests, test.first))
            continue;
        HandledBuddyTests.push_back(test.first);
        AutomationState().CurrentTestContext = std::make_shared<TestContext>();
        co_yield Ref<ScriptingObject>(StartCoroutine(LaunchBuddyTest(test, disposition, message)).Get());
        if (!IsAliveObject(this))
            co_return;
    }
}

KORVO_COROUTINE IEnumeratorRef BuddyHandler::PollWhile(const bool* flag)
{
    while (*flag && waitElapsed <= waitLimit)
    {
        co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(float(kPollStep))).Get());
        if (!IsAliveObject(this))
            co_return;
        waitElapsed += kPollStep;
    }
}

// [SECTION] Pre-test commands
void BuddyHandler::PreTestCommandReceived(const std::string& commands)
{
    if (Shared().IsPrimary)
        return;
    StartCoroutine(RunPretestCommand(commands));
}

KORVO_COROUTINE IEnumeratorRef BuddyHandler::RunPretestCommand(std::string commands)
{
    Shared().BuddyCommandFailure.clear();
    Ref<ReravUveruv::Component> component = AutomationMaster::Service("BuddyCommands");
    IBuddyCommandTable* table = dynamic_cast<IBuddyCommandTable*>(component.Get());
    if (table == nullptr)
    {
        SendPair(kCommandFailed, Wire::kNoCommandTableReason);
        co_return;
    }
    co_yield Ref<ScriptingObject>(StartCoroutine(table->HandleCommand(LinkText::Split(commands, Wire::kCommandSeparator))).Get());
    if (!IsAliveObject(this))
        co_return;
    const BuddyShared& s = Shared();
    if (s.BuddyCommandFailure.empty())
        SendPair(kCommandsDone, Wire::kBuddyPlaceholder);
    else
        SendPair(kCommandFailed, s.BuddyCommandFailure);
    co_yield nullptr;
}

void RegisterBuddyHandlerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<BuddyHandler>(kAutomationNamespace, "BuddyHandler")
        .Messages()
        .Method<&BuddyHandler::RunBuddySystemTests>("RunBuddySystemTests")
        .Method<&BuddyHandler::PrimaryBuddyTestRun>("PrimaryBuddyTestRun")
        .Method<&BuddyHandler::SecondaryBuddyTestRun>("SecondaryBuddyTestRun");
}
}
