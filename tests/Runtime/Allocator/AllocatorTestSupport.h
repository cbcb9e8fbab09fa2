#pragma once
// Log and console capture for the allocator tests.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

class LogCapture
{
public:
    LogCapture()
    {
        s_Messages.clear();
        s_Types.clear();
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        GlobalCallbacks::Get().logMessage.Register(&LogCapture::Record);
    }
    ~LogCapture()
    {
        GlobalCallbacks::Get().logMessage.Unregister(&LogCapture::Record);
        SetConsoleFile(nullptr);
        fclose(m_File);
        free(m_Buffer);
    }
    std::string Console()
    {
        fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }
    const std::vector<std::string>& Messages() const { return s_Messages; }
    const std::vector<int>& Types() const { return s_Types; }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& m : s_Messages)
            n += m.find(text) != std::string::npos;
        return n;
    }

private:
    static void Record(const std::string& message, const std::string&, int type, bool)
    {
        s_Messages.push_back(message);
        s_Types.push_back(type);
    }
    static inline std::vector<std::string> s_Messages;
    static inline std::vector<int> s_Types;
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};
