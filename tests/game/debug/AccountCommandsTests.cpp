// The echo commands and the forwarding of console lines over the scripted transport.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
namespace Api = Game::Protocol::AdminApi;
namespace AccountTexts = Game::Protocol::Admin::Account;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class AccountCommandsTest : public AdminCommandRig
{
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
}
}
