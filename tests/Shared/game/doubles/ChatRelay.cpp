#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/protocol/ChatProtocol.h"

#include "Platform/Messaging/Messaging.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace GameTests
{
namespace Keys = Game::Protocol::Chat;

namespace
{
std::string Escape(const std::string& text)
{
    std::string escaped;
    for (const unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            escaped += char(c);
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string Field(const GameServerDouble::Call& call, const char* name)
{
    bool found = false;
    return FindPair(call.form, name, &found);
}

int64_t Number(const std::string& text)
{
    try
    {
        return std::stoll(text);
    }
    catch (...)
    {
        return 0;
    }
}
}

ChatRelay::ChatRelay(GameServerDouble& server, std::shared_ptr<Messaging::Broker> broker) : m_State(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_State;
    auto relay = [state, broker](const char* type, const GameServerDouble::Call& call) {
        const std::string text = Field(call, Keys::kMessageKey);
        const int64_t extra = Number(Field(call, Keys::kExtraKey));
        std::vector<std::string> channels;
        int64_t recipient = 0;
        std::string chatType = type ? type : Field(call, Keys::kTypeKey);
        std::lock_guard lock(state->mutex);
        if (chatType == Keys::kPrivateType)
        {
            recipient = Number(Field(call, Keys::kRecipientKey));
            for (const int64_t id : {recipient, state->senderId})
                if (const auto found = state->playerChannels.find(id); found != state->playerChannels.end())
                    channels.push_back(found->second);
        }
        else
            channels.push_back(Field(call, Keys::kChannelKey));
        const std::string payload = Payload(Message(recipient, state->senderId, state->senderName, extra, chatType, text, ++state->sentTime));
        for (const std::string& channel : channels)
            broker->Publish(channel, payload);
    };
    struct Route
    {
        const char* path;
        const char* type; // null: the request's own
    };
    for (const Route route : {Route{Keys::kGameChatPublishPath, Keys::kGameChatType}, Route{Keys::kPrivatePublishPath, Keys::kPrivateType},
                              Route{Keys::kChannelPublishPath, nullptr}})
    {
        server.Route("POST", route.path, {{200, GameServerDouble::PlainReply(""), {}}});
        server.OnCall("POST", route.path, [relay, type = route.type](const GameServerDouble::Call& call) { relay(type, call); });
    }
}

void ChatRelay::SetSender(int64_t id, const std::string& name)
{
    std::lock_guard lock(m_State->mutex);
    m_State->senderId = id;
    m_State->senderName = name;
}

void ChatRelay::SetPlayerChannel(int64_t id, const std::string& channel)
{
    std::lock_guard lock(m_State->mutex);
    m_State->playerChannels[id] = channel;
}

std::string ChatRelay::Payload(const std::string& messageJson) { return Messaging::JsonQuote(Escape(messageJson)); }

std::string ChatRelay::Message(int64_t recipientId, int64_t senderId, const std::string& senderName, int64_t extra, const std::string& type,
                               const std::string& text, int64_t sentTime)
{
    using Messaging::JsonQuote;
    const std::string member = std::string("{") + JsonQuote(Keys::kMemberIdKey) + ":" + std::to_string(senderId) + "," +
                               JsonQuote(Keys::kMemberNameKey) + ":" + JsonQuote(senderName) + "}";
    return std::string("{") + JsonQuote(Keys::kRecipientKey) + ":" + std::to_string(recipientId) + "," + JsonQuote(Keys::kSenderIdKey) + ":" +
           std::to_string(senderId) + "," + JsonQuote(Keys::kSenderNameKey) + ":" + JsonQuote(senderName) + "," + JsonQuote(Keys::kExtraKey) +
           ":" + std::to_string(extra) + "," + JsonQuote(Keys::kTypeKey) + ":" + JsonQuote(type) + "," + JsonQuote(Keys::kMessageKey) + ":" +
           JsonQuote(text) + "," + JsonQuote(Keys::kParametersKey) + ":[" + JsonQuote(member) + "]," + JsonQuote(Keys::kSentTimeKey) + ":" +
           std::to_string(sentTime) + "}";
}
}
