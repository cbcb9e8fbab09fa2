#include "game/automation/framework/AutomationReport.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/LinkText.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestRailsAPIClient.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <memory>
#include <array>
#include <map>
#include <utility>

namespace Game
{
namespace
{
namespace Wire = Protocol::Automation;

struct ReportState
{
    bool unhandledException = false;
    int32_t entryCounter = 0;
    std::string resultRows;
    std::string completeReport;
    std::string testEntries;
    std::string extraSection;
    bool noTestCaseReporting = false;
    std::map<std::string, int32_t> statusIds;
    int32_t skipFailCount = 0;
    double testSuiteRunTime = 0;
    std::vector<std::string> screenshots;
};
ReportState& Report()
{
    static ReportState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_ReportReset = (ScriptRuntime::RegisterResetHook("AutomationReport", [] { Report() = ReportState(); }), true);

// The escape table: 17 texts to their escapes (the eleventh and twelfth share one), then four
// texts to one shared replacement. Earlier pairs leave the later ones nothing to undo: the backslash
// goes first, and the markup words can no longer occur once '<' and '>' are escaped.
const std::array<std::pair<std::string_view, std::string_view>, 21>& EscapeTable()
{
    static const std::array<std::pair<std::string_view, std::string_view>, 21> s_Table = {{
        {"\\", "\\\\"},
        {"\"", "\\\""},
        {"/", "\\/"},
        {"\b", "\\b"},
        {"\f", "\\f"},
        {"\n", "\\n"},
        {"\r", "\\r"},
        {"\t", "\\t"},
        {"&", "\\u0026"},
        {"<", "\\u003c"},
        {"'", "\\u0027"},
        {"&#39;", "\\u0027"},
        {">", "\\u003e"},
        {"\xE2\x80\xA8", "\\u2028"},
        {"\xE2\x80\xA9", "\\u2029"},
        {std::string_view("\0", 1), "\\u0000"},
        {"\x7F", "\\u007f"},
        {"<script", ""},
        {"</script", ""},
        {"<!--", ""},
        {"-->", ""},
    }};
    return s_Table;
}

// The table's effect in one pass: each single character to its escape, the two three-byte line
// separators to theirs. That equals applying the pairs in order when no escape holds a later
// pair's text, and every longer text holds a character an earlier pair escaped (so it can no
// longer occur when its turn comes); otherwise the pairs are applied one by one.
struct EscapeMap
{
    std::array<std::string_view, 256> single{};
    std::array<bool, 256> mapped{};
    std::array<std::string_view, 256> separators{}; // by the third byte of E2 80 xx
    std::array<bool, 256> special{};                 // mapped, a control character or not ASCII
    bool sequential = false;
};
const EscapeMap& Escapes()
{
    static const EscapeMap s_Map = [] {
        EscapeMap map;
        const auto& table = EscapeTable();
        for (size_t i = 0; i < table.size(); ++i)
        {
            const auto [what, with] = table[i];
            for (size_t later = i + 1; later < table.size(); ++later)
                if (with.find(table[later].first) != std::string_view::npos)
                    map.sequential = true;
            if (what.size() == 1)
            {
                const auto byte = static_cast<unsigned char>(what[0]);
                if (!map.mapped[byte])
                {
                    map.single[byte] = with;
                    map.mapped[byte] = true;
                }
            }
            else if (what.size() == 3 && static_cast<unsigned char>(what[0]) == 0xE2 && static_cast<unsigned char>(what[1]) == 0x80)
                map.separators[static_cast<unsigned char>(what[2])] = with;
            else
            {
                // A character an earlier pair escaped that no escape brings back.
                bool gone = false;
                for (char c : what)
                    gone = gone || (map.mapped[static_cast<unsigned char>(c)] &&
                                    std::none_of(table.begin(), table.end(), [c](const auto& pair) { return pair.second.find(c) != std::string_view::npos; }));
                map.sequential = map.sequential || !gone;
            }
        }
        for (size_t byte = 0; byte < 256; ++byte)
            map.special[byte] = map.mapped[byte] || byte < 0x20 || byte >= 0x80;
        for (const auto& pair : table)
            for (char c : pair.second)
                map.sequential = map.sequential || static_cast<unsigned char>(c) < 0x20; // an escape must hold no control
        return map;
    }();
    return s_Map;
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the whole UTF-8 character at i (no overlong form, surrogate or code past
// U+10FFFF), or 0 when the bytes there are none.
size_t WholeCharacterLength(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// The text with every byte that is no part of a whole character replaced by U+FFFD.
std::string WholeCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = WholeCharacterLength(text, i);
        if (length == 0)
        {
            out += kReplacementCharacter;
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string Join(const std::shared_ptr<std::vector<std::string>>& parts, std::string_view separator)
{
    std::string text;
    if (!parts)
        return text;
    for (size_t i = 0; i < parts->size(); ++i)
    {
        if (i > 0)
            text += separator;
        text += (*parts)[i];
    }
    return text;
}

std::string Entry(int32_t number, const std::string& status, const TestContext& test, const std::string& details, const std::string& assertions)
{
    return LinkText::Fill(Wire::kEntryFormat, {std::to_string(number), status, test.TestName, test.ClassName,
                                               Join(test.Categories, Wire::kJoinSeparator), details, assertions});
}

std::string ReasonLine(const TestContext& test)
{
    const bool none = !test.Assertions || test.Assertions->empty();
    return LinkText::Fill(Wire::kReasonFormat, {none ? std::string(Wire::kNoAssertionText) : test.Assertions->back()});
}

// The test-case server address from the injected settings.
std::string ServerAddress() { return TestRailsAPIClient::Settings().serverAddress; }
}

// [SECTION] Run
void AutomationReport::Initialize()
{
    ReportState& s = Report();
    s.statusIds = {{Wire::kPassedWord, Wire::kPassedId}, {Wire::kFailedWord, Wire::kFailedId}, {Wire::kIgnoredWord, Wire::kIgnoredId},
                   {Wire::kSkippedWord, Wire::kSkippedId}};
    s.resultRows.clear();
    s.completeReport.clear();
    s.testEntries.clear();
    s.extraSection.clear();
    s.skipFailCount = 0;
    s.entryCounter = 0;
    s.testSuiteRunTime = 0;
}

void AutomationReport::AddToReport(bool ignored, double runTime, bool notRun)
{
    AutomationRunState& run = AutomationState();
    if (run.ValidationRun)
        return;
    ReportState& s = Report();
    const TestContext& test = *run.CurrentTestContext;
    std::string status;
    if (!notRun && test.IsSuccess)
    {
        status = Wire::kPassedWord;
        s.resultRows += LinkText::Fill(Wire::kPassRowFormat, {test.ClassName, test.TestName, DoubleText(runTime)});
    }
    else if (!notRun)
    {
        status = Wire::kFailedWord;
        s.resultRows += LinkText::Fill(Wire::kFailRowFormat, {test.ClassName, test.TestName, DoubleText(runTime)});
        s.resultRows += ReasonLine(test);
    }
    else if (!ignored)
    {
        status = Wire::kSkippedWord;
        s.resultRows += LinkText::Fill(Wire::kSkipRowFormat, {test.ClassName, test.TestName, "0"});
        s.resultRows += ReasonLine(test);
        ++s.skipFailCount;
    }
    else
    {
        status = Wire::kIgnoredWord;
        const std::vector<std::string>& names = run.TestRunContext->ignored.tests;
        s.resultRows += LinkText::Fill(Wire::kIgnoredRowFormat, {test.ClassName, names.empty() ? test.TestName : names.back(), "0"});
    }
    s.testSuiteRunTime += runTime;
    AutoConsole::Log(MessageLevel::Verbose, LinkText::Fill(Wire::kStatusLineFormat, {status, test.TestName}));

    std::string assertions;
    if (test.Assertions)
        for (size_t i = 0; i < test.Assertions->size(); ++i)
            assertions += LinkText::Fill(Wire::kAssertionFormat, {EncodeCharactersForJson((*test.Assertions)[i]),
                                                                  i + 1 < test.Assertions->size() ? Wire::kAssertionSeparator : ""});
    ++s.entryCounter;
    std::string details = Join(test.Notices, Wire::kJoinSeparator) + EncodeCharactersForJson(test.ErrorDetails);
    std::string entry = Entry(s.entryCounter, status, test, details, assertions);
    const size_t length = Characters(entry);
    const bool editor = ReravUveruv::Application::get_isEditor();
    if (length <= Wire::kEntryLimit)
    {
        s.testEntries += entry;
        if (!editor)
            AutoConsole::Log(MessageLevel::Verbose, LinkText::Fill(Wire::kResultLineFormat, {entry}));
        return;
    }
    AutoConsole::Log(MessageLevel::Verbose, LinkText::Fill(Wire::kOversizeFormat, {test.TestName, std::to_string(length)}));
    if (editor)
    {
        s.testEntries += entry;
        return;
    }
    const size_t excess = length - Wire::kEntryLimit;
    const size_t detailsLength = Characters(details);
    if (excess < detailsLength)
        details.resize(PrefixBytes(details, detailsLength - excess));
    else
    {
        details.resize(PrefixBytes(details, std::min(detailsLength, Wire::kDetailsKeptWhenCut)));
        assertions = Wire::kAssertionsCutText;
    }
    entry = Entry(s.entryCounter, status, test, details, assertions);
    AutoConsole::Log(MessageLevel::Abridged, LinkText::Fill(Wire::kResultLineFormat, {entry}));
    s.testEntries += entry;
}

std::string AutomationReport::SummaryText()
{
    const ReportState& s = Report();
    const BatchContext& run = *AutomationState().TestRunContext;
    std::string text;
    for (const char* piece : Wire::kSummaryOpenings)
        text += piece;
    const size_t failed = run.fails.tests.size(), passed = run.passes.tests.size(), ignored = run.ignored.tests.size();
    text += LinkText::Fill(Wire::kSummaryFormat, {std::to_string(failed), std::to_string(failed + passed + ignored), std::to_string(ignored),
                                                  DoubleText(s.testSuiteRunTime)});
    text += s.resultRows;
    for (const char* piece : Wire::kSummaryClosings)
        text += piece;
    return text;
}

std::vector<std::string> AutomationReport::ChunkSummary(std::string_view summary)
{
    std::vector<std::string> chunks;
    while (!summary.empty())
    {
        size_t bytes = PrefixBytes(summary, Wire::kChunkLength);
        if (bytes == 0) // one character wider than a chunk cannot occur in UTF-16 units; guard anyway
            bytes = summary.size();
        chunks.emplace_back(summary.substr(0, bytes));
        summary.remove_prefix(bytes);
    }
    return chunks;
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef AutomationReport::SaveReport()
{
    const std::string summary = SummaryText();
    SetCompleteReport("");
    const std::vector<std::string> chunks = ChunkSummary(summary);
    const auto send = [](const std::string& key, const std::string& value) {
        if (Ref<Arbiter> arbiter = Arbiter::Instance())
            arbiter->SendCommunication(key, value);
    };
    send(Wire::kChunkCountKey, LinkText::Fill(Wire::kChunkCountFormat, {std::to_string(chunks.size())}));
    co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(2.5f)).Get());
    for (size_t i = 0;; ++i)
    {
        const bool more = i < chunks.size();
        if (more)
            send(LinkText::Fill(Wire::kChunkKeyFormat, {std::to_string(i)}), LinkText::Fill(Wire::kChunkValueFormat, {chunks[i]}));
        co_yield Ref<ScriptingObject>(StartCoroutine(WaitRealTime(5.0f)).Get());
        if (!more)
            break;
    }
    send(Wire::kReportCompleteKey, Wire::kReportCompleteValue);
    co_yield nullptr;
    co_yield nullptr;
}

void AutomationReport::SetCompleteReport(const std::string&)
{
    if (!ReravUveruv::Application::get_isEditor())
        return;
    Report().skipFailCount = 0;
}

// [SECTION] JSON text
std::string AutomationReport::EncodeCharactersForJson(std::string_view text)
{
    if (text.empty())
        return std::string();
    constexpr char kHex[] = "0123456789abcdef";
    // Control characters the table does not name, after it.
    const auto escapeControls = [&](std::string& out) {
        if (std::none_of(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return;
        std::string escaped;
        escaped.reserve(out.size() + 16);
        for (char c : out)
        {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20)
                escaped.push_back(c);
            else
                escaped.append("\\u00").append(1, kHex[u >> 4]).append(1, kHex[u & 15]);
        }
        out.swap(escaped);
    };
    const EscapeMap& map = Escapes();
    std::string out;
    if (map.sequential)
    {
        out = WholeCharacters(text);
        for (const auto& [what, with] : EscapeTable())
            LinkText::ReplaceAllInPlace(out, what, with);
        escapeControls(out);
        return out;
    }
    // One pass: runs that need nothing (whole characters among them) are copied whole; no escape
    // holds a control character, so the controls left over are escaped on the way.
    out.reserve(text.size() + text.size() / 8 + 16);
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!map.special[byte])
            continue;
        if (byte >= 0x80)
        {
            const size_t length = WholeCharacterLength(text, i);
            const bool separator = length == 3 && byte == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                                   !map.separators[static_cast<unsigned char>(text[i + 2])].empty();
            if (length != 0 && !separator)
            {
                i += length - 1;
                continue;
            }
            out.append(text, run, i - run);
            if (separator)
            {
                out += map.separators[static_cast<unsigned char>(text[i + 2])];
                i += 2;
            }
            else
                out += kReplacementCharacter;
            run = i + 1;
            continue;
        }
        out.append(text, run, i - run);
        run = i + 1;
        if (map.mapped[byte])
            out += map.single[byte];
        else if (byte < 0x20)
            out.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
        else
            out.push_back(char(byte));
    }
    out.append(text, run, text.size() - run);
    return out;
}

void AutomationReport::ReportUnhandledException(const std::string& message, const std::string& stackTrace)
{
    Report().unhandledException = true;
    AutomationRunState& run = AutomationState();
    TestContext& test = *run.CurrentTestContext;
    if (!test.Assertions)
        test.Assertions = std::make_shared<std::vector<std::string>>();
    test.Assertions->push_back(LinkText::Fill(Wire::kFatalExceptionFormat, {message}));
    test.ErrorDetails = stackTrace;
    test.IsSuccess = false;
    run.TestRunContext->fails.Add(test.TestName, {message, stackTrace, ""});
    AddToReport(false, 0, false);
    if (Ref<AutomationReport> report = ReravUveruv::As<AutomationReport>(AutomationMaster::get_AutomationReport().Get()))
        report->StartCoroutine(report->SaveReport());
}

bool AutomationReport::get_UnhandledException() { return Report().unhandledException; }

KORVO_COROUTINE ReravUveruv::IEnumeratorRef AutomationReport::TakeScreenshot(ScriptRuntime::String name)
{
    Report().screenshots.push_back(name.IsNull() ? std::string() : name.ToUTF8());
    co_yield nullptr;
}

const std::vector<std::string>& AutomationReport::Screenshots() { return Report().screenshots; }

std::string AutomationReport::GetExceptionJson()
{
    std::string text = Wire::kExceptionListOpening;
    const std::vector<GameException>& all = AutomationState().TestRunContext->gameExceptions.reported;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (i > 0)
            text += Wire::kAssertionSeparator;
        text += LinkText::Fill(Wire::kExceptionFormat, {all[i].CurrentRunningTest, all[i].TimeStamp, all[i].TestExecutionTime,
                                                        EncodeCharactersForJson(all[i].Error), EncodeCharactersForJson(all[i].ErrorDetails)});
    }
    return text + Wire::kExceptionListClosing;
}

// [SECTION] Test-case marks
int32_t AutomationReport::StatusId(const std::string& status)
{
    const auto found = Report().statusIds.find(status);
    if (found == Report().statusIds.end())
        ScriptRuntime::Throw(ScriptRuntime::NewException(ScriptRuntime::ClassOf<ScriptRuntime::KeyNotFoundException>(), Wire::kMissingStatusId));
    return found->second;
}

void AutomationReport::MarkTestRailsTestCase(const std::string& status, const std::vector<int32_t>& caseIds)
{
    if (Report().noTestCaseReporting)
        return;
    TestContext& test = *AutomationState().CurrentTestContext;
    const Ref<TestRails> attribute = GetCustomAttribute<TestRails>(test.Method);
    if (!attribute)
        ScriptRuntime::ThrowCorlibException("Exception", LinkText::Fill(Wire::kMissingTestRailsFormat, {test.TestName}).c_str());
    if (!test.TestCaseIds)
        test.TestCaseIds = std::make_shared<std::vector<std::string>>();
    std::vector<int32_t> fresh;
    for (int32_t id : caseIds)
    {
        const std::string text = std::to_string(id);
        if (std::find(test.TestCaseIds->begin(), test.TestCaseIds->end(), text) != test.TestCaseIds->end())
            continue;
        test.TestCaseIds->push_back(text);
        fresh.push_back(id);
    }
    if (!fresh.empty())
        SendResultForAllCasesToTestRails(status, attribute->RunId, fresh);
}

void AutomationReport::MarkTestRailsTestCase(const std::string& status, int32_t runId, int32_t caseId)
{
    const TestContext& test = *AutomationState().CurrentTestContext;
    if (test.TestCaseIds && std::find(test.TestCaseIds->begin(), test.TestCaseIds->end(), std::to_string(caseId)) != test.TestCaseIds->end())
        return;
    SendResultForAllCasesToTestRails(status, runId, {caseId});
}

void AutomationReport::SendResultForAllCasesToTestRails(const std::string& status, int32_t runId, const std::vector<int32_t>& caseIds)
{
    const int32_t statusId = StatusId(status);
    TestContext& test = *AutomationState().CurrentTestContext;
    const std::string device = ReravUveruv::SystemInfo::get_deviceModel().IsNull() ? std::string()
                                                                                  : ReravUveruv::SystemInfo::get_deviceModel().ToUTF8();
    const std::string comment = status == Wire::kFailedWord
                                    ? LinkText::Fill(Wire::kFailCommentFormat, {test.TestName, test.ErrorDetails, device})
                                    : LinkText::Fill(Wire::kResultCommentFormat, {test.TestName, LinkText::Upper(status), device});
    std::string body = Wire::kResultsOpening;
    body += Wire::kResultsListOpening;
    for (size_t i = 0; i < caseIds.size(); ++i)
    {
        if (i > 0)
            body += Wire::kAssertionSeparator;
        body += Wire::kResultEntryOpening;
        body += Wire::kResultLineBreak;
        body += LinkText::Fill(Wire::kCaseField, {std::to_string(caseIds[i])});
        body += LinkText::Fill(Wire::kStatusField, {std::to_string(statusId)});
        body += LinkText::Fill(Wire::kCommentField, {EncodeCharactersForJson(comment)});
        body += Wire::kResultEntryClosing;
    }
    body += Wire::kResultsClosing;
    TestRailsAPIClient client(ServerAddress());
    AutoConsole::Log(MessageLevel::Abridged, client.SendPost(LinkText::Fill(Wire::kAddResultsPathFormat, {std::to_string(runId)}), body));
    if (!test.Assertions)
        test.Assertions = std::make_shared<std::vector<std::string>>();
    for (int32_t id : caseIds)
    {
        const std::string title = client.GetTestName(id);
        test.Assertions->push_back(LinkText::Fill(Wire::kCaseLinkFormat, {ServerAddress(), Wire::kCaseViewPath, std::to_string(id), title}));
    }
}

// [SECTION] Properties and characters
int32_t AutomationReport::get_SkipFailCount() { return Report().skipFailCount; }
void AutomationReport::set_SkipFailCount(int32_t value) { Report().skipFailCount = value; }
double AutomationReport::get_TestSuiteRunTime() { return Report().testSuiteRunTime; }
void AutomationReport::set_TestSuiteRunTime(double value) { Report().testSuiteRunTime = value; }
bool AutomationReport::get_NoTestCaseReporting() { return Report().noTestCaseReporting; }
void AutomationReport::set_NoTestCaseReporting(bool value) { Report().noTestCaseReporting = value; }
int32_t AutomationReport::get_EntryCounter() { return Report().entryCounter; }
const std::string& AutomationReport::get_TestEntries() { return Report().testEntries; }
const std::string& AutomationReport::get_ResultRows() { return Report().resultRows; }

namespace
{
// The byte length of the UTF-8 sequence starting with lead, and its UTF-16 units (a stray byte
// counts as one character).
std::pair<size_t, size_t> Sequence(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t i = 1; i < length; ++i)
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
        {
            length = 1;
            break;
        }
    return {length, length == 4 ? 2 : 1};
}
}

size_t AutomationReport::Characters(std::string_view text)
{
    size_t units = 0;
    for (size_t at = 0; at < text.size();)
    {
        const auto [bytes, count] = Sequence(text, at);
        at += bytes;
        units += count;
    }
    return units;
}

size_t AutomationReport::PrefixBytes(std::string_view text, size_t count)
{
    size_t units = 0, at = 0;
    while (at < text.size())
    {
        const auto [bytes, more] = Sequence(text, at);
        if (units + more > count)
            break;
        units += more;
        at += bytes;
    }
    return at;
}

void RegisterAutomationReportClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AutomationReport>(kAutomationNamespace, "AutomationReport").Method<&AutomationReport::TakeScreenshot>("TakeScreenshot");
}
}
