#pragma once
// AutomationReport: the outcome of every test of a run. It keeps one result row and one JSON entry
// per test and posts each entry to the automation console, uploads the run's summary to the
// automation server in numbered chunks of at most 4000 characters, marks test cases on the
// test-case server and escapes text for JSON. Its state is shared by the class.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game
{
class AutomationReport : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AutomationReport, ReravUveruv::ViroZizuvadez)
public:
    // The beginning of a run: the status ids, empty rows and entries, counters at 0.
    static void Initialize();
    // Records the test that just ended (nothing during a validation run).
    static void AddToReport(bool ignored, double runTime, bool notRun);
    // Coroutine: the summary's chunk count, the chunks 5 s apart, then the completion pair.
    ReravUveruv::IEnumeratorRef SaveReport();
    // Returns at once outside the editor; the HTML report is not built.
    static void SetCompleteReport(const std::string& singleFailure);
    // The 21 pairs of the escape table in order, then any other control character as \u00XX and
    // every byte that is no part of a whole UTF-8 character as U+FFFD, so that the result is a
    // safe JSON string value inside HTML. Empty gives empty.
    static std::string EncodeCharactersForJson(std::string_view text);
    static std::string GetExceptionJson();
    // A fatal exception ended the run: the running test fails with it, is reported, and the
    // report is sent (SaveReport on the report component).
    static void ReportUnhandledException(const std::string& message, const std::string& stackTrace);
    static bool get_UnhandledException();
    // Waits one frame; nothing is captured. The names asked for are kept for the run.
    ReravUveruv::IEnumeratorRef TakeScreenshot(ScriptRuntime::String name);
    static const std::vector<std::string>& Screenshots();
    // The summary text SaveReport uploads, and its pieces of at most kChunkLength characters (a
    // character is never split).
    static std::string SummaryText();
    static std::vector<std::string> ChunkSummary(std::string_view summary);

    // Test-case marks of the running test. The list form honours the no test-case reporting flag
    // and records the ids; a test without TestRails raises the engine's exception.
    static void MarkTestRailsTestCase(const std::string& status, const std::vector<int32_t>& caseIds);
    static void MarkTestRailsTestCase(const std::string& status, int32_t runId, int32_t caseId);
    static void SendResultForAllCasesToTestRails(const std::string& status, int32_t runId, const std::vector<int32_t>& caseIds);
    // The test-case server's status id of a status word; KeyNotFoundException for another word.
    static int32_t StatusId(const std::string& status);

    static int32_t get_SkipFailCount();
    static void set_SkipFailCount(int32_t value);
    static double get_TestSuiteRunTime();
    static void set_TestSuiteRunTime(double value);
    static bool get_NoTestCaseReporting();
    static void set_NoTestCaseReporting(bool value);
    static int32_t get_EntryCounter();
    static const std::string& get_TestEntries();
    static const std::string& get_ResultRows();

    // The length of a text in characters (UTF-16 units), and the byte length of its first count
    // characters (never inside a character).
    static size_t Characters(std::string_view text);
    static size_t PrefixBytes(std::string_view text, size_t count);
};

void RegisterAutomationReportClasses(ScriptRuntime::ImageBuilder& image);
}
