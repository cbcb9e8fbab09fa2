// The test-case server client against its double: authorization, the API base, the three error
// paths and the title of a case from answers of any shape.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/doubles/TestCaseServerDouble.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestRailsAPIClient.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;

class TestRailsClientTest : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        server = std::make_unique<TestCaseServerDouble>("ci", "secret");
        TestRailsAPIClient::Settings() = {"ci", "secret", server->BaseUrl()};
    }
    void TearDown() override
    {
        TestRailsAPIClient::Settings() = {};
        server.reset();
        AutomationWorld::TearDown();
    }
    static size_t Lines() { return AutoConsole::Lines().size(); }
    std::unique_ptr<TestCaseServerDouble> server;
};

TEST_F(TestRailsClientTest, TheApiBaseGetsOneSeparator)
{
    EXPECT_EQ(TestRailsAPIClient("http://cases.example").get_ApiBase(), "http://cases.example/api/v2/");
    EXPECT_EQ(TestRailsAPIClient("http://cases.example/").get_ApiBase(), "http://cases.example/api/v2/");
    EXPECT_EQ(TestRailsAPIClient("").get_ApiBase(), "/api/v2/");
    EXPECT_EQ(TestRailsAPIClient::Base64("ci:secret"), "Y2k6c2VjcmV0");
    EXPECT_EQ(TestRailsAPIClient::Base64("a"), "YQ==");
    EXPECT_EQ(TestRailsAPIClient::Base64("ab"), "YWI=");
}

TEST_F(TestRailsClientTest, RequestsCarryBasicAuthorizationAndAWrongPasswordIsLogged)
{
    server->SetTitle(7, "Signs \"in\"");
    TestRailsAPIClient client(server->BaseUrl());
    EXPECT_EQ(client.GetTestName(7), "Signs \"in\"") << "the escapes' backslashes go";
    EXPECT_EQ(client.SendPost("add_results_for_cases/3", R"({"results":[{"case_id":7,"status_id":1,"comment":"ok"}]})"), "[]");
    EXPECT_EQ(server->Authorized(), 2);
    ASSERT_EQ(server->Results().size(), 1u);
    EXPECT_EQ(server->Results()[0].statusId, 1);

    TestRailsAPIClient::Settings().password = "wrong";
    TestRailsAPIClient denied(server->BaseUrl());
    const size_t before = Lines();
    const std::string answer = denied.SendPost("add_results_for_cases/3", "{}");
    EXPECT_NE(answer.find("Authentication failed"), std::string::npos);
    ASSERT_EQ(Lines(), before + 1);
    EXPECT_EQ(AutoConsole::Lines().back().first, MessageLevel::Verbose);
    EXPECT_EQ(AutoConsole::Lines().back().second, "Test-case server error 401: \"" + answer + "\"");
    EXPECT_EQ(server->Authorized(), 2);
}

TEST_F(TestRailsClientTest, ErrorsWithAndWithoutBodyAndWithoutResponse)
{
    TestRailsAPIClient client(server->BaseUrl());
    server->SetMode(TestCaseServerDouble::Mode::ServerError);
    EXPECT_EQ(client.SendPost("add_results_for_cases/1", "{}"), "{\"error\": \"server trouble\"}");
    EXPECT_EQ(AutoConsole::Lines().back().second, "Test-case server error 500: \"{\"error\": \"server trouble\"}\"");
    server->SetMode(TestCaseServerDouble::Mode::EmptyError);
    EXPECT_EQ(client.SendPost("add_results_for_cases/1", "{}"), "");
    EXPECT_EQ(AutoConsole::Lines().back().second, "Test-case server error 400: the answer has no body");
    EXPECT_EQ(client.GetTestName(4), "(title unavailable)");

    // No connection: the empty text and no line.
    const std::string closed = server->BaseUrl();
    server.reset();
    const size_t before = Lines();
    EXPECT_EQ(TestRailsAPIClient(closed).SendPost("add_results_for_cases/1", "{}"), "");
    EXPECT_EQ(TestRailsAPIClient(closed).GetTestName(4), "(title unavailable)");
    EXPECT_EQ(Lines(), before);
}

TEST_F(TestRailsClientTest, TitlesComeOnlyFromBetweenTheirMarkers)
{
    const std::string kMissing = "(title unavailable)";
    const struct
    {
        std::string answer;
        std::string title;
    } kCases[] = {
        {R"({"id":1,"title":"Opens","section_id":2})", "Opens"},
        {R"({"id":1,"name":"Opens"})", kMissing},
        {R"({"title":"Opens})", kMissing},
        {R"(","title":"x)", kMissing},
        {R"({"title":"A","title":"B","x":1})", kMissing}, // the first title's piece ends at the second marker
        {R"({"title":"A\"B","x":1})", "A\"B"},
        {std::string(R"({"title":")") + std::string("\xff\xfe\x00", 3) + R"(","x":1})", std::string("\xff\xfe\x00", 3)},
        {"", kMissing},
        {std::string(10 << 20, 't'), kMissing},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TestRailsAPIClient::TitleOf(c.answer), c.title) << c.answer.substr(0, 40);

    server->SetRawCaseBody(std::string(R"({"title":")") + "\xc3\x28 bad" + R"(","x":1})");
    const std::string title = TestRailsAPIClient(server->BaseUrl()).GetTestName(9);
    EXPECT_EQ(title, "\xEF\xBF\xBD( bad") << "the body is read as UTF-8";
}
}
}
