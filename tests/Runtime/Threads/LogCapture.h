#pragma once
// Records the messages logged while it lives (from any thread) and keeps them off the console.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture()
    {
        s_Messages().clear();
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        GlobalCallbacks::Get().logMessage.Register(&Record);
    }
    ~LogCapture()
    {
        GlobalCallbacks::Get().logMessage.Unregister(&Record);
        SetConsoleFile(nullptr);
        fclose(m_File);
        free(m_Buffer);
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(s_Mutex());
        return s_Messages();
    }

private:
    static void Record(const std::string& message, const std::string&, int, bool)
    {
        std::lock_guard<std::mutex> lock(s_Mutex());
        s_Messages().push_back(message);
    }
    static std::vector<std::string>& s_Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static std::mutex& s_Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};
