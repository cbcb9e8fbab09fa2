#pragma once
// Message dispatch: one forwarder per class holds its handlers by message ID; the dispatch table
// answers "does class c handle message m" with one bit.

#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <string>
#include <string_view>
#include <vector>

class Object;

typedef void (*MessagePtr)(void* receiver, int messageID, MessageData& data);
typedef bool (*CanHandleMessagePtr)(void* receiver, int messageID, MessageData& data);

class MessageForwarder
{
public:
    // Calls the class's handler for the ID, else its all-messages handler.
    void HandleMessage(void* receiver, int messageID, MessageData& data) const;
    bool HasMessageCallback(const MessageIdentifier& message) const;
    bool WillHandleMessage(void* receiver, const MessageIdentifier& message) const;
    void RegisterMessageCallback(int messageID, MessagePtr handler, int parameter);
    void RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle);
    // Takes every handler this class lacks from `base`, and its all-messages pair when this has none.
    void AddBaseMessages(const MessageForwarder& base);

    MessagePtr GetMessageCallback(int messageID) const;
    int GetParameter(int messageID) const;

private:
    std::vector<MessagePtr> m_SupportedMessages;
    std::vector<int> m_SupportedMessagesParameter;
    MessagePtr m_GeneralMessage = nullptr;
    CanHandleMessagePtr m_CanHandleGeneralMessage = nullptr;
};

typedef std::vector<MessageForwarder> MessageForwarders;

class MessageHandler
{
public:
    // Numbers the messages in name order (option-2 messages keep -1).
    void InitializeMessageIdentifiers();
    // Builds the dispatch bits from the forwarders, logging handlers whose parameter disagrees.
    void Initialize(const MessageForwarders& forwarders);

    bool HasMessageCallback(int classID, int messageID) const
    {
        const unsigned bit = unsigned(classID) + unsigned(m_ClassCount) * unsigned(messageID);
        return unsigned(classID) < unsigned(m_ClassCount) && unsigned(messageID) < unsigned(m_MessageCount) &&
               (m_SupportedMessages[bit >> 5] & (1u << (bit & 31))) != 0;
    }
    void HandleMessage(void* receiver, int classID, int messageID, MessageData& data) const
    {
        m_Forwarder[size_t(classID)].HandleMessage(receiver, messageID, data);
    }
    bool WillHandleMessage(void* receiver, int classID, int messageID) const;
    // Switches a class's handler of a message off or back on; a class without one stays off.
    void SetMessageEnabled(int classID, int messageID, bool enabled);

    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    const MessageIdentifier* MessageIDToMessageIdentifier(int messageID) const;
    int MessageNameToID(std::string_view name) const;
    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }

private:
    std::vector<uint32_t> m_SupportedMessages;
    MessageForwarders m_Forwarder;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_MessageIDToIdentifier; // in name order: an ID is its index
};

namespace Korvo
{
// Delivers to one object when its class handles the message; otherwise nothing.
void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data);
}
