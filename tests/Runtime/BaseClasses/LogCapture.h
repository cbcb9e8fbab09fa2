#pragma once
// Records every log message (text and log type) while it lives, and keeps the console quiet.

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <string>
#include <vector>

class LogCapture
{
public:
    struct Entry
    {
        std::string message;
        int type;
    };

    LogCapture()
    {
        s_Entries.clear();
        m_Null = std::fopen("/dev/null", "w");
        SetConsoleFile(m_Null);
        GlobalCallbacks::Get().logMessage.Register(&Record);
    }
    ~LogCapture()
    {
        GlobalCallbacks::Get().logMessage.Unregister(&Record);
        SetConsoleFile(nullptr);
        std::fclose(m_Null);
    }

    const std::vector<Entry>& Entries() const { return s_Entries; }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const Entry& e : s_Entries)
            out.push_back(e.message);
        return out;
    }
    bool Contains(const std::string& text) const
    {
        for (const Entry& e : s_Entries)
            if (e.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    void Clear() { s_Entries.clear(); }

private:
    static void Record(const std::string& message, const std::string&, int type, bool)
    {
        s_Entries.push_back({message, type});
    }
    static inline std::vector<Entry> s_Entries;
    FILE* m_Null;
};
