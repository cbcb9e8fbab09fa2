#pragma once
// Captures console and log text while alive (and keeps it off stdout). One capture at a time.
//
//   ConsoleCapture console;
//   printf_console("GLES:     %d\n", 3);
//   EXPECT_EQ(console.Lines()[0], "GLES:     3\n");

#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Entries().clear();
        SetLogEntryHandler(&ConsoleCapture::Handle);
    }
    ~ConsoleCapture() { SetLogEntryHandler(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // One entry per print call, as formatted.
    const std::vector<std::string>& Lines() const { return Entries(); }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(EntriesMutex());
        std::string all;
        for (const std::string& line : Entries())
            all += line;
        return all;
    }
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
    void Clear() { Entries().clear(); }

private:
    // Lines may come from a loading thread while the test prints or reads.
    static std::mutex& EntriesMutex()
    {
        static std::mutex s_Mutex;
        return s_Mutex;
    }
    static std::vector<std::string>& Entries()
    {
        static std::vector<std::string> s_Entries;
        return s_Entries;
    }
    static bool Handle(LogType, const char* format, va_list args)
    {
        va_list copy;
        va_copy(copy, args);
        const int length = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        std::string text(length > 0 ? (size_t)length : 0, '\0');
        if (length > 0)
            vsnprintf(&text[0], (size_t)length + 1, format, args);
        std::lock_guard<std::mutex> lock(EntriesMutex());
        Entries().push_back(text);
        return false;
    }
};
