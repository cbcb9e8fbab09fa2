#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Network/Ping.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
std::atomic<int> s_PingDouble{NetworkManager::kRealPings};

// One ping at a time; later ones wait in the queue. The thread ends with the process.
class PingThread
{
public:
    ~PingThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
        for (Ping* ping : m_Queue)
            ping->Release();
    }
    void Queue(Ping* ping)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        m_Queue.push_back(ping);
        m_Wake.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (true)
        {
            m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
            if (m_Stop)
                return;
            Ping* ping = m_Queue.front();
            m_Queue.pop_front();
            lock.unlock();
            int milliseconds = -1;
            if (SendIcmpEcho(ping->GetIP(), milliseconds))
                ping->SetDone(milliseconds);
            ping->Release();
            lock.lock();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Ping*> m_Queue;
    std::thread m_Thread;
    bool m_Stop = false;
};

PingThread& GetPingThread()
{
    static PingThread s_Thread;
    return s_Thread;
}

bool IsLocalPlayer(int player) { return player == NetworkText::kLocalPlayer; }
}

NetworkManager& GetNetworkManager()
{
    static NetworkManager s_Manager;
    return s_Manager;
}

std::string GetLocalIP() { return NetworkText::kLocalAddress; }

std::string NetworkManager::GetIPAddress(int player) const
{
    return IsLocalPlayer(player) ? NetworkText::kLocalAddress : NetworkText::kUnassignedSystemAddress;
}
int NetworkManager::GetPort(int player) const { return IsLocalPlayer(player) ? GetPort() : 0; }
int NetworkManager::GetPort() const { return 0; }
std::string NetworkManager::GetExternalIP() const { return NetworkText::kUnassignedSystemAddress; }
int NetworkManager::GetExternalPort() const { return 0; }
int NetworkManager::GetPlayerID() const { return NetworkText::kLocalPlayer; }
std::string NetworkManager::GetGUID(int player) const { return IsLocalPlayer(player) ? GetGUID() : NetworkText::kUnassignedGUID; }
std::string NetworkManager::GetGUID() const { return NetworkText::kUnassignedGUID; }

bool NetworkManager::WasViewIdAllocatedByMe(const NetworkViewIDValue&) const { return false; }
int NetworkManager::GetNetworkViewIDOwner(const NetworkViewIDValue&) const { return NetworkText::kNoPlayer; }
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewIDValue&) const { return nullptr; }

std::string NetworkManager::ViewIDToString(const NetworkViewIDValue& id)
{
    char text[64];
    if (id.b == 0)
        snprintf(text, sizeof(text), "AllocatedID: %d", id.a);
    else
        snprintf(text, sizeof(text), "SceneID: %d Level Prefix: %d", id.a, id.b);
    return text;
}

void NetworkManager::PingWrapper(Ping* ping)
{
    if (ping == nullptr)
        return;
    const int polls = s_PingDouble.load();
    if (polls != kRealPings)
    {
        ping->m_PollsLeft.store(polls);
        return;
    }
    ping->Retain();
    GetPingThread().Queue(ping);
}

void NetworkManager::SetPingDoubleForTests(int pollsUntilDone)
{
    s_PingDouble.store(pollsUntilDone < 0 && pollsUntilDone != kRealPings ? -1 : pollsUntilDone);
}
