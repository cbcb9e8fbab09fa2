#pragma once
// Local addresses and the resolution of service addresses.

#include "Platform/PeerNet/PeerTypes.h"

#include <string>
#include <vector>

// Logs the text as an error, then the system's description of the last error (errno).
void SystemError(const char* text);

// Ten 16-byte entries of NUL-padded dotted IPv4 text.
typedef char NetworkAddressEntries[10][16];

// The IPv4 addresses of the interfaces that are up, loopback left out, at most ten; the count.
int GetIPs(NetworkAddressEntries& out);
// Tests: GetIPs lists these dotted addresses instead of the interfaces' (null: the interfaces').
void SetInterfaceAddressesForTests(const std::vector<std::string>* addresses);
// The address this host would reach the outside from (a connected, unused datagram socket's local
// name); else the first GetIPs entry; else "0.0.0.0".
std::string GetLocalIP();
// An address whose binary address is 0 is resolved from defaultHost (its port kept); when that
// fails errorMessage is logged as an error and the address stays unset.
void ResolveAddress(PeerNet::SystemAddress& address, const char* defaultHost, const char* errorMessage);
