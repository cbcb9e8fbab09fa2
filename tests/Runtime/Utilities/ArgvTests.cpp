#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Argv.h"

#include <gtest/gtest.h>

namespace
{
class ArgvTest : public ::testing::Test
{
protected:
    void SetUp() override { SetStackTraceLogType(kStackTraceLogScriptOnly); }
    void TearDown() override
    {
        SetupArgv(0, nullptr);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    }
};
}

TEST_F(ArgvTest, OptionValuesRunToTheNextDashAndSwitchesAreDecoded)
{
    const char* argv[] = {"/app/player", "-STACKTRACELOGTYPE", "Full", "extra", "-batchmode"};
    SetupArgv(5, argv);
    EXPECT_EQ(GetValuesForARGV("stackTraceLogType"), (std::vector<std::string>{"Full", "extra"}));
    EXPECT_EQ(GetFirstValueForARGV("stacktracelogtype"), "Full");
    EXPECT_EQ(GetStackTraceLogType(), kStackTraceLogFull);
    EXPECT_TRUE(HasARGV("batchmode"));
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_FALSE(IsRunningUnitTests());
    EXPECT_FALSE(IsExecutingNativeTests());
    EXPECT_TRUE(GetValuesForARGV("batchmode").empty());
    EXPECT_EQ(GetArgc(), 5);
}

TEST_F(ArgvTest, MissingMalformedAndRepeatedOptions)
{
    const char* argv[] = {"-automated", "batchmode", "-runNativeTests", "-x", "1", "-x", "2", "-stackTraceLogType",
                          "full", "", nullptr};
    SetupArgv(11, argv);
    EXPECT_TRUE(HasARGV("automated")); // entry 0 counts
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_FALSE(HasARGV("batchmode")); // the name alone, without the dash, is not the option
    EXPECT_TRUE(IsRunningUnitTests());
    EXPECT_EQ(GetValuesForARGV("x"), (std::vector<std::string>{"1"})); // a repetition is not considered
    EXPECT_EQ(GetValuesForARGV("stackTraceLogType"), (std::vector<std::string>{"full", "", ""}));
    EXPECT_EQ(GetStackTraceLogType(), kStackTraceLogScriptOnly); // wrong case leaves the setting
    EXPECT_FALSE(HasARGV("missing"));
    EXPECT_EQ(GetFirstValueForARGV("missing"), "");
    EXPECT_FALSE(HasARGV("")); // a lone "-" argument is not present here
}

TEST_F(ArgvTest, StackTraceValuesAndAHumanByDefault)
{
    struct Case
    {
        const char* value;
        StackTraceLogType expected;
    } cases[] = {{"None", kStackTraceLogNone}, {"ScriptOnly", kStackTraceLogScriptOnly}, {"Full", kStackTraceLogFull},
                 {"FULL", kStackTraceLogFull}}; // unchanged from the case before
    SetStackTraceLogType(kStackTraceLogNone);
    for (const Case& c : cases)
    {
        const char* argv[] = {"player", "-stackTraceLogType", c.value};
        SetupArgv(3, argv);
        EXPECT_EQ(GetStackTraceLogType(), c.expected) << c.value;
        EXPECT_TRUE(IsHumanControllingUs());
    }
}
