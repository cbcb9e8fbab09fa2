#pragma once
// One ICMP echo to an IPv4 address. Reference counted: the script object and the ping thread each
// hold one reference while they use it. Done once a reply arrived or the one-second receive
// time-out passed; never done when the echo could not be sent (a bad address, or no unprivileged
// ICMP datagram sockets on this system).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class Ping
{
public:
    explicit Ping(const std::string& address) : m_Address(address) {}
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 deletes the ping.
    void Release();

    bool GetIsDone();
    // The round trip in milliseconds, -1 until a reply came.
    int GetTime() const { return m_Time.load(); }
    const std::string& GetIP() const { return m_Address; }

    // The ping thread's answer.
    void SetDone(int milliseconds)
    {
        m_Time.store(milliseconds);
        m_IsDone.store(true);
    }

private:
    ~Ping() = default;
    friend class NetworkManager;

    std::string m_Address;
    std::atomic<int> m_References{1};
    std::atomic<bool> m_IsDone{false};
    std::atomic<int> m_Time{-1};
    // Test double only: the polls of GetIsDone still to go before it answers (-1: never).
    std::atomic<int> m_PollsLeft{-2};
};

constexpr size_t kEchoRequestSize = 64;
// The Internet checksum (RFC 1071) of the bytes as 16-bit words in memory order.
uint16_t MakeChecksum(const uint8_t* bytes, size_t length);
// Type 8, code 0, identifier and sequence 0, bytes 8 to 62 'X', byte 63 zero, then the checksum.
void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize]);

// Sends one echo of 64 bytes and waits up to a second for the reply: the round trip in ms, or -1
// on a time-out; false when the ping stays undone (no address, no socket, nothing sent or an
// empty answer), each logged.
bool SendIcmpEcho(const std::string& address, int& milliseconds);
