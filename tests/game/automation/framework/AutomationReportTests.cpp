// The test report: rows and entries per test, the 4000-character rule, the chunked summary upload
// through the automation-server double, the JSON escape table, the status ids and the test-case
// marks through the test-case server double.
#include "tests/Shared/game/automation/AutomationLinkWorld.h"
#include "tests/Shared/game/doubles/TestCaseServerDouble.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/LinkText.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestRailsAPIClient.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Wire = Protocol::Automation;

class MarkingTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MarkingTests, ReravUveruv::ViroZizuvadez)
public:
    void Marked() {}
    void Unmarked() {}
};
void RegisterMarking(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MarkingTests>("", "MarkingTests")
        .Method<&MarkingTests::Marked>("Marked")
        .KORVO_METHOD_ATTRIBUTE(TestRails, 31)
        .Method<&MarkingTests::Unmarked>("Unmarked");
}

class AutomationReportTest : public AutomationLinkWorld
{
protected:
    void SetUp() override
    {
        AutomationLinkWorld::SetUp();
        if (!ScriptRuntime::FindImage("AutomationReportTests.dll"))
            ScriptRuntime::RegisterImage("AutomationReportTests.dll", &RegisterMarking);
        AutomationReport::Initialize();
    }
    // The running test: its names, outcome and texts.
    TestContext& Running(const std::string& name, bool success, const std::string& errorDetails = "", std::vector<std::string> assertions = {})
    {
        auto test = std::make_shared<TestContext>();
        test->TestName = name;
        test->ClassName = "Suite";
        test->IsSuccess = success;
        test->ErrorDetails = errorDetails;
        *test->Assertions = std::move(assertions);
        AutomationState().CurrentTestContext = test;
        return *test;
    }
    // The length of the entry the report would first build for the running test.
    static size_t EntryLength(const TestContext& test, const std::string& status, int32_t number)
    {
        return AutomationReport::Characters(LinkText::Fill(Wire::kEntryFormat, {std::to_string(number), status, test.TestName, test.ClassName, "",
                                                                                AutomationReport::EncodeCharactersForJson(test.ErrorDetails), ""}));
    }
    static std::string ConsoleText()
    {
        std::string text;
        for (const auto& [level, line] : AutoConsole::Lines())
            text += line + "\n";
        return text;
    }
};

// [SECTION] Rows and entries

TEST_F(AutomationReportTest, EachTestGetsARowAndANumberedEntryPostedToTheConsole)
{
    Running("Opens", true);
    AutomationReport::AddToReport(false, 1.5, false);
    Running("Closes", false);
    AutomationReport::AddToReport(false, 2, false);
    Running("Waits", false);
    AutomationReport::AddToReport(false, 0, true);
    AutomationState().TestRunContext->ignored.tests.push_back("Ignored_Name");
    Running("Later", false);
    AutomationReport::AddToReport(true, 0, true);

    EXPECT_EQ(AutomationReport::get_EntryCounter(), 4);
    EXPECT_DOUBLE_EQ(AutomationReport::get_TestSuiteRunTime(), 3.5);
    EXPECT_EQ(AutomationReport::get_SkipFailCount(), 1);
    EXPECT_EQ(AutomationReport::get_ResultRows(), "PASS Suite.Opens (1.5 s)\nFAIL Suite.Closes (2 s)\n    reason: the test recorded no assertion\n"
                                                  "SKIP Suite.Waits (0 s)\n    reason: the test recorded no assertion\nIGNORED Suite.Ignored_Name (0 s)\n");
    const std::string entries = AutomationReport::get_TestEntries();
    for (const char* part : {"{\"number\": \"1\", \"status\": \"Passed\", \"test\": \"Opens\"", "{\"number\": \"2\", \"status\": \"Failed\"",
                             "{\"number\": \"3\", \"status\": \"Skipped\"", "{\"number\": \"4\", \"status\": \"Ignored\""})
        EXPECT_NE(entries.find(part), std::string::npos) << part;
    // The entries, joined as the HTML report joins them, are one JSON list.
    std::string error;
    Json::Value list = Json::Read("[" + entries.substr(0, entries.size() - 1) + "]", &error);
    EXPECT_TRUE(error.empty()) << error;
    const std::string console = ConsoleText();
    EXPECT_NE(console.find("Passed: Opens\nresult {\"number\": \"1\""), std::string::npos) << console;
    EXPECT_NE(console.find("Failed: Closes\n"), std::string::npos);

    // Nothing is recorded during a validation run.
    AutomationState().ValidationRun = true;
    AutomationReport::AddToReport(false, 9, false);
    EXPECT_EQ(AutomationReport::get_EntryCounter(), 4);
}

