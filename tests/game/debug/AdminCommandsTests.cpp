// The admin command set with a fake account: the table behind the admin right and its changes,
// the help texts, the three-finger drag, the shared reply callbacks and the exception recorder.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/ConsoleProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/debug/admin/TolvariCommands.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/WWW.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace AdminTexts = Protocol::Admin;

class AdminCommandsTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        account = FileAccount();
        account->entitlements = ScriptRuntime::New<EntitlementInfo>();
        account->entitlements->granted = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        account->entitlements->claimed = ScriptRuntime::New<ScriptRuntime::List<Ref<Entitlement>>>();
        console = GameObject::New(String(AdminTexts::kConsoleObjectName));
        console->SetActive(false);
        ui = console->AddComponent<ConsoleUI>();
        controller = console->GetComponent<ConsoleController>();
        for (Ref<ReravUveruv::UI::Button>* button : {&ui->nextHistoryButton, &ui->prevHistoryButton, &ui->submitButton, &ui->copyButton})
            *button = GameObject::New(String("Button"))->AddComponent<ReravUveruv::UI::Button>();
        ui->set_enabled(false);
        controller->consoleUI = ui;
        console->SetActive(true);
    }
    void TearDown() override
    {
        commands = nullptr;
        ui = nullptr;
        controller = nullptr;
        console = nullptr;
        account = nullptr;
        GameWorld::TearDown();
    }
    void SetAdmin(bool admin)
    {
        account->entitlements->claimed->Clear();
        if (admin)
        {
            const Ref<Entitlement> right = ScriptRuntime::New<Entitlement>();
            right->symbol = String(Protocol::AccountMember::kAdminEntitlement);
            account->entitlements->claimed->Add(right);
        }
    }
    void StartCommands()
    {
        const Ref<GameObject> host = GameObject::New(String("Admin"));
        host->SetActive(false);
        commands = host->AddComponent<TolvariCommands>();
        commands->consoleUI = ui;
        host->SetActive(true);
        loop->Frame();
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const String& name : ConsoleCommandsDatabase::AllNames())
            names.push_back(name.ToUTF8());
        return names;
    }
    static std::string Unknown(const char* upper)
    {
        return std::string(Protocol::Console::Registry::kUnknownPrefix) + upper + Protocol::Console::Registry::kUnknownSuffix;
    }

    Ref<Account> account;
    Ref<GameObject> console;
    Ref<ConsoleController> controller;
    Ref<ConsoleUI> ui;
    Ref<TolvariCommands> commands;
};

// Every name of the full set, in registration order: the ad set, the voyage set, the table.
std::vector<std::string> ExpectedNames()
{
    std::vector<std::string> names;
    for (const auto* table : {&AdminTexts::kAdCommands[0], &AdminTexts::kVoyageCommands[0], &AdminTexts::kCommands[0]})
    {
        const size_t count = table == AdminTexts::kAdCommands       ? std::size(AdminTexts::kAdCommands)
                             : table == AdminTexts::kVoyageCommands ? std::size(AdminTexts::kVoyageCommands)
                                                                    : AdminTexts::kCommandCount;
        for (size_t i = 0; i < count; ++i)
            for (size_t n = 0; n < table[i].NameCount(); ++n)
                names.push_back(table[i].names[n]);
    }
    return names;
}

TEST_F(AdminCommandsTest, WithoutTheAdminRightTheRegistryStaysEmptyAndTheControllerOff)
{
    SetAdmin(false);
    StartCommands();
    EXPECT_FALSE(commands->commandsEnabled);
    EXPECT_TRUE(ConsoleCommandsDatabase::AllCommands().empty());
    EXPECT_FALSE(controller->get_enabled());
    EXPECT_EQ(TolvariCommands::get_Instance().Get(), commands.Get());
    // No drag while the set is off: Update ignores the touches.
    commands->Update();
    EXPECT_EQ(commands->lastTouchCount, 0);
}

