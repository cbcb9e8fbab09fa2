// The tutorial command queue: one command at a time in arrival order once processing starts, the
// frames between commands, the queue-emptied report, pausing, clearing and skipping, command
// batches, and the registry of UI targets with the actions waiting for them.
#include "tests/game/features/tutorial/TutorialTestSupport.h"

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/json/JsonReader.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/VirtualLists.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>


namespace GameTests
{
namespace
{
using Game::TutorialManager;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Runs = std::vector<std::string>;
namespace Texts = Game::Protocol::Tutorial;

class TutorialQueueTest : public TutorialWorld
{
protected:
    Ref<GameObject> Object(const std::string& name, const Ref<GameObject>& parent = nullptr)
    {
        const Ref<GameObject> object = GameObject::New(String(name));
        if (parent)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    static String Command(const std::string& name, const std::string& extra = "")
    {
        return String(std::string(R"({")") + Texts::kCommandTypeKey + R"(":")" + ProbeCommand::kType + R"(","name":")" + name + "\"" +
                      extra + "}");
    }
    static void Receive(const char* batch, const char* label, std::vector<String> commands)
    {
        Manager()->ReceiveCommands(String(batch), label ? String(label) : String(), commands);
    }
    static void CaptainAtLevel(int32_t level)
    {
        const Ref<Game::Account> account = FileAccount();
        if (!account->character)
            account->character = ScriptRuntime::New<Game::Character>();
        account->character->level = level;
    }
};

// [SECTION] Running the queue
TEST_F(TutorialQueueTest, CommandsCollectUntilProcessingStartsThenRunOneAtATimeInOrder)
{
    const Ref<TutorialManager> manager = Manager();
    const Ref<ProbeCommand> a = ProbeCommand::Make("a", "", true), b = ProbeCommand::Make("b", "", true), c = ProbeCommand::Make("c", "", true);
    for (const Ref<ProbeCommand>& command : {a, b, c})
        manager->QueueCommand(command);
    manager->QueueCommand(nullptr);
    loop->Frames(3);
    EXPECT_TRUE(ProbeCommand::Runs().empty()) << "nothing runs before processing starts";
    EXPECT_EQ(manager->QueueSize(), 3) << "null is ignored";
    EXPECT_FALSE(manager->get_Idle());

    manager->StartProcessingCommands();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a"}));
    EXPECT_TRUE(manager->HasCommand(a)) << "running";
    EXPECT_TRUE(manager->HasCommand(c)) << "queued";
    loop->Frames(3);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a"})) << "the second waits for the first to complete";
    a->Complete();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a", "b"}));
    EXPECT_FALSE(manager->HasCommand(a));
    b->Complete();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a", "b", "c"}));
    EXPECT_EQ(QueueEmptiedEvents(), 0);
    c->Complete();
    EXPECT_TRUE(manager->get_Idle());
    EXPECT_FALSE(manager->HasCommands());
}

TEST_F(TutorialQueueTest, AnImmediateCommandStartsInTheSameFrameAndAnotherTwoEndsOfFrameLater)
{
    const Ref<TutorialManager> manager = Manager();
    manager->StartProcessingCommands();
    const Ref<ProbeCommand> first = ProbeCommand::Make("first"), now = ProbeCommand::Make("now", "", true),
                            later = ProbeCommand::Make("later");
    for (const Ref<ProbeCommand>& command : {first, now, later})
        manager->QueueCommand(command);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"first"})) << "an idle manager starts a queued command at once";
    first->Complete();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"first", "now"}));
    now->Complete();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"first", "now"}));
    loop->Frame();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"first", "now"})) << "one end of frame is not enough";
    loop->Frame();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"first", "now", "later"}));
}