TEST_F(AutomationReportTest, AnEntryOverTheLimitLosesDetailsFirstThenAssertions)
{
    // 4001 characters with details of 10: the details lose one.
    {
        TestContext& test = Running("T", false, "abcdefghij");
        test.TestName = std::string(4001 - EntryLength(test, "Failed", 1) + 1, 'n');
        ASSERT_EQ(EntryLength(test, "Failed", 1), 4001u);
        AutomationReport::AddToReport(false, 0, false);
        const std::string entries = AutomationReport::get_TestEntries();
        EXPECT_NE(entries.find("\"details\": \"abcdefghi\", "), std::string::npos);
        EXPECT_EQ(AutomationReport::Characters(entries), 4000u);
    }
    AutomationReport::Initialize();
    // 9000 characters with details of 3000: 2000 of them stay and the assertions become the fixed text.
    {
        TestContext& test = Running("T", false, std::string(3000, 'd'), {"kept?"});
        test.TestName = std::string(9000 - EntryLength(test, "Failed", 1) + 1 - 7, 'n'); // the assertion adds 7
        AutomationReport::AddToReport(false, 0, false);
        const std::string entries = AutomationReport::get_TestEntries();
        EXPECT_NE(entries.find("\"details\": \"" + std::string(2000, 'd') + "\", "), std::string::npos);
        EXPECT_EQ(entries.find(std::string(2001, 'd')), std::string::npos);
        EXPECT_NE(entries.find("\"assertions\": [\"assertions shortened\"]"), std::string::npos);
        EXPECT_EQ(AutoConsole::Lines().back().first, MessageLevel::Abridged);
    }
}

// [SECTION] The summary upload

TEST_F(AutomationReportTest, SaveReportSendsTheSummaryInChunksPacedInRealTime)
{
    arbiter->OnReady();
    const std::string me = arbiter->get_GridIdentity();
    // A summary of exactly 8000 characters.
    Running("x", true);
    AutomationReport::AddToReport(false, 0, false);
    const size_t base = AutomationReport::SummaryText().size();
    AutomationReport::Initialize();
    Running(std::string(8000 - base + 1, 'x'), true);
    AutomationReport::AddToReport(false, 0, false);
    const std::string summary = AutomationReport::SummaryText();
    ASSERT_EQ(summary.size(), 8000u);

    const ScriptRuntime::Ref<AutomationReport> report = host->GetComponent<AutomationReport>();
    ASSERT_TRUE(report);
    report->StartCoroutine(report->SaveReport());
    // The count goes out in the routine's first step; no frame may pass while it is answered, or
    // the pacing below would start late.
    Settle();
    ASSERT_FALSE(server->Of(me).chunkCount.empty());
    EXPECT_EQ(server->Of(me).chunkCount, "2");
    const auto chunksAfter = [&](double seconds) {
        Seconds(seconds);
        Settle();
        return server->Of(me).chunks.size();
    };
    EXPECT_EQ(chunksAfter(2.4), 0u);
    EXPECT_EQ(chunksAfter(0.2), 1u) << "chunk 0 after 2.5 s";
    EXPECT_EQ(chunksAfter(4.8), 1u);
    EXPECT_EQ(chunksAfter(0.2), 2u) << "chunk 1 5 s later";
    EXPECT_EQ(chunksAfter(9.7), 2u);
    EXPECT_FALSE(server->Of(me).reportComplete);
    chunksAfter(0.4);
    EXPECT_TRUE(server->Of(me).reportComplete) << "10 s after chunk 1";
    EXPECT_EQ(server->Of(me).chunks[0].first, "report_chunk_0");
    EXPECT_EQ(server->Of(me).chunks[0].second.size(), 4000u);
    EXPECT_EQ(server->Of(me).Summary(), summary);
}

