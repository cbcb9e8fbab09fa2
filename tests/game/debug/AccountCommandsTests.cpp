// The account, test-user and configuration commands over the scripted transport: the token file
// of a test-user batch, the configuration and server overrides, the player environment, the crew
// look-up, the guest switch, the echoes and the forwarding of console lines.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/startup/ServerTargets.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/Popups.h"

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace GameTests
{
namespace
{
namespace Api = Game::Protocol::AdminApi;
namespace AccountTexts = Game::Protocol::Admin::Account;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class AccountCommandsTest : public AdminCommandRig
{
protected:
    void SetUp() override
    {
        AdminCommandRig::SetUp();
        namespace OAuth = Game::Protocol::OAuth;
        AddTextResource("config/accounts", std::string("{\"") + OAuth::kServiceAddressKey + "\":\"http://platform.test\",\"" +
                                               OAuth::kClientIdField + "\":\"client\",\"colour\":\"blue\"}");
        Game::Config::Init(String("config/accounts"));
    }
};

// A private data folder of its own, and the operator's password, for a test-user batch.
class CreateUsersTest : public AccountCommandsTest
{
protected:
    void SetUp() override
    {
        AccountCommandsTest::SetUp();
        root = std::filesystem::temp_directory_path() / ("create-users-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        SetKorvoDirectoryRoots(nullptr, root.string().c_str());
        ::setenv(AccountTexts::kPasswordVariable, "operator-secret", 1);
    }
    void TearDown() override
    {
        ::unsetenv(AccountTexts::kPasswordVariable);
        SetKorvoDirectoryRoots(nullptr, nullptr);
        std::filesystem::remove_all(root);
        AccountCommandsTest::TearDown();
    }
    std::string Folder() const { return ReravUveruv::Application::get_persistentDataPath().ToUTF8(); }
    std::vector<std::string> Lines(const std::string& name) const
    {
        std::ifstream file(Folder() + "/" + name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    // Runs frames until the registrations have gone out.
    size_t Sent()
    {
        for (int i = 0; i < 3; ++i)
            loop->Frame();
        return ScriptedTransport::Get().Count();
    }

    std::filesystem::path root;
};

TEST_F(AccountCommandsTest, EchoesJoinTheirArgumentsAndTheServerEchoNeedsOne)
{
    EXPECT_EQ(commands->Echo(Args({})).ToUTF8(), "");
    EXPECT_EQ(commands->Echo(Args({"a", "", "b"})).ToUTF8(), "a  b");
    EXPECT_NE(commands->EchoAPI(Args({})).ToUTF8().find("Usage: "), std::string::npos);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_EQ(commands->EchoAPI(Args({"hello", "there"})).ToUTF8(), AccountTexts::kEchoSent);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Api::kEchoApiResponsePath);
    EXPECT_EQ(Requests()[0].pairs, (KeyValues{{Api::kEchoKey, "hello there"}}));
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(200);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    log->TakeAll(3);
}

TEST_F(AccountCommandsTest, PhoneHomeForwardsEveryConsoleLineUntilSwitchedOff)
{
    EXPECT_EQ(commands->EtPhoneHome(Args({"ignored"})).ToUTF8(), AccountTexts::kForwardingOn);
    EXPECT_TRUE(commands->logForwardingOn);
    Game::Console::Log(String("first line"));
    Game::Console::Log(String("second line"));
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Requests()[0].path, Api::kEtPhoneHomePath);
    EXPECT_EQ(Requests()[1].pairs, (KeyValues{{Api::kMessageKey, "second line"}}));
    AnswerAll(500, R"({"error":"down"})"); // silent

    EXPECT_EQ(commands->EtPhoneHome(Args({})).ToUTF8(), AccountTexts::kForwardingOff);
    EXPECT_FALSE(commands->logForwardingOn);
    ScriptedTransport::Get().Clear();
    Game::Console::Log(String("third line"));
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);

    // Forwarding ends with the component.
    commands->EtPhoneHome(Args({}));
    ReravUveruv::Object::DestroyImmediate(host);
    Game::Console::Log(String("after"));
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    log->TakeAll(3);
    log->TakeAll(2);
}

TEST_F(CreateUsersTest, EachFinishedRegistrationAddsOneLineToThePrivateTokenFile)
{
    EXPECT_EQ(commands->CreateUsers(Args({})).ToUTF8(), AccountTexts::kCreateUsersUsage);
    EXPECT_EQ(commands->CreateUsers(Args({"0"})).ToUTF8(), "");
    const std::string file = Folder() + "/" + AccountTexts::kDefaultUserFile;
    EXPECT_EQ(Lines(AccountTexts::kDefaultUserFile), std::vector<std::string>{AccountTexts::kUserFileHeader}) << "the header alone";
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the application only";
    EXPECT_EQ(Sent(), 0u);

    EXPECT_EQ(commands->CreateUsers(Args({"3"})).ToUTF8(), "");
    ASSERT_EQ(Sent(), 3u) << "the registrations run in parallel";
    const std::vector<ScriptedTransport::Captured> requests = Requests();
    std::vector<std::string> names;
    for (const ScriptedTransport::Captured& request : requests)
        for (const auto& [key, value] : request.pairs)
        {
            if (key == Game::Protocol::OAuth::kUserNameField)
                names.push_back(value);
            if (key == Game::Protocol::OAuth::kPasswordField)
                EXPECT_EQ(value, "operator-secret") << "the operator's setting";
        }
    EXPECT_EQ(names, (std::vector<std::string>{"testuser0@test.invalid", "testuser1@test.invalid", "testuser2@test.invalid"}));
    // Completion order, not index order; a failure writes the marker and the batch goes on.
    ScriptedTransport::Get().Reply(2, 200, R"({"access_token":"tok2","refresh_token":"r","expires_in":90000000})");
    loop->Frame();
    ScriptedTransport::Get().Reply(0, 500, R"({"error":"taken"})");
    loop->Frame();
    ScriptedTransport::Get().Reply(1, 200, R"({"access_token":"tok1","refresh_token":"r","expires_in":90000000})");
    loop->Frame();
    const std::vector<std::string> lines = Lines(AccountTexts::kDefaultUserFile);
    ASSERT_EQ(lines.size(), 4u) << "no second header";
    EXPECT_EQ(lines[1], "tok2");
    EXPECT_NE(lines[2].find("Response"), std::string::npos) << "the failure's type name: " << lines[2];
    EXPECT_EQ(lines[3], "tok1");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(CreateUsersTest, ALaterBatchTakesOverTheFileAndBadNamesAreRefused)
{
    ScriptedTransport::Get().Clear();
    commands->CreateUsers(Args({"1", "first.txt", "alpha"}));
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Requests()[0].pairs.front().second, "alpha0@test.invalid");
    commands->CreateUsers(Args({"1", "second.txt"}));
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(Requests()[1].pairs.front().second, "testuser0@test.invalid") << "the default prefix";
    ScriptedTransport::Get().Reply(0, 200, R"({"access_token":"late","refresh_token":"r","expires_in":90000000})");
    loop->Frame();
    EXPECT_EQ(Lines("first.txt"), std::vector<std::string>{AccountTexts::kUserFileHeader});
    EXPECT_EQ(Lines("second.txt"), (std::vector<std::string>{AccountTexts::kUserFileHeader, "late"}));

    ScriptedTransport::Get().Clear();
    for (const char* name : {"../x", "a/b", "..", "", "c\\d"})
        EXPECT_EQ(commands->CreateUsers(Args({"1", name})).ToUTF8(), AccountTexts::kBadUserFile) << name;
    for (const char* prefix : {"a b", "a/b", "a@b", "tab\t"})
        EXPECT_EQ(commands->CreateUsers(Args({"1", "f.txt", prefix})).ToUTF8(), AccountTexts::kBadUserPrefix) << prefix;
    EXPECT_ANY_THROW(commands->CreateUsers(Args({"5x"})));
    ::unsetenv(AccountTexts::kPasswordVariable);
    EXPECT_EQ(commands->CreateUsers(Args({"1"})).ToUTF8(), AccountTexts::kNoPassword) << "no password built into the client";
    EXPECT_EQ(Sent(), 0u);
    EXPECT_FALSE(std::filesystem::exists(root / "x"));
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(AccountCommandsTest, ConfigurationOverridesAreShownSetAndResetAndSurviveAReload)
{
    const auto config = [this](std::vector<const char*> words) { return commands->ConfigCommand(Words(words)).ToUTF8(); };
    EXPECT_EQ(config({"get", "colour"}), "colour = blue");
    EXPECT_EQ(config({"set", "colour", "  red "}), "colour = red");
    EXPECT_EQ(config({"get", "colour"}), "colour = red");
    ReravUveruv::PlayerPrefs::Save();
    EXPECT_EQ(ReravUveruv::PlayerPrefs::GetString(String("colour")).ToUTF8(), "red") << "kept in the saved preferences";
    EXPECT_EQ(config({"reset", "colour"}), "colour = blue");
    EXPECT_EQ(config({"get", "colour"}), "colour = blue");

    const std::string unknown = config({"set", "nosuchkey", "x"});
    EXPECT_EQ(unknown.rfind(AccountTexts::kConfigError, 0), 0u) << unknown;
    EXPECT_NE(unknown.find("nosuchkey "), std::string::npos) << unknown;
    EXPECT_EQ(config({"get", "colour"}), "colour = blue") << "unchanged";
    EXPECT_ANY_THROW(config({"set", "colour"})) << "a set without a value is the caller's error";
    EXPECT_EQ(config({"get", "colour"}), "colour = blue");
    EXPECT_NE(config({"get"}).find("Usage: "), std::string::npos);
    EXPECT_NE(config({}).find("Usage: "), std::string::npos);
    const std::string unknownWord = config({"fetch"});
    EXPECT_EQ(unknownWord.rfind(std::string(AccountTexts::kUnknownConfigWord) + "fetch" + AccountTexts::kUnknownSuffix, 0), 0u) << unknownWord;
    EXPECT_NE(unknownWord.find("Usage: "), std::string::npos) << "the help follows";
    EXPECT_NE(config({"list"}).find("\n  colour = blue"), std::string::npos);

    // Blanks, empty keys and long values.
    const std::string longValue(10000, 'v');
    for (const char* key : {"", " ", " colour ", "colour "})
        config({"get", key});
    EXPECT_EQ(config({"set", "colour", longValue.c_str()}), "colour = " + longValue);
    config({"set", "", longValue.c_str()});

    // Reset without a key removes every override and the server override.
    Game::ServerOverride::OverrideServerWithoutAssets(String("http://elsewhere.test"));
    const std::string overridden = Game::ServerOverride::Description().ToUTF8();
    EXPECT_EQ(config({"reset"}), AccountTexts::kAllReset);
    EXPECT_EQ(config({"get", "colour"}), "colour = blue");
    EXPECT_NE(Game::ServerOverride::Description().ToUTF8(), overridden);
    EXPECT_FALSE(Game::ServerOverride::get_HasServerForAssets());
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(AccountCommandsTest, TheServerOverrideIsShownSetAndResetAndNeedsAnAddressToSet)
{
    const std::string before = commands->ServerOverrideCommand(Words({"list"})).ToUTF8();
    EXPECT_EQ(before, Game::ServerOverride::Description().ToUTF8());
    EXPECT_NE(commands->ServerOverrideCommand(Words({"set"})).ToUTF8().find("Usage: "), std::string::npos);
    EXPECT_EQ(Game::ServerOverride::Description().ToUTF8(), before) << "nothing changed";
    const std::string after = commands->ServerOverrideCommand(Words({"set", "http://other.test"})).ToUTF8();
    EXPECT_NE(after.find("http://other.test"), std::string::npos) << after;
    EXPECT_TRUE(Game::ServerOverride::get_HasServerForAssets());
    EXPECT_EQ(commands->ServerOverrideCommand(Words({"reset"})).ToUTF8(), before);
    EXPECT_EQ(commands->ServerOverrideCommand(Words({"drop"})).ToUTF8().rfind(AccountTexts::kUnknownServerWord, 0), 0u);
    EXPECT_NE(commands->ServerOverrideCommand(Words({})).ToUTF8().find("Usage: "), std::string::npos);
}

TEST_F(AccountCommandsTest, ThePlayerEnvironmentListsItsPublicFieldsSortedByName)
{
    account->environment = nullptr;
    EXPECT_ANY_THROW(commands->ShowPlayerEnvironment(Words({}))) << "before the environment arrived";
    account->environment = Game::PlayerEnvironment::New();
    account->environment->texts = ScriptRuntime::New<ScriptRuntime::List<String>>();
    account->environment->texts->Add(String("a"));
    account->environment->texts->Add(String("b"));
    account->environment->restoreTutorial = String("intro");
    account->environment->toastDelaySeconds = 0.5f;
    account->environment->videoAdRates = nullptr;
    const std::string text = commands->ShowPlayerEnvironment(Words({})).ToUTF8();
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(AccountTexts::kKeyValueSeparator)));
    EXPECT_EQ(names.size(), 26u) << text;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << text;
    EXPECT_NE(text.find("texts =  a b\n"), std::string::npos) << text;
    EXPECT_NE(text.find("restoreTutorial = intro\n"), std::string::npos) << text;
    EXPECT_NE(text.find("toastDelaySeconds = 0.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("videoAdRates = null\n"), std::string::npos) << text;
    EXPECT_NE(text.find("arenaEnabled = "), std::string::npos) << text;
    log->TakeAll(3);
}

TEST_F(AccountCommandsTest, InfoNamesTheCaptainsCrewMemberOfTheId)
{
    EXPECT_NE(commands->Info(Words({})).ToUTF8().find("Usage: "), std::string::npos);
    EXPECT_EQ(commands->Info(Words({"41"})).ToUTF8(), "No crew member with id 41.");
    captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
    const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
    crew->id = 41;
    crew->name = String("Rhee");
    captain->crew->Add(crew);
    EXPECT_EQ(commands->Info(Words({"41"})).ToUTF8(), "Rhee (id 41)");
    EXPECT_ANY_THROW(commands->Info(Words({"4x"})));

    account->playerId = 3000000000LL;
    EXPECT_EQ(commands->ShowDBID(Words({})).ToUTF8(), "");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("3000000000"), std::string::npos) << printed[0];
}

TEST_F(AccountCommandsTest, VegasStoresTheNewTokenOnlyOnceTheGuestRequestSucceeded)
{
    const Ref<Game::AccessToken> before = Game::AccessToken::TokenInstance;
    EXPECT_EQ(commands->Vegas(Words({"now"})).ToUTF8(), "") << "an argument switches without a popup";
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u) << "the guest request";
    ScriptedTransport::Get().Reply(0, 500, R"({"error":"busy"})");
    loop->Frame();
    EXPECT_EQ(Game::AccessToken::TokenInstance.Get(), before.Get()) << "a failed guest request keeps the token";

    ScriptedTransport::Get().Clear();
    commands->Vegas(Words({"now"}));
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    ScriptedTransport::Get().Reply(0, 200, R"({"access_token":"guest","refresh_token":"r","expires_in":90000000})");
    loop->Frame();
    ASSERT_TRUE(Game::AccessToken::TokenInstance);
    EXPECT_EQ(Game::AccessToken::TokenInstance->Token.ToUTF8(), "guest");
    EXPECT_GE(ScriptedTransport::Get().Count(), 2u) << "the player fetch";
    log->TakeAll(3);
    log->TakeAll(0);
}

TEST_F(AccountCommandsTest, VegasWithoutAnArgumentAsksFirstAndSwitchesOnTheConfirmation)
{
    const Ref<ReravUveruv::GameObject> holder = ReravUveruv::GameObject::New(String("confirm"));
    const Ref<Game::ConfirmationPopupPanel> popup = holder->AddComponent<Game::ConfirmationPopupPanel>();
    loop->Frame();
    EXPECT_EQ(commands->Vegas(Words({})).ToUTF8(), "");
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u) << "nothing before the confirmation";
    ASSERT_TRUE(popup->shown);
    EXPECT_EQ(popup->shown->message.ToUTF8(), AccountTexts::kVegasMessage);
    EXPECT_EQ(popup->shown->cancelText.ToUTF8(), AccountTexts::kCancel);
    EXPECT_FALSE(popup->shown->useBigConfirm);
    popup->Confirm();
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    EXPECT_EQ(ScriptedTransport::Get().Count(), 1u) << "the guest request";
    ScriptedTransport::Get().Reply(0, 500, R"({"error":"busy"})");
    loop->Frame();
    ReravUveruv::Object::DestroyImmediate(holder);
    log->TakeAll(3);
    log->TakeAll(2);
    log->TakeAll(0);
}
}
}
