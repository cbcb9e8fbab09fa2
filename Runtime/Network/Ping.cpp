#include "Runtime/Network/Ping.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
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

bool SendIcmpEcho(const std::string& address, int& milliseconds)
{
    milliseconds = -1;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return false;
    // A datagram ICMP socket needs no privilege where the system allows it (ping_group_range).
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    unsigned char packet[64] = {};
    icmphdr header = {};
    header.type = ICMP_ECHO;
    header.un.echo.sequence = htons(1);
    std::memcpy(packet, &header, sizeof(header));
    for (size_t i = sizeof(header); i < sizeof(packet); ++i)
        packet[i] = (unsigned char)i;
    const auto start = std::chrono::steady_clock::now();
    if (sendto(fd, packet, sizeof(packet), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != ssize_t(sizeof(packet)))
    {
        close(fd);
        return false;
    }
    const auto deadline = start + std::chrono::seconds(1);
    while (true)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        pollfd wait = {fd, POLLIN, 0};
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        if (poll(&wait, 1, left) <= 0)
            break;
        unsigned char reply[256];
        const ssize_t n = recv(fd, reply, sizeof(reply), 0);
        if (n >= ssize_t(sizeof(icmphdr)) && reply[0] == ICMP_ECHOREPLY)
        {
            milliseconds = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
            break;
        }
    }
    close(fd);
    return true;
}