TEST_F(TutorialQueueTest, TheLastCompletionRaisesQueueEmptyAndFiresTheEventOnce)
{
    const Ref<TutorialManager> manager = Manager();
    manager->StartProcessingCommands();
    const int emptiedAtStart = QueueEmptiedEvents();
    EXPECT_EQ(emptiedAtStart, 1) << "starting with nothing queued runs the queue empty";
    int raised = 0;
    manager->OnQueueEmpty += ScriptRuntime::Delegate<void()>::From([&raised] { ++raised; });
    const Ref<ProbeCommand> a = ProbeCommand::Make("a", "", true), b = ProbeCommand::Make("b", "", true);
    manager->QueueCommand(a);
    manager->QueueCommand(b);
    EXPECT_EQ(a->interrupts, 1) << "the running command hears of the queued one";
    a->Complete();
    EXPECT_EQ(raised, 0);
    b->Complete();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(QueueEmptiedEvents(), emptiedAtStart + 1);

    // A completion called again is refused: it logs and the queue does not run ahead.
    const Ref<ProbeCommand> c = ProbeCommand::Make("c"), d = ProbeCommand::Make("d");
    manager->QueueCommand(c);
    manager->QueueCommand(d);
    const Game::TutorialCommand::Done again = c->done;
    c->Complete();
    again();
    EXPECT_TRUE(log->Take(LogType_Error, "completed twice"));
    loop->Frames(2);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a", "b", "c", "d"}));
    EXPECT_EQ(manager->get_Current().Get(), d.Get());
    loop->Frames(3);
    EXPECT_EQ(raised, 1) << "d still runs";
}

TEST_F(TutorialQueueTest, PausingLetsTheRunningCommandFinishAndHoldsTheNext)
{
    const Ref<TutorialManager> manager = Manager();
    manager->StartProcessingCommands();
    const Ref<ProbeCommand> a = ProbeCommand::Make("a", "", true), b = ProbeCommand::Make("b", "", true);
    manager->QueueCommand(a);
    manager->QueueCommand(b);
    manager->Pause(true);
    a->Complete();
    loop->Frames(3);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a"}));
    EXPECT_EQ(manager->QueueSize(), 1);
    manager->Pause(true);
    manager->Pause(false);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a", "b"}));
}

TEST_F(TutorialQueueTest, ClearingATutorialDropsOnlyItsCommandsAtTheHeadAndSkipMakesTheManagerIdle)
{
    const Ref<TutorialManager> manager = Manager();
    Ref<ProbeCommand> b1;
    for (const auto& [name, tutorial] : std::vector<std::pair<const char*, const char*>>{{"A1", "A"}, {"A2", "A"}, {"B1", "B"}, {"A3", "A"}})
    {
        const Ref<ProbeCommand> command = ProbeCommand::Make(name, tutorial);
        if (std::string(name) == "B1")
            b1 = command;
        manager->QueueCommand(command);
    }
    manager->ClearQueuedCommands(String("A"));
    EXPECT_EQ(QueuedNames(), (Runs{"B1", "A3"}));
    EXPECT_EQ(QueueEmptiedEvents(), 0);

    // B1 never completes: it blocks the queue, clearing included, until the skip preparation.
    manager->StartProcessingCommands();
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"B1"}));
    manager->ClearQueuedCommands();
    EXPECT_EQ(manager->QueueSize(), 0);
    EXPECT_EQ(QueueEmptiedEvents(), 0) << "a command is still marked as running";
    manager->QueueCommand(ProbeCommand::Make("held"));
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"B1"}));
    manager->PrepareSkip();
    EXPECT_EQ(manager->QueueSize(), 0);
    EXPECT_TRUE(manager->get_Idle());
    const Ref<ProbeCommand> skip = ProbeCommand::Make("skip");
    manager->QueueCommand(skip);
    manager->QueueCommand(ProbeCommand::Make("after"));
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"B1", "skip"}));

    // B1, left running by the skip, finishes late: "skip" stays the running command.
    b1->Complete();
    EXPECT_TRUE(manager->HasCommand(skip));
    EXPECT_EQ(manager->QueueSize(), 1);
    skip->Complete();
    loop->Frames(3);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"B1", "skip", "after"}));
}

