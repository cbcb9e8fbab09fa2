#include "Platform/DeepLinks/DeepLinks.h"

#include <mutex>

namespace DeepLinks
{
namespace
{
struct State
{
    std::mutex lock;
    Sender sender;
    bool initialized = false;
    std::string objectName;
    std::vector<std::string> pending;
};
State& S()
{
    static State s_State;
    return s_State;
}

// Sends what waits, outside the lock (a sender may call back).
void Flush()
{
    std::vector<std::string> links;
    Sender sender;
    std::string name;
    {
        std::lock_guard<std::mutex> hold(S().lock);
        if (!S().initialized || !S().sender)
            return;
        links.swap(S().pending);
        sender = S().sender;
        name = S().objectName;
    }
    for (const std::string& link : links)
        sender(name, kMessageName, link);
}
}

void SetSender(Sender sender)
{
    {
        std::lock_guard<std::mutex> hold(S().lock);
        S().sender = std::move(sender);
    }
    Flush();
}

void Init(const char* gameObjectName, const char* /*second*/)
{
    {
        std::lock_guard<std::mutex> hold(S().lock);
        S().objectName = gameObjectName ? gameObjectName : "";
        S().initialized = true;
    }
    Flush();
}

bool IsInitialized()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return S().initialized;
}

void Open(const char* link)
{
    {
        std::lock_guard<std::mutex> hold(S().lock);
        S().pending.emplace_back(link ? link : "");
    }
    Flush();
}

std::vector<std::string> Pending()
{
    std::lock_guard<std::mutex> hold(S().lock);
    return S().pending;
}

void Reset()
{
    std::lock_guard<std::mutex> hold(S().lock);
    S().initialized = false;
    S().objectName.clear();
    S().pending.clear();
}
}

extern "C" void KorvoDeeplinks_init(const char* gameObjectName, const char* second) { DeepLinks::Init(gameObjectName, second); }