TEST_F(AdminCommandsTest, GrantingTheRightRegistersTheWholeSetInOrderAndGrantingAgainRebuildsIt)
{
    SetAdmin(false);
    StartCommands();
    SetAdmin(true);
    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_TRUE(commands->commandsEnabled);
    EXPECT_TRUE(controller->get_enabled());
    const std::vector<std::string> names = ExpectedNames();
    ASSERT_EQ(names.size(), 214u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 214u);
    EXPECT_EQ(Names(), names);

    std::set<const ConsoleCommand*> distinctCallbacks;
    size_t commandCount = std::size(AdminTexts::kAdCommands) + std::size(AdminTexts::kVoyageCommands) + AdminTexts::kCommandCount;
    EXPECT_EQ(commandCount, 166u);
    EXPECT_EQ(AdminTexts::kCommandCount, 146u);
    for (size_t i = 0; i < AdminTexts::kCommandCount; ++i)
    {
        const AdminTexts::CommandRow& row = AdminTexts::kCommands[i];
        for (size_t n = 0; n < row.NameCount(); ++n)
        {
            const Ref<ConsoleCommand> command = ConsoleCommandsDatabase::GetCommand(String(row.names[n]));
            EXPECT_EQ(command->get_description().ToUTF8(), row.description) << row.handler;
            EXPECT_EQ(command->get_usage().ToUTF8(), row.usage) << row.handler;
        }
    }
    EXPECT_EQ(ui->openMessage.ToUTF8(), std::string("Admin console, revision ") + BuildVersion::get_Revision().ToUTF8());

    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_EQ(Names(), names);
    log->ExpectNoUnexpectedErrors();
}

TEST_F(AdminCommandsTest, RevokingTheRightEmptiesTheTableAndLeavesAnOpenWindowOpen)
{
    SetAdmin(true);
    StartCommands();
    ASSERT_TRUE(commands->commandsEnabled);
    EXPECT_TRUE(controller->get_enabled());
    ui->OpenConsole();
    log->TakeAll(3);
    SetAdmin(false);
    EntitlementInfo::OnEntitlementsUpdated()();
    EXPECT_FALSE(commands->commandsEnabled);
    EXPECT_FALSE(controller->get_enabled());
    EXPECT_TRUE(ui->get_isConsoleOpen());
    EXPECT_TRUE(ConsoleCommandsDatabase::AllCommands().empty());
    EXPECT_EQ(ConsoleCommandsDatabase::ExecuteCommand(String("give")).ToUTF8(), Unknown("GIVE"));
}

TEST_F(AdminCommandsTest, HelpListsEveryNameOrDescribesOne)
{
    SetAdmin(true);
    StartCommands();
    const std::string all = commands->Help(MakeConsoleArguments({})).ToUTF8();
    const std::string header = std::string(AdminTexts::kHelpHeader) + "\n";
    ASSERT_EQ(all.substr(0, header.size()), header);
    std::string expected = header;
    std::vector<std::string> logged;
    for (const Ref<ConsoleCommand>& command : ConsoleCommandsDatabase::AllCommands())
    {
        const std::string line = command->get_usage().ToUTF8() + " - " + command->get_description().ToUTF8() + "\n";
        expected += line;
        logged.push_back(line);
    }
    EXPECT_EQ(all, expected);
    EXPECT_EQ(logged.size(), 214u);
    EXPECT_EQ(log->Messages(3), logged);
    EXPECT_EQ(all.substr(header.size(), std::string(AdminTexts::kAdCommands[0].usage).size()), AdminTexts::kAdCommands[0].usage);
    log->TakeAll(3);

    EXPECT_EQ(commands->Help(MakeConsoleArguments({String("gIvE"), String("more")})).ToUTF8(),
              "GIVE: Give anything by symbol\nUsage: give SYMBOL [AMOUNT]");
    EXPECT_EQ(ConsoleCommandsDatabase::ExecuteCommand(String("HELP"), {String("nope")}).ToUTF8(), "No such command: NOPE");
    // A braced word is an argument of the format, never the format.
    EXPECT_EQ(commands->HelpFor(String("{0}")).ToUTF8(), "No such command: {0}");
}

ReravUveruv::Touch At(float x, float y, ReravUveruv::TouchPhase phase = ReravUveruv::TouchPhase::Moved)
{
    ReravUveruv::Touch touch{};
    touch.m_Position = ReravUveruv::Vector2(x, y);
    touch.m_Phase = int32_t(phase);
    return touch;
}

std::vector<ReravUveruv::Touch> Three(float dx, float dy = 0)
{
    return {At(100 + dx, 100 + dy), At(140 + dx, 100 + dy), At(120 + dx, 140 + dy)};
}

