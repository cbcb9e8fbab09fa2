#include "game/automation/framework/TestContext.h"

#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/Screen.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace Game
{
namespace
{
constexpr char kIgnoredLineFormat[] = "Test \"%s\" is ignored";

void AddUnique(std::vector<std::string>& names, const std::string& name, bool* added = nullptr)
{
    const bool present = std::find(names.begin(), names.end(), name) != names.end();
    if (!present)
        names.push_back(name);
    if (added != nullptr)
        *added = !present;
}
}

std::string TestKey(const std::string& className, const std::string& methodName) { return className + "|" + methodName; }

std::pair<std::string, std::string> SplitTestKey(const std::string& key)
{
    const size_t bar = key.find('|');
    if (bar == std::string::npos)
        return {key, std::string()};
    return {key.substr(0, bar), key.substr(bar + 1)};
}

// [SECTION] TestContext
TestContext::TestContext() { Initialize(nullptr); }
TestContext::TestContext(const ScriptingMethodRecord* method)
{
    Initialize(method);
    IsInitialized = method != nullptr;
}

void TestContext::TestInitialize(const ScriptingMethodRecord* method)
{
    Initialize(method);
    IsInitialized = true;
}

void TestContext::Initialize(const ScriptingMethodRecord* method)
{
    Method = method;
    TestName = method != nullptr ? method->name : std::string();
    ClassName.clear();
    IsSuccess = true;
    StartTime = AutomationUtcNow();
    Categories = std::make_shared<std::vector<std::string>>();
    Notices = std::make_shared<std::vector<std::string>>();
    Warnings = std::make_shared<std::vector<std::string>>();
    Assertions = std::make_shared<std::vector<std::string>>();
    ErrorDetails.clear();
    TestCaseIds = std::make_shared<std::vector<std::string>>();
    IsInitialized = false;
}

// [SECTION] Results
void Passes::Add(const std::string& name) { AddUnique(tests, name); }
void Skipped::Add(const std::string& name) { AddUnique(tests, name); }

void Ignored::Add(const std::string& name)
{
    bool added = false;
    AddUnique(tests, name, &added);
    if (!added)
        return;
    char line[512];
    std::snprintf(line, sizeof line, kIgnoredLineFormat, name.c_str());
    AutoConsole::Log(MessageLevel::Abridged, line);
}

void Fails::Add(const std::string& key, std::vector<std::string> details)
{
    if (!Contains(key))
        tests.emplace_back(key, std::move(details));
}
bool Fails::Contains(const std::string& key) const
{
    return std::any_of(tests.begin(), tests.end(), [&](const auto& entry) { return entry.first == key; });
}

void GameExceptions::Add(const std::string& error, const std::string& errorDetails)
{
    GameException record;
    const std::shared_ptr<TestContext>& current = AutomationState().CurrentTestContext;
    const ScriptRuntime::DateTime now = AutomationUtcNow();
    if (current)
    {
        record.CurrentRunningTest = current->TestName;
        const int64_t ticks = ReravUveruv::DateTimeTicks(now) - ReravUveruv::DateTimeTicks(current->StartTime);
        record.TestExecutionTime = DoubleText(double(ticks) / 1e7);
    }
    else
    {
        record.TestExecutionTime = DoubleText(0);
    }
    record.TimeStamp = LongDateText(now);
    record.Error = error;
    record.ErrorDetails = errorDetails;
    reported.push_back(std::move(record));
}

ScriptRuntime::DateTime AutomationUtcNow() { return ReravUveruv::SystemClock::get_utcNow(); }

// [SECTION] Texts
DateParts SplitDate(ScriptRuntime::DateTime date)
{
    constexpr int64_t kTicksPerSecond = 10000000LL;
    const int64_t seconds = ReravUveruv::DateTimeTicks(date) / kTicksPerSecond; // since 0001-01-01, a Monday
    const int64_t days = seconds / 86400;
    const int64_t secondOfDay = seconds % 86400;
    // The civil date of the day count, counted from 0000-03-01.
    const int64_t z = days + 306;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return {int(era * 400 + yoe + (month <= 2 ? 1 : 0)), int(month), int(doy - (153 * mp + 2) / 5 + 1), int(days % 7),
            int(secondOfDay / 3600), int(secondOfDay / 60 % 60), int(secondOfDay % 60)};
}

std::string LongDateText(ScriptRuntime::DateTime date)
{
    static const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const DateParts parts = SplitDate(date);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %s %d, %04d", kDays[parts.dayOfWeek], kMonths[parts.month - 1], parts.day, parts.year);
    return text;
}

std::string DoubleText(double value)
{
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
}
