#pragma once
// One ICMP echo to an IPv4 address, shared by the script object and the network manager's ping
// thread: the reference count changes atomically and the object goes with the last release;
// time, isDone and ip are read and written under the ping's mutex. Done once a reply arrived or
// the one-second receive time-out passed; never done when the echo could not be sent (no address,
// no unprivileged ICMP datagram sockets on this system) or the answer was empty.

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <netinet/in.h>
#include <sys/types.h>

class Ping
{
public:
    explicit Ping(const std::string& ip) : m_IP(ip) {}
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    void Retain();
    // The release that reaches 0 deletes the ping.
    void Release();
    int GetReferenceCount() const { return m_RefCount.load(); }

    bool GetIsDone();
    // The round trip in milliseconds, -1 until a reply came.
    int GetTime();
    std::string GetIP();

    void SetTime(int milliseconds);
    void SetIsDone(bool done);

private:
    ~Ping() = default;
    friend class NetworkManager;

    int m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
    std::atomic<int> m_RefCount{1};
    Mutex m_Mutex;
    // Test double only: the polls of GetIsDone still to go before it answers (-1: never, -2: off).
    std::atomic<int> m_PollsLeft{-2};
};

constexpr size_t kEchoRequestSize = 64;
// The Internet checksum (RFC 1071) of the bytes as 16-bit words in memory order.
uint16_t MakeChecksum(const uint8_t* bytes, size_t length);
// Type 8, code 0, identifier and sequence 0, bytes 8 to 62 'X', byte 63 zero, then the checksum.
void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize]);

// The system calls of one echo. Each answers as its system call does (-1 with errno set on
// failure), so tests can stand in for the network.
class PingSocket
{
public:
    virtual ~PingSocket() = default;
    // An IPv4 ICMP datagram socket.
    virtual int Open() = 0;
    virtual int SetReceiveTimeout(int seconds) = 0;
    virtual int Connect(const sockaddr_in& target) = 0;
    virtual ssize_t Send(const void* bytes, size_t length) = 0;
    virtual ssize_t Receive(void* bytes, size_t length) = 0;
    virtual int Close() = 0;
};
using PingSocketFactory = std::unique_ptr<PingSocket> (*)();
// Tests: the pings started from now on use the factory's sockets (null: the system's). Set it
// while no ping thread runs.
void SetPingSocketFactoryForTests(PingSocketFactory factory);

// The ping thread's work on one ping: one echo of 64 bytes and a wait of up to a second for the
// reply, every failure logged; releases the ping at the end.
void PingImpl(Ping& ping);
