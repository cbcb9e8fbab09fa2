#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Captures console output in a memory stream for the lifetime of the fixture.
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
        s_Entries.clear();
    }
    void TearDown() override
    {
        SetConsoleFile(nullptr);
        fclose(m_File);
        free(m_Buffer);
        SetLogEntryHandler(nullptr);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
        GlobalCallbacks::Get().logMessage.Clear();
    }
    std::string Console()
    {
        fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }

    struct Entry
    {
        std::string message;
        int type;
    };
    static void Record(const std::string& message, const std::string&, int type, bool) { s_Entries.push_back({message, type}); }
    static std::vector<Entry> s_Entries;

    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};
std::vector<LoggingTest::Entry> LoggingTest::s_Entries;
}

TEST(LogModes, TypeAndConsoleKindFollowTheirOwnPrecedence)
{
    struct Case
    {
        int mode;
        LogType type;
        LogType console;
    } cases[] = {
        {0x1, LogType_Error, LogType_Error},        {0x11, LogType_Error, LogType_Error},
        {0x8011, LogType_Error, LogType_Error},     {0x200, LogType_Warning, LogType_Warning},
        {0x4, LogType_Log, LogType_Log},            {0x20104, LogType_Exception, LogType_Log},
        {0x804, LogType_Error, LogType_Log},        {0x2, LogType_Assert, LogType_Assert},
        {0x3, LogType_Error, LogType_Assert},       {0x200000, LogType_Assert, LogType_Assert},
        {0x40200, LogType_Warning, LogType_Warning}, {0x0, LogType_Log, LogType_Error},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << std::hex << c.mode;
        EXPECT_EQ(c.console, ConsoleKindFromMode(c.mode)) << std::hex << c.mode;
    }
    EXPECT_EQ(0x4100, ModeFromScriptLogType(LogType_Error));
    EXPECT_EQ(0x204000, ModeFromScriptLogType(LogType_Assert));
    EXPECT_EQ(0x4200, ModeFromScriptLogType(LogType_Warning));
    EXPECT_EQ(0x4400, ModeFromScriptLogType(LogType_Log));
    EXPECT_EQ(0x24000, ModeFromScriptLogType(LogType_Exception));
    EXPECT_EQ(0x204000, ModeFromScriptLogType(17));
}

TEST_F(LoggingTest, LineFormats)
{
    DebugStringToFile("boom", 0, "", 12, kModeError);
    EXPECT_EQ("boom\n \n(Filename:  Line: 12)\n\n", Console());

    fseek(m_File, 0, SEEK_SET);
    m_Size = 0;
    DebugStringToFilePostprocessedStacktrace("one line", "", nullptr, 0, "a.cpp", 3, kModeError, 0, 0, nullptr);
    EXPECT_EQ(std::string("one line (Filename: a.cpp Line: 3)\n"), Console().substr(0, 36));
}

TEST_F(LoggingTest, ErrorNumberSelectsItsSuffix)
{
    DebugStringToFile("failed", 5, "f", 9, kModeError);
    EXPECT_EQ("failed\n \n(Error: 5 Filename: f Line: 9)\n\n", Console());
}

TEST_F(LoggingTest, NoStackTraceTypePrintsBareLogButKeepsWarningSuffix)
{
    SetStackTraceLogType(kStackTraceLogNone);
    DebugStringToFile("plain", 0, "", 1, kModeLog);
    DebugStringToFile("warn", 0, "", 2, kModeWarning);
    EXPECT_EQ("plain\nwarn\n \n(Filename:  Line: 2)\n\n", Console());
}

TEST_F(LoggingTest, CallbacksSeeTypeAndRecursionIsDropped)
{
    GlobalCallbacks::Get().logMessage.Register(&LoggingTest::Record);
    GlobalCallbacks::Get().logMessage.Register([](const std::string&, const std::string&, int, bool) {
        DebugStringToFile("nested", 0, "", 0, kModeError); // dropped: inside logging
    });
    DebugStringToFile("exception", 0, "", 0, kModeScriptException);
    DebugStringToFile("check", 0, "", 0, kModeAssert);
    ASSERT_EQ(2u, s_Entries.size());
    EXPECT_EQ(LogType_Exception, s_Entries[0].type);
    EXPECT_EQ(LogType_Error, s_Entries[1].type);
    EXPECT_EQ(std::string::npos, Console().find("nested"));
}

TEST_F(LoggingTest, EntryHandlerReturningFalseSuppressesConsole)
{
    SetLogEntryHandler([](LogType, const char*, va_list) { return false; });
    printf_console("hidden %d\n", 1);
    SetLogEntryHandler([](LogType, const char*, va_list) { return true; });
    printf_console("shown %d\n", 2);
    EXPECT_EQ("shown 2\n", Console());
}

TEST_F(LoggingTest, RepeatingMessagesLogOncePerKey)
{
    InitializeRepeatingLogMessages();
    LogRepeatingStringWithFlags("again", kModeError, 1);
    LogRepeatingStringWithFlags("again", kModeError, 1);
    LogRepeatingStringWithFlags("again", kModeError, 2);
    std::string out = Console();
    size_t count = 0;
    for (size_t p = out.find("again"); p != std::string::npos; p = out.find("again", p + 1))
        ++count;
    EXPECT_EQ(2u, count);
    ClearRepeatingLogMessageState();
    LogRepeatingStringWithFlags("again", kModeError, 1);
    CleanupRepeatingLogMessages();
    LogRepeatingStringWithFlags("x", kModeError, 1);
    LogRepeatingStringWithFlags("x", kModeError, 1);
    out = Console();
    count = 0;
    for (size_t p = out.find("again"); p != std::string::npos; p = out.find("again", p + 1))
        ++count;
    EXPECT_EQ(3u, count);
    EXPECT_NE(out.find("x\n"), out.rfind("x\n"));
}

TEST_F(LoggingTest, TextLineByLine)
{
    DebugTextLineByLine("a\r\n\r\nb");
    EXPECT_EQ("a\nb\n", Console());

    fseek(m_File, 0, SEEK_SET);
    m_Size = 0;
    std::string longLine(3000, 'z');
    DebugTextLineByLine(longLine.c_str());
    std::string out = Console();
    ASSERT_EQ(3000u + 3u, out.size());
    EXPECT_EQ('\n', out[1023]);
    EXPECT_EQ('\n', out[2047]);
    EXPECT_EQ('\n', out[3002]);
}