TEST_F(AdminCommandsTest, ThreeFingersDraggedFurtherThanTwentyPixelsToggleTheConsoleOnce)
{
    SetAdmin(true);
    StartCommands();
    log->TakeAll(3);
    using Frames = std::vector<std::vector<ReravUveruv::Touch>>;
    const auto ended = [](std::vector<ReravUveruv::Touch> touches, ReravUveruv::TouchPhase phase) {
        touches.push_back(At(0, 0, phase));
        return touches;
    };
    const struct
    {
        const char* what;
        Frames frames;
        int toggles;
    } cases[] = {
        {"21 px", {Three(0), Three(21)}, 1},
        {"20 px", {Three(0), Three(20)}, 0},
        {"diagonal 15,15", {Three(0), Three(15, 15)}, 1},
        {"further after firing", {Three(0), Three(21), Three(60), Three(0)}, 1},
        {"lifted and dragged again", {Three(0), Three(21), {}, Three(0), Three(21)}, 2},
        {"3, 2, 3 starts a new contact", {Three(0), {At(0, 0), At(0, 0)}, Three(15), Three(30)}, 0},
        {"ended and canceled not counted",
         {ended(Three(0), ReravUveruv::TouchPhase::Ended), ended(Three(21), ReravUveruv::TouchPhase::Canceled)}, 1},
        {"four fingers", {{At(0, 0), At(0, 0), At(0, 0), At(0, 0)}, {At(50, 0), At(50, 0), At(50, 0), At(50, 0)}}, 0},
    };
    for (const auto& c : cases)
    {
        commands->TrackTouches({});
        const bool before = ui->get_isConsoleOpen();
        int toggles = 0;
        for (const auto& frame : c.frames)
        {
            const bool open = ui->get_isConsoleOpen();
            commands->TrackTouches(frame);
            toggles += ui->get_isConsoleOpen() != open;
        }
        EXPECT_EQ(toggles, c.toggles) << c.what;
        if (ui->get_isConsoleOpen() != before)
            ui->ToggleConsole(before);
    }
    log->TakeAll(3);
}

TEST_F(AdminCommandsTest, TheSharedRepliesPrintAndLowerTheFlag)
{
    SetAdmin(true);
    StartCommands();
    log->TakeAll(3);
    std::vector<std::string> printed;
    Console::onConsoleLog += Console::OnConsoleLog::From([&](String text) { printed.push_back(text.ToUTF8()); });

    TolvariCommands::set_AsynchCommandInProcess(true);
    EXPECT_TRUE(commands->asyncCommandInProcess);
    commands->StandardSuccess(nullptr);
    EXPECT_FALSE(TolvariCommands::get_AsynchCommandInProcess());
    EXPECT_EQ(printed, (std::vector<std::string>{AdminTexts::kRequestSucceeded}));

    const Ref<ReravUveruv::WWW> www = ReravUveruv::WWW::New(String("http://game.test/admin"));
    ScriptedTransport::Get().Reply(ScriptedTransport::Get().Count() - 1, 500, "{\"error\":\"nope\"}");
    TolvariCommands::set_AsynchCommandInProcess(true);
    printed.clear();
    commands->StandardFailure(NetMsgResponse::New(www));
    EXPECT_EQ(printed, (std::vector<std::string>{AdminTexts::kRequestFailed, "{\"error\":\"nope\"}"}));
    EXPECT_FALSE(commands->asyncCommandInProcess);

    printed.clear();
    TolvariCommands::set_AsynchCommandInProcess(true);
    commands->noOp(nullptr);
    EXPECT_TRUE(commands->asyncCommandInProcess);
    EXPECT_TRUE(printed.empty());
    log->TakeAll(3);
}

TEST_F(AdminCommandsTest, TheExceptionRecorderKeepsOnlyExceptionLines)
{
    SetAdmin(true);
    StartCommands();
    ReravUveruv::Debug::LogError(Ref<::ScriptingObject>(String("an error").Get()));
    ReravUveruv::Debug::LogWarning(Ref<::ScriptingObject>(String("a warning").Get()));
    EXPECT_TRUE(commands->lastExceptionMessage.IsNull());
    ReravUveruv::Debug::LogException(
        Ref<ScriptingException>(ScriptRuntime::NewException(ScriptRuntime::ClassOf<ScriptingException>(), "kaboom")));
    EXPECT_NE(commands->lastExceptionMessage.ToUTF8().find("kaboom"), std::string::npos);
    EXPECT_FALSE(commands->lastExceptionStackTrace.IsNull());
    log->Take(0, "an error");
    log->Take(4, "kaboom");
    log->TakeAll(2);
    log->TakeAll(3);
}
}
}