TEST_F(TutorialQueueTest, QueueInfoListsTheRunningCommandThenTheQueued)
{
    const Ref<TutorialManager> manager = Manager();
    EXPECT_EQ(manager->QueueInfo(), "");
    const Ref<ProbeCommand> a = ProbeCommand::Make("a", "intro");
    a->State = String("dock");
    manager->QueueCommand(a);
    manager->QueueCommand(ProbeCommand::Make("b", "intro"));
    manager->StartProcessingCommands();
    EXPECT_EQ(manager->QueueInfo(), "> intro / dock / ProbeCommand\nintro /  / ProbeCommand");
}

TEST_F(TutorialQueueTest, AManagerDestroyedByItsCommandRunsNothingMore)
{
    const Ref<TutorialManager> manager = Manager();
    manager->StartProcessingCommands();
    const Ref<ProbeCommand> a = ProbeCommand::Make("a", "", true), b = ProbeCommand::Make("b", "", true);
    manager->QueueCommand(a);
    manager->QueueCommand(b);
    TutorialManager::DestroySelf();
    loop->Frame();
    a->Complete();
    loop->Frames(3);
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"a"}));
}

TEST_F(TutorialQueueTest, TenThousandImmediateCommandsThatCompleteAtOnceDoNotNest)
{
    const Ref<TutorialManager> manager = Manager();
    for (int i = 0; i < 10000; ++i)
    {
        const Ref<ProbeCommand> command = ProbeCommand::Make("n", "", true);
        command->completeAtOnce = true;
        manager->QueueCommand(command);
    }
    manager->StartProcessingCommands();
    EXPECT_EQ(ProbeCommand::Runs().size(), 10000u);
    EXPECT_TRUE(manager->get_Idle());
}

// [SECTION] Command batches
TEST_F(TutorialQueueTest, ABatchQueuesItsCommandsUnderTheLabelAndTheSameBatchAgainIsIgnored)
{
    const Ref<TutorialManager> manager = Manager();
    Receive("1", "intro:3", {Command("a"), String(R"(["not an object"])"), Command("b")});
    EXPECT_TRUE(log->Take(LogType_Warning, "no JSON object"));
    ASSERT_EQ(QueuedNames(), (Runs{"a", "b"}));
    EXPECT_EQ(manager->get_Queue().front()->Tutorial, String("intro"));
    EXPECT_EQ(manager->get_Queue().front()->State, String("3"));
    EXPECT_EQ(manager->get_LastBatchId(), String("1"));
    Receive("1", "intro:4", {Command("c"), Command("d", R"(,"delay":0)")});
    EXPECT_EQ(QueuedNames(), (Runs{"a", "b"})) << "the batch id of the previous batch";
    loop->Frames(3);
    EXPECT_EQ(QueuedNames(), (Runs{"a", "b"}));

    Receive("2", nullptr, {Command("e"), String(R"({"type":"Unknown"})")});
    EXPECT_TRUE(log->Take(LogType_Error, "Unknown"));
    EXPECT_TRUE(log->Take(LogType_Warning, "No tutorial command"));
    ASSERT_EQ(QueuedNames(), (Runs{"a", "b", "e"}));
    EXPECT_TRUE(manager->get_Queue().back()->Tutorial.IsNull()) << "no label: no tutorial";
}

TEST_F(TutorialQueueTest, DeferredCommandsWaitTheirDelayAndALaterBatchDropsThem)
{
    SetWallTime(1.8e9, 3600);
    const Ref<TutorialManager> manager = Manager();
    const int64_t seeded = TutorialManager::get_LastDeferredId();
    EXPECT_EQ(seeded, 62135596800000LL + (1800000000LL + 3600) * 1000) << "local milliseconds since year 1 (ticks / 10,000)";
    Receive("1", "intro:1", {Command("late", R"(,"delay":2.7)"), Command("soon", R"(,"delay":1)")});
    EXPECT_EQ(TutorialManager::get_LastDeferredId(), seeded + 2);
    EXPECT_EQ(manager->QueueSize(), 0);
    loop->Frames(60); // 1.2 s
    EXPECT_EQ(QueuedNames(), (Runs{"soon"}));
    Receive("2", "intro:2", {Command("now")});
    loop->Frames(150); // 3 s
    EXPECT_EQ(QueuedNames(), (Runs{"soon", "now"})) << "the later batch dropped the deferred command still waiting";
}

