#pragma once
// The records of one running test (TestContext) and of one run (BatchContext with its result
// collections and the game errors caught during the run).

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ScriptingMethodRecord;

namespace Game
{
// The test key: class name and method name joined by "|".
std::string TestKey(const std::string& className, const std::string& methodName);
// The pieces of a key split at its first "|" (the second is empty without one).
std::pair<std::string, std::string> SplitTestKey(const std::string& key);

class TestContext
{
public:
    // Without a method: TestName "" and IsInitialized false.
    TestContext();
    explicit TestContext(const ScriptingMethodRecord* method);
    // Re-initialises for the method with new lists; IsInitialized becomes true even without one.
    void TestInitialize(const ScriptingMethodRecord* method);

    const ScriptingMethodRecord* Method = nullptr;
    std::string TestName;
    std::string ClassName;
    bool IsSuccess = true;
    ScriptRuntime::DateTime StartTime{};
    std::shared_ptr<std::vector<std::string>> Categories;
    std::shared_ptr<std::vector<std::string>> Notices;
    std::shared_ptr<std::vector<std::string>> Warnings;
    std::shared_ptr<std::vector<std::string>> Assertions;
    std::string ErrorDetails;
    std::shared_ptr<std::vector<std::string>> TestCaseIds;
    bool IsInitialized = false;

private:
    void Initialize(const ScriptingMethodRecord* method);
};

class Passes
{
public:
    void Add(const std::string& name);
    std::vector<std::string> tests;
};
class Skipped
{
public:
    void Add(const std::string& name);
    std::vector<std::string> tests;
};
// The first addition of a name also posts a console line.
class Ignored
{
public:
    void Add(const std::string& name);
    std::vector<std::string> tests;
};
// The first details of a key are kept.
class Fails
{
public:
    void Add(const std::string& key, std::vector<std::string> details);
    // An entry with exactly that key.
    bool Contains(const std::string& key) const;
    std::vector<std::pair<std::string, std::vector<std::string>>> tests;
};

struct GameException
{
    std::string CurrentRunningTest;
    std::string TimeStamp;
    std::string TestExecutionTime;
    std::string Error;
    std::string ErrorDetails;
};
class GameExceptions
{
public:
    void Add(const std::string& error, const std::string& errorDetails);
    std::vector<GameException> reported;
};

class BatchContext
{
public:
    std::vector<std::string>& get_completedTests() { return completedTests; }
    Passes passes;
    Ignored ignored;
    Fails fails;
    Skipped skipped;
    GameExceptions gameExceptions;

private:
    std::vector<std::string> completedTests;
};

// Now in universal time, on the engine's clock.
ScriptRuntime::DateTime AutomationUtcNow();
// The calendar parts of a date and time (proleptic Gregorian; day of week 0 is Monday).
struct DateParts
{
    int year, month, day, dayOfWeek, hour, minute, second;
};
DateParts SplitDate(ScriptRuntime::DateTime date);
// "Monday, December 28, 2026": the long date text of the date, no time of day.
std::string LongDateText(ScriptRuntime::DateTime date);
// The default text of a double: the shortest form that reads back the same.
std::string DoubleText(double value);
}
