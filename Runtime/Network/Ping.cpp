#include "Runtime/Network/Ping.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

void Ping::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool Ping::GetIsDone()
{
    int left = m_PollsLeft.load();
    if (left == -2 || left == -1)
        return m_IsDone.load();
    if (left > 0)
        m_PollsLeft.compare_exchange_strong(left, left - 1);
    if (m_PollsLeft.load() == 0)
        SetDone(0);
    return m_IsDone.load();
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
void SystemError(const char* text) { ErrorString(Format("%s: %s", text, std::strerror(errno))); }
}

bool SendIcmpEcho(const std::string& address, int& milliseconds)
{
    milliseconds = -1;
    if (address.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        return false;
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
    {
        ErrorString(Format("Ping: Not a dotted IPv4 address: %s", address.c_str()));
        return false;
    }
    // A datagram ICMP socket needs no privilege where the system allows it (ping_group_range).
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
    {
        SystemError("Ping: Error creating socket");
        return false;
    }
    timeval timeout = {1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        SystemError("Ping: Error setting socket options");
        close(fd);
        return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        SystemError("Ping: Error during connect");
        close(fd);
        return false;
    }
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    const auto start = std::chrono::steady_clock::now();
    if (send(fd, packet, sizeof(packet), 0) != ssize_t(sizeof(packet)))
    {
        SystemError("Ping: Error sending ICMP packet");
        close(fd);
        return false;
    }
    uint8_t reply[kEchoRequestSize];
    const ssize_t received = recv(fd, reply, sizeof(reply), 0);
    if (received == 0)
    {
        LogString("Ping: Nothing to receive");
        close(fd);
        return false;
    }
    if (received < 0)
        SystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else
        milliseconds = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (close(fd) != 0)
        SystemError("Ping: Error closing socket");
    return true;
}
