#pragma once
// A loopback automation server on cpp-httplib at 127.0.0.1 with a port of its own. Its intake
// checks the two fixed headers and the two the server configuration fills, unwraps the one JSON
// member of the body and parses the message by the device's own rules; per channel it keeps every
// message's pairs, the console lines, the announcement, the player, run start and end, heartbeats,
// result entries and the chunked summary. It sends commands to a device as automation-kind pushes
// through the messaging broker, each made unique by a sequence pair and carrying the listening
// marker; Pump sends a server heartbeat at least every 30 s of real time and a screenshot-request
// line is answered with the screenshot command and the complete word.
//
// Paired devices: Pair sends each device its buddy (20 to the first, which becomes primary, 21 to
// the second). Every buddy pair a paired device posts (commands 4 to 16, the readiness
// acknowledgement as command 5, and generic buddy messages as the command they name) goes to its
// buddy as that command with the same value, the secondary details to both devices; the buddy log
// records the pairing and every relayed command.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Messaging
{
class Broker;
class LoopbackPublisher;
}

namespace GameTests
{
using AutomationPairs = std::vector<std::pair<std::string, std::string>>;

class AutomationServerDouble
{
public:
    // The realm the device's headers must name.
    AutomationServerDouble(std::string realmId, std::string realmName);
    ~AutomationServerDouble();
    AutomationServerDouble(const AutomationServerDouble&) = delete;
    AutomationServerDouble& operator=(const AutomationServerDouble&) = delete;

    // The value the game configuration's server key takes ("http://127.0.0.1:<port>").
    std::string BaseUrl() const;

    // Pushes go through the broker on the device's notification channel, for the realm.
    void PushThrough(std::shared_ptr<Messaging::Broker> broker, std::string notificationChannel, std::string realm);
    // Pushes go to other processes through the loopback publisher instead (none: no pushes but
    // those of a device with a publisher of its own).
    void PushThrough(std::shared_ptr<Messaging::LoopbackPublisher> publisher, std::string notificationChannel, std::string realm);
    // The pushes for this one device go on its own notification channel of the broker (devices
    // that share a broker each listen on a channel of their own).
    void PushOn(const std::string& device, std::string notificationChannel);
    // Sends the commands (key, value) to the device of the channel name as one push.
    void Send(const std::string& device, const AutomationPairs& commands);
    // The text of a push for the device (what Send publishes as the message).
    std::string PushText(const std::string& device, const AutomationPairs& commands);
    // The server heartbeat to every announced device once 30 s of real time passed since the last.
    void Pump();
    // Pairs the two devices; the first becomes primary.
    void Pair(const std::string& primary, const std::string& secondary);
    // "pair <primary> <secondary>", then "<from> -> <to> <command> <value>" per relayed command.
    std::vector<std::string> BuddyLog() const;
    // Every push sent (the device and its commands), and its text, oldest first.
    std::vector<std::pair<std::string, AutomationPairs>> Pushes() const;
    std::vector<std::string> PushTexts() const;
    // The channels that announced themselves, in order.
    std::vector<std::string> Announced() const;

    struct Channel
    {
        std::vector<AutomationPairs> messages;
        std::vector<std::string> consoleLines;
        std::string announcement;
        std::string player;
        // Heartbeats: the replies' console lines and the monitor's numbered keys.
        std::vector<std::string> runStarts, runEnds, launchTimes, heartbeats, statuses;
        std::vector<std::string> entries;
        std::string chunkCount;
        std::vector<std::pair<std::string, std::string>> chunks; // key, value
        bool reportComplete = false;
        // The chunks' values joined in their order.
        std::string Summary() const;
        // Result entries of the status word.
        int Count(const std::string& status) const;
    };
    // A copy of what the channel's device sent (empty for an unknown channel).
    Channel Of(const std::string& device) const;
    // Posts turned away for a missing or wrong header, or a body without the member.
    int Rejected() const;
    size_t Posts() const;
    // The raw body of every accepted post, oldest first.
    std::vector<std::string> Bodies() const;

    // Waits, pumping the test's frames, until the channel has its run end.
    template <class Frames>
    bool WaitForRunEnd(const std::string& device, Frames frames, int rounds = 6000) const
    {
        for (int i = 0; i < rounds && Of(device).runEnds.empty(); ++i)
            frames();
        return !Of(device).runEnds.empty();
    }

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