TEST_F(TutorialQueueTest, VersionedTutorialsBelowTheMinimumOrForAnExperiencedCaptainAreSkippedOnce)
{
    const std::string prefix = Texts::kVersionedPrefix;
    CaptainAtLevel(5);
    const Ref<TutorialManager> manager = Manager();
    struct Case
    {
        std::string symbol;
        bool valid;
    };
    for (const Case& c : {Case{prefix + "17", true}, Case{prefix + "230", true}, Case{prefix + "16", false}, Case{prefix + "x", false},
                          Case{prefix, false}, Case{"plain", true}, Case{"pre" + prefix + "17", false}})
        EXPECT_EQ(manager->IsValidTutorial(String(c.symbol)), c.valid) << c.symbol;
    EXPECT_TRUE(manager->IsValidTutorial(String()));
    CaptainAtLevel(6);
    EXPECT_FALSE(manager->IsValidTutorial(String(prefix + "17"))) << "a captain above level 5";
    EXPECT_TRUE(manager->IsValidTutorial(String("plain")));

    CaptainAtLevel(5);
    manager->StartProcessingCommands();
    const Ref<ProbeCommand> running = ProbeCommand::Make("running");
    manager->QueueCommand(running);
    manager->QueueCommand(ProbeCommand::Make("queued"));
    Receive("1", (prefix + "16:2").c_str(), {Command("a")});
    EXPECT_TRUE(manager->get_SkipReported());
    EXPECT_EQ(manager->QueueSize(), 0) << "the skip report clears the queue, and nothing is queued";
    Receive("2", (prefix + "16:3").c_str(), {Command("b")});
    EXPECT_EQ(ProbeCommand::Runs(), (Runs{"running", "b"})) << "after the report every batch is accepted";
}

TEST_F(TutorialQueueTest, WithoutALabelTheEnvironmentNamesTheTutorial)
{
    const Ref<Game::Account> account = FileAccount();
    account->environment = ScriptRuntime::New<Game::PlayerEnvironment>();
    account->environment->restoreTutorial = String(std::string(Texts::kVersionedPrefix) + "3");
    Receive("1", nullptr, {Command("a")});
    EXPECT_TRUE(Manager()->get_SkipReported());
    EXPECT_EQ(Manager()->QueueSize(), 0);
}

// [SECTION] Targets
class TutorialTargetTest : public TutorialQueueTest
{
protected:
    static std::vector<GameObject*> Found(const std::string& id)
    {
        std::vector<GameObject*> objects;
        for (const Ref<GameObject>& object : TutorialManager::GetTutorialObjects(String(id)))
            objects.push_back(object.Get());
        return objects;
    }
    static Ref<ProbeTargetCommand> Targeting(const char* target, std::vector<const char*> targets = {})
    {
        const Ref<ProbeTargetCommand> command = ScriptRuntime::New<ProbeTargetCommand>();
        command->Target = target ? String(target) : String();
        for (const char* id : targets)
            command->Targets->Add(String(id));
        return command;
    }
};