TEST_F(AutomationReportTest, ChunksNeverSplitACharacter)
{
    EXPECT_TRUE(AutomationReport::ChunkSummary("").empty());
    const std::string wide = std::string(3999, 'a') + "\xC3\xA9" + "\xF0\x9F\x98\x80" + "b";
    const std::vector<std::string> chunks = AutomationReport::ChunkSummary(wide);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], std::string(3999, 'a') + "\xC3\xA9");
    EXPECT_EQ(chunks[1], "\xF0\x9F\x98\x80" "b") << "a surrogate pair would pass the limit: it starts the next chunk";
}

// [SECTION] JSON text

TEST_F(AutomationReportTest, TheEscapeTableAppliesItsPairsInOrder)
{
    const struct
    {
        std::string in, out;
    } kCases[] = {
        {"", ""},
        {"\\", "\\\\"},
        {"\"", "\\\""},
        {"/", "\\/"},
        {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
        {"&", "\\u0026"},
        {"<", "\\u003c"},
        {"'", "\\u0027"},
        {"&#39;", "\\u0026#39;"},
        {">", "\\u003e"},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
        {std::string("\0", 1), "\\u0000"},
        {"\x7F", "\\u007f"},
        {"</script>", "\\u003c\\/script\\u003e"},
        {"<!-- -->", "\\u003c!-- --\\u003e"},
        {"\x01\x1F", "\\u0001\\u001f"},
        {"plain text 12", "plain text 12"},
        // Bytes that are no part of a whole character each become U+FFFD; whole ones stay.
        {"a\xC3", "a\xEF\xBF\xBD"},
        {"\xE2\x80<", "\xEF\xBF\xBD\xEF\xBF\xBD\\u003c"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(AutomationReport::EncodeCharactersForJson(c.in), c.out) << c.in;
}

TEST_F(AutomationReportTest, EncodedTextParsesBackToTheOriginal)
{
    std::vector<std::string> texts = {"\"quoted\" \\ back", "</script><script>alert(1)</script>", "<!-- c -->", "Grüße ☃ 😀", "&#39;&amp;",
                                      "\xE2\x80\xA8", std::string("\0\x01\x1f\x7f", 4)};
    for (int c = 0; c < 128; ++c)
        texts.emplace_back(1, char(c));
    std::mt19937 random(223);
    const std::string alphabet = std::string("\\\"/<>&'!-\b\f\n\r\t \x01\x1e\x7f", 19) + "ab\xC3\xA9\xE2\x98\x83";
    for (int i = 0; i < 300; ++i)
    {
        std::string text;
        for (int n = int(random() % 24); n > 0; --n)
        {
            // Whole characters only: the multi-byte ones at the end of the alphabet go together.
            const size_t pick = random() % (alphabet.size() - 3);
            text += pick >= 21 ? std::string(pick == 21 ? "\xC3\xA9" : "\xE2\x98\x83") : std::string(1, alphabet[pick]);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        std::string error;
        const Json::Value value = Json::Read("\"" + AutomationReport::EncodeCharactersForJson(text) + "\"", &error);
        ASSERT_TRUE(error.empty()) << error << " for " << text;
        EXPECT_EQ(std::string(value.AsText()), text);
    }
}

// [SECTION] Status ids and test-case marks

TEST_F(AutomationReportTest, StatusWordsHaveTheServersIds)
{
    EXPECT_EQ(AutomationReport::StatusId("Passed"), 1);
    EXPECT_EQ(AutomationReport::StatusId("Failed"), 5);
    EXPECT_EQ(AutomationReport::StatusId("Ignored"), 7);
    EXPECT_EQ(AutomationReport::StatusId("Skipped"), 8);
    try
    {
        AutomationReport::StatusId("Blocked");
        ADD_FAILURE() << "no id";
    }
    catch (const ScriptRuntime::ThrownScriptException& error)
    {
        EXPECT_EQ(error.GetTypeName(), "System.Collections.Generic.KeyNotFoundException");
    }
}

class TestCaseMarks : public AutomationReportTest
{
protected:
    void SetUp() override
    {
        AutomationReportTest::SetUp();
        cases = std::make_unique<TestCaseServerDouble>("ci", "secret");
        TestRailsAPIClient::Settings() = {"ci", "secret", cases->BaseUrl()};
        cases->SetTitle(101, "Opens the store");
        cases->SetTitle(102, "Closes the store");
    }
    void TearDown() override
    {
        TestRailsAPIClient::Settings() = {};
        cases.reset();
        AutomationReportTest::TearDown();
    }
    TestContext& Marked(bool success, const char* method = "Marked")
    {
        TestContext& test = Running(method, success, "it broke");
        test.Method = std::string(method) == "Marked" ? ScriptRuntime::MethodRecordOf<&MarkingTests::Marked>()
                                                      : ScriptRuntime::MethodRecordOf<&MarkingTests::Unmarked>();
        return test;
    }
    std::unique_ptr<TestCaseServerDouble> cases;
};

TEST_F(TestCaseMarks, NewIdsArePostedOnceThenTitledAndLinked)
{
    TestContext& test = Marked(false);
    AutomationReport::MarkTestRailsTestCase("Failed", std::vector<int32_t>{101, 102});
    AutomationReport::MarkTestRailsTestCase("Failed", std::vector<int32_t>{101});
    const std::vector<TestCaseServerDouble::Result> results = cases->Results();
    ASSERT_EQ(results.size(), 2u) << "the same case id is sent once";
    EXPECT_EQ(results[0].runId, 31);
    EXPECT_EQ(results[0].caseId, 101);
    EXPECT_EQ(results[0].statusId, 5);
    EXPECT_NE(results[0].comment.find("Marked failed: it broke"), std::string::npos) << results[0].comment;
    EXPECT_EQ(*test.TestCaseIds, (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(cases->Paths(), (std::vector<std::string>{"/api/v2/add_results_for_cases/31", "/api/v2/get_case/101", "/api/v2/get_case/102"}));
    ASSERT_EQ(test.Assertions->size(), 2u);
    EXPECT_EQ(test.Assertions->at(0), "Test case: " + cases->BaseUrl() + "cases/view/101 Opens the store");
    EXPECT_EQ(cases->Authorized(), cases->Requests()) << "Basic authorization on every request";

    Marked(true);
    AutomationReport::MarkTestRailsTestCase("Passed", 40, 103);
    ASSERT_EQ(cases->Results().size(), 3u);
    EXPECT_EQ(cases->Results()[2].statusId, 1);
    EXPECT_EQ(cases->Results()[2].runId, 40);
}

TEST_F(TestCaseMarks, NoTestCaseReportingSuppressesAndAMissingAttributeRaises)
{
    Marked(false);
    AutomationReport::set_NoTestCaseReporting(true);
    AutomationReport::MarkTestRailsTestCase("Failed", std::vector<int32_t>{101});
    EXPECT_EQ(cases->Requests(), 0);
    AutomationReport::set_NoTestCaseReporting(false);
    Marked(false, "Unmarked");
    EXPECT_THROW(AutomationReport::MarkTestRailsTestCase("Failed", std::vector<int32_t>{101}), ScriptRuntime::ThrownScriptException);
    EXPECT_EQ(cases->Requests(), 0);
}
}
}
