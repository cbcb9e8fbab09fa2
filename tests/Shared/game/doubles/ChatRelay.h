#pragma once
// The game server's chat publishing, for tests: the three publish routes of the loopback game
// server answer and relay each message into the messaging broker, as the server does, so a sent
// message comes back to the subscribers of its channel as a delivery. Private messages go to the
// player channels of both players (those the test names).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Messaging
{
class Broker;
}

namespace GameTests
{
class GameServerDouble;

class ChatRelay
{
public:
    ChatRelay(GameServerDouble& server, std::shared_ptr<Messaging::Broker> broker);

    // The sender the server names in relayed messages (the signed-in player).
    void SetSender(int64_t id, const std::string& name);
    // The channel a player receives private messages on.
    void SetPlayerChannel(int64_t id, const std::string& channel);
    // The message JSON the server publishes, URL-escaped, as the JSON text literal of a payload.
    static std::string Payload(const std::string& messageJson);
    // The message JSON the server builds (members in the client's order; the sender record as
    // the first parameter).
    static std::string Message(int64_t recipientId, int64_t senderId, const std::string& senderName, int64_t extra, const std::string& type,
                               const std::string& text, int64_t sentTime);

private:
    struct State
    {
        std::mutex mutex;
        int64_t senderId = 0;
        std::string senderName;
        std::map<int64_t, std::string> playerChannels;
        int64_t sentTime = 1000;
    };
    std::shared_ptr<State> m_State;
};
}