TEST_F(TutorialTargetTest, IdsNameAnObjectAChildOfItOrEveryObjectUnderAPrefix)
{
    const Ref<GameObject> list = Object("list"), button = Object("button"), other = Object("other");
    const Ref<GameObject> first = Object("first", list), second = Object("second", list);
    TutorialManager::RegisterTutorialID(String("CrewPanel:list"), list);
    TutorialManager::RegisterTutorialID(String("CrewPanel:button"), button);
    TutorialManager::RegisterTutorialID(String("ShipPanel:button"), other);
    EXPECT_EQ(Found("CrewPanel:button"), (std::vector<GameObject*>{button.Get()}));
    EXPECT_EQ(Found("CrewPanel:list:1"), (std::vector<GameObject*>{second.Get()}));
    for (const char* nothing : {"CrewPanel:list:2", "CrewPanel:list:-1", "CrewPanel:list:x", "CrewPanel:none:0", "CrewPanel", "a:b:c:d", "",
                                "CrewPanel:absent"})
        EXPECT_TRUE(Found(nothing).empty()) << nothing;
    EXPECT_EQ(Found("CrewPanel:*"), (std::vector<GameObject*>{list.Get(), button.Get()}));
    EXPECT_EQ(Found("Crew:*"), (std::vector<GameObject*>{list.Get(), button.Get()})) << "the prefix is the id less its last two characters";

    // A virtual list answers with the cell it shows for the data index, not its children.
    list->AddComponent<Game::VirtualVerticalList>();
    loop->Frame();
    EXPECT_TRUE(log->Take(LogType_Error, "no scroll view")) << "a bare list";
    EXPECT_TRUE(log->Take(LogType_Error, "no cell prefab"));
    EXPECT_TRUE(Found("CrewPanel:list:0").empty());

    // A second registration of an id is refused; a destroyed target reads as nothing.
    TutorialManager::RegisterTutorialID(String("CrewPanel:button"), other);
    EXPECT_TRUE(log->Take(LogType_Error, "CrewPanel:button"));
    EXPECT_EQ(Found("CrewPanel:button"), (std::vector<GameObject*>{button.Get()}));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(button.Get()));
    EXPECT_TRUE(Found("CrewPanel:button").empty());
    // The id of a destroyed target goes to the next object registered under it (a reloaded scene's).
    const Ref<GameObject> reloaded = Object("reloaded");
    TutorialManager::RegisterTutorialID(String("CrewPanel:button"), reloaded);
    EXPECT_FALSE(log->Take(LogType_Error, "CrewPanel:button"));
    EXPECT_EQ(Found("CrewPanel:button"), (std::vector<GameObject*>{reloaded.Get()}));
    TutorialManager::DeregisterTutorialID(String("ShipPanel:button"));
    EXPECT_TRUE(Found("ShipPanel:button").empty());
}

TEST_F(TutorialTargetTest, AnActionWaitsForItsTargetAndRunsOneEndOfFrameAfterThatIdRegisters)
{
    const Ref<GameObject> button = Object("button"), list = Object("list");
    Object("cell 0", list);
    Object("cell 1", list);
    const Ref<ProbeTargetCommand> command = Targeting("CrewPanel:button", {"CrewPanel:list:2", "CrewPanel:list:1"});
    bool completed = false;
    command->Execute(Game::TutorialCommand::Done::From([&completed] { completed = true; }));
    EXPECT_TRUE(completed) << "the command does not wait for its targets";
    EXPECT_TRUE(command->reached.empty());
    EXPECT_EQ(TutorialManager::PendingCallbackCount(String("CrewPanel:button")), 1);

    TutorialManager::RegisterTutorialID(String("CrewPanel:list"), list);
    TutorialManager::RegisterTutorialID(String("CrewPanel:button"), button);
    EXPECT_TRUE(command->reached.empty()) << "released at the end of the frame";
    loop->Frame();
    ASSERT_EQ(command->reached.size(), 1u);
    EXPECT_EQ(command->reached[0].Get(), button.Get());
    EXPECT_EQ(TutorialManager::PendingCallbackCount(String("CrewPanel:list:2")), 1) << "the list's registration does not release an indexed id";
    EXPECT_EQ(TutorialManager::PendingCallbackCount(String("CrewPanel:list:1")), 1);

    // Asked again now that the list shows cell 1 (and only 0 and 1): 1 at once, 2 waits again.
    const Ref<ProbeTargetCommand> again = Targeting(nullptr, {"CrewPanel:list:1", "CrewPanel:list:2"});
    again->Execute(Game::TutorialCommand::Done::From([] {}));
    ASSERT_EQ(again->reached.size(), 1u);
    EXPECT_EQ(again->reached[0]->get_name(), String("cell 1"));
    EXPECT_EQ(TutorialManager::PendingCallbackCount(String("CrewPanel:list:2")), 2);
    EXPECT_NE(again->Info().find("[target , ids 2]"), std::string::npos) << again->Info();
}

