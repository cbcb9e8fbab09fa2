#pragma once
// Records every logged message with its mode while alive (the previous preprocessor comes back
// after). Messages logged on worker threads are recorded too.

#include "Runtime/Logging/LogAssert.h"

#include <mutex>
#include <string>
#include <vector>

namespace particletest
{
struct LoggedMessage
{
    std::string message;
    int mode;
};

class LogRecorder
{
public:
    LogRecorder() : m_Previous(GetLogPreprocessor())
    {
        Clear();
        RegisterLogPreprocessor(&Record);
    }
    ~LogRecorder() { RegisterLogPreprocessor(m_Previous); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<LoggedMessage> Logged() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Messages();
    }
    // How many times the message was logged with the mode.
    size_t Count(const std::string& message, int mode) const
    {
        size_t n = 0;
        for (const LoggedMessage& m : Logged())
            n += m.message == message && m.mode == mode ? 1 : 0;
        return n;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Messages().clear();
    }

private:
    static std::vector<LoggedMessage>& Messages()
    {
        static std::vector<LoggedMessage> s_Messages;
        return s_Messages;
    }
    static std::mutex& Mutex()
    {
        static std::mutex s_Mutex;
        return s_Mutex;
    }
    static void Record(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Messages().push_back({message, mode});
    }

    LogPreprocessor m_Previous;
};
} // namespace particletest
