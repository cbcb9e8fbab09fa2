#include "Runtime/Network/NetworkUtility.h"

#include "Platform/PeerNet/Peer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const std::vector<std::string>* s_TestAddresses = nullptr;
// Any routable address does: only the route to it is asked for, nothing is sent.
const char kRouteProbeAddress[] = "198.51.100.1";
constexpr uint16_t kRouteProbePort = 80;

std::string FirstInterfaceAddress()
{
    NetworkAddressEntries entries;
    return GetIPs(entries) > 0 ? std::string(entries[0]) : std::string("0.0.0.0");
}
}

void SystemError(const char* text) { ErrorString(Format("%s: %s", text, std::strerror(errno))); }

void SetInterfaceAddressesForTests(const std::vector<std::string>* addresses) { s_TestAddresses = addresses; }

namespace
{
struct InterfaceAddress
{
    const char* name;
    in_addr address;
};

// Writes the addresses as dotted text, one entry each; loopback uses up no entry.
int FillEntries(const std::vector<InterfaceAddress>& addresses, NetworkAddressEntries& out)
{
    int count = 0;
    for (const InterfaceAddress& entry : addresses)
    {
        if (count == 10)
            break;
        if (inet_ntop(AF_INET, &entry.address, out[count], sizeof(out[count])) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry.name);
            std::memset(out[count], 0, sizeof(out[count]));
            continue;
        }
        if (std::strcmp(out[count], "127.0.0.1") == 0)
        {
            std::memset(out[count], 0, sizeof(out[count]));
            continue;
        }
        ++count;
    }
    return count;
}
}

int GetIPs(NetworkAddressEntries& out)
{
    std::memset(out, 0, sizeof(out));
    std::vector<InterfaceAddress> addresses;
    if (s_TestAddresses != nullptr)
    {
        for (const std::string& text : *s_TestAddresses)
        {
            InterfaceAddress entry = {"test", {}};
            if (inet_pton(AF_INET, text.c_str(), &entry.address) == 1)
                addresses.push_back(entry);
        }
        return FillEntries(addresses, out);
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        SystemError("Error getting interface addresses");
        return 0;
    }
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) != 0)
            addresses.push_back({entry->ifa_name, reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr});
    const int count = FillEntries(addresses, out);
    freeifaddrs(interfaces);
    return count;
}

void ResolveAddress(PeerNet::SystemAddress& address, const char* defaultHost, const char* errorMessage)
{
    if (address.binaryAddress != 0)
        return;
    uint32_t resolved = 0;
    if (PeerNet::Peer::ResolveHostName(defaultHost, resolved))
        address.binaryAddress = resolved;
    else
        ErrorString(errorMessage);
}

std::string GetLocalIP()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        SystemError("GetLocalIP: Error setting socket");
        return "0.0.0.0";
    }
    sockaddr_in probe = {};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(kRouteProbePort);
    inet_pton(AF_INET, kRouteProbeAddress, &probe.sin_addr);
    // A datagram connect only picks the route and the local address.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        SystemError("GetLocalIP: Error during connect");
        close(fd);
        return FirstInterfaceAddress();
    }
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        SystemError("GetLocalIP: Error using getsockname");
        close(fd);
        return FirstInterfaceAddress();
    }
    close(fd);
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) == nullptr)
        return FirstInterfaceAddress();
    return text;
}