TEST_F(TutorialTargetTest, ATargetedCommandReadsItsIdsAndFieldsOfTheWrongKindKeepTheirDefaults)
{
    const auto load = [](const std::string& json) {
        return Ref<ProbeTargetCommand>(
            dynamic_cast<ProbeTargetCommand*>(Game::TutorialCommands::Process(Game::Json::Read(json)).Get()));
    };
    const Ref<ProbeTargetCommand> read = load(R"({"type":"ProbeTargetCommand","target":"A:b","targets":["A:c","A:d:1"]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Target, String("A:b"));
    ASSERT_EQ(read->Targets->Count(), 2);
    EXPECT_EQ((*read->Targets)[1], String("A:d:1"));
    EXPECT_EQ(read->Tutorial, String("")) << "empty when created";

    const Ref<ProbeTargetCommand> wrong = load(R"({"type":"ProbeTargetCommand","target":{"x":1},"targets":"A:c"})");
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->Target.IsNull());
    ASSERT_TRUE(wrong->Targets);
    EXPECT_EQ(wrong->Targets->Count(), 0);
    log->TakeAll(LogType_Error); // the reader names each field of the wrong kind
    bool completed = false;
    wrong->Execute(Game::TutorialCommand::Done::From([&completed] { completed = true; }));
    EXPECT_TRUE(completed);

    for (const char* malformed : {R"({"target":"A:b"})", R"({"type":3})", "[]", "null"})
    {
        EXPECT_FALSE(Game::TutorialCommands::Process(Game::Json::Read(malformed))) << malformed;
        EXPECT_TRUE(log->Take(LogType_Error, "without a text")) << malformed;
    }
}

TEST_F(TutorialTargetTest, ATutorialIdRegistersUnderItsPanelOnAwakeAndNeverDeregisters)
{
    const Ref<GameObject> panel = Object("panel");
    panel->AddComponent<Game::UIPanel>();
    const Ref<GameObject> button = Object("button", panel);
    button->SetActive(false);
    const Ref<Game::TutorialID> id = button->AddComponent<Game::TutorialID>();
    id->id = String("go");
    button->SetActive(true);
    EXPECT_EQ(id->fullyQualifiedId, String("UIPanel:go")) << "on Awake";
    EXPECT_EQ(TutorialManager::FindTutorialID(String("UIPanel:go")).Get(), button.Get());

    // Woken outside any panel, then moved under one: Start registers it.
    const Ref<GameObject> late = Object("late");
    const Ref<Game::TutorialID> lateId = late->AddComponent<Game::TutorialID>();
    lateId->id = String("late");
    EXPECT_TRUE(lateId->fullyQualifiedId.IsNull());
    late->get_transform()->SetParent(panel->get_transform(), false);
    const Ref<GameObject> loose = Object("loose");
    const Ref<Game::TutorialID> without = loose->AddComponent<Game::TutorialID>();
    loop->Frame();
    EXPECT_EQ(TutorialManager::FindTutorialID(String("UIPanel:late")).Get(), late.Get());
    EXPECT_TRUE(without->fullyQualifiedId.IsNull()) << "no panel above it: no id";

    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel.Get()));
    const Ref<ProbeTargetCommand> command = Targeting("UIPanel:go");
    command->Execute(Game::TutorialCommand::Done::From([] {}));
    EXPECT_TRUE(command->reached.empty()) << "the destroyed target is skipped";
    EXPECT_EQ(TutorialManager::PendingCallbackCount(String("UIPanel:go")), 1);
    // The id was never deregistered, but its object is gone: the next object registered under it
    // takes it, and the waiting action runs on it.
    const Ref<GameObject> next = Object("next");
    TutorialManager::RegisterTutorialID(String("UIPanel:go"), next);
    EXPECT_FALSE(log->Take(LogType_Error, "UIPanel:go"));
    EXPECT_EQ(TutorialManager::FindTutorialID(String("UIPanel:go")).Get(), next.Get());
    loop->Frame();
    EXPECT_EQ(TutorialManager::PendingCallbackCount(String("UIPanel:go")), 0);
}
}
}
