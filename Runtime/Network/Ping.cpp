#include "Runtime/Network/Ping.h"

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/Word.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

void Ping::Retain()
{
    Mutex::AutoLock lock(m_Mutex);
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void Ping::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool Ping::GetIsDone()
{
    int left = m_PollsLeft.load();
    if (left > 0)
        m_PollsLeft.compare_exchange_strong(left, left - 1);
    if (left >= 0 && m_PollsLeft.load() == 0)
    {
        SetTime(0);
        SetIsDone(true);
    }
    Mutex::AutoLock lock(m_Mutex);
    return m_IsDone;
}

int Ping::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

std::string Ping::GetIP()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

void Ping::SetTime(int milliseconds)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = milliseconds;
}

void Ping::SetIsDone(bool done)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IsDone = done;
}

uint16_t MakeChecksum(const uint8_t* bytes, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length)
        sum += bytes[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return uint16_t(~sum);
}

void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize])
{
    std::memset(packet, 0, sizeof(packet));
    packet[0] = 8; // echo request, code 0, identifier 0, sequence 0
    std::memset(packet + 8, 'X', kEchoRequestSize - 9);
    const uint16_t checksum = MakeChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &checksum, 2);
}

namespace
{
class SystemPingSocket : public PingSocket
{
public:
    ~SystemPingSocket() override
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }
    int Open() override
    {
        // Needs no privilege where the system admits the group (net.ipv4.ping_group_range).
        m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        return m_Socket < 0 ? -1 : 0;
    }
    int SetReceiveTimeout(int seconds) override
    {
        timeval timeout = {seconds, 0};
        return setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    int Connect(const sockaddr_in& target) override
    {
        return connect(m_Socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    }
    ssize_t Send(const void* bytes, size_t length) override { return send(m_Socket, bytes, length, 0); }
    ssize_t Receive(void* bytes, size_t length) override { return recv(m_Socket, bytes, length, 0); }
    int Close() override
    {
        const int result = close(m_Socket);
        m_Socket = -1;
        return result;
    }

private:
    int m_Socket = -1;
};

std::unique_ptr<PingSocket> NewSystemPingSocket() { return std::make_unique<SystemPingSocket>(); }

std::atomic<PingSocketFactory> s_SocketFactory{nullptr};

uint64_t ClockMilliseconds()
{
    const double ms = std::floor(GetClock().Now() * 1000.0 + 0.5);
    return ms > 0 ? uint64_t(ms) : 0;
}

// The round trip in ms or -1 after a receive error; false when the ping stays undone.
bool Echo(const std::string& ip, int& result)
{
    result = -1;
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        return false;
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1)
    {
        ErrorString(Format("Ping: Not a dotted IPv4 address: %s", ip.c_str()));
        return false;
    }
    const PingSocketFactory factory = s_SocketFactory.load();
    std::unique_ptr<PingSocket> socket = factory != nullptr ? factory() : NewSystemPingSocket();
    if (socket->Open() != 0)
    {
        SystemError("Ping: Error creating socket");
        return false;
    }
    if (socket->SetReceiveTimeout(1) != 0)
    {
        SystemError("Ping: Error setting socket options");
        socket->Close();
        return false;
    }
    if (socket->Connect(target) != 0)
    {
        SystemError("Ping: Error during connect");
        socket->Close();
        return false;
    }
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    const uint64_t sentAt = ClockMilliseconds();
    if (socket->Send(packet, sizeof(packet)) != ssize_t(sizeof(packet)))
    {
        SystemError("Ping: Error sending ICMP packet");
        socket->Close();
        return false;
    }
    uint8_t reply[kEchoRequestSize];
    const ssize_t received = socket->Receive(reply, sizeof(reply));
    if (received == 0)
    {
        LogString("Ping: Nothing to receive");
        socket->Close();
        return false;
    }
    if (received < 0)
        SystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else
        result = int(ClockMilliseconds() - sentAt);
    if (socket->Close() != 0)
        SystemError("Ping: Error closing socket");
    return true;
}
}

void SetPingSocketFactoryForTests(PingSocketFactory factory) { s_SocketFactory.store(factory); }

void PingImpl(Ping& ping)
{
    ping.SetTime(-1);
    ping.SetIsDone(false);
    int result = -1;
    if (Echo(ping.GetIP(), result))
    {
        ping.SetTime(result);
        ping.SetIsDone(true);
    }
    ping.Release();
}
