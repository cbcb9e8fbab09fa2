#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifierLists.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>

// [SECTION] Registered messages

namespace
{
MessageIdentifier::RegisteredMessages* s_RegisteredMessages = nullptr;

void MessagesStaticInitialize(void*)
{
    MessageIdentifier::StaticInitialize();
}
void MessagesStaticDestroy(void*)
{
    MessageIdentifier::StaticDestroy();
}
RegisterRuntimeInitializeAndCleanup s_MessagesRegistrar(MessagesStaticInitialize, MessagesStaticDestroy, 0);
}

void MessageIdentifier::StaticInitialize()
{
    if (s_RegisteredMessages != nullptr)
        return;
    s_RegisteredMessages = new RegisteredMessages();
    for (MessageIdentifier* message : kAllMessageIdentifiers)
        s_RegisteredMessages->push_back(message);
}

void MessageIdentifier::StaticDestroy()
{
    delete s_RegisteredMessages;
    s_RegisteredMessages = nullptr;
}

MessageIdentifier::RegisteredMessages& MessageIdentifier::GetRegisteredMessages()
{
    if (s_RegisteredMessages == nullptr)
        StaticInitialize();
    return *s_RegisteredMessages;
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool withOption2)
{
    SortedMessages sorted;
    for (MessageIdentifier* message : GetRegisteredMessages())
    {
        if (((message->options & kUseNotificationManager) != 0) != withOption2)
            continue;
        auto found = sorted.find(message->messageName);
        if (found == sorted.end())
        {
            sorted.insert(std::make_pair(std::string(message->messageName), *message));
            continue;
        }
        const MessageIdentifier& first = found->second;
        const bool sameTypeName =
            (first.scriptParameterName == nullptr && message->scriptParameterName == nullptr) ||
            (first.scriptParameterName != nullptr && message->scriptParameterName != nullptr &&
             std::strcmp(first.scriptParameterName, message->scriptParameterName) == 0);
        if (first.parameterClassID != message->parameterClassID || !sameTypeName)
            ErrorString(std::string("There are conflicting definitions of the message: ") + message->messageName +
                        ". The parameter of one message has to be the same across all definitions of that message.");
        if (first.options != message->options)
            ErrorString(std::string("There are conflicting options of the message: ") + message->messageName);
    }
    return sorted;
}

// [SECTION] MessageForwarder

void MessageForwarder::HandleMessage(void* receiver, int messageID, MessageData& data) const
{
    if (MessagePtr handler = GetMessageCallback(messageID))
        handler(receiver, messageID, data);
    else if (m_GeneralMessage != nullptr)
        m_GeneralMessage(receiver, messageID, data);
}

MessagePtr MessageForwarder::GetMessageCallback(int messageID) const
{
    return messageID >= 0 && size_t(messageID) < m_SupportedMessages.size() ? m_SupportedMessages[size_t(messageID)]
                                                                             : nullptr;
}

int MessageForwarder::GetParameter(int messageID) const
{
    return messageID >= 0 && size_t(messageID) < m_SupportedMessagesParameter.size()
               ? m_SupportedMessagesParameter[size_t(messageID)]
               : 0;
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (message.messageID < 0)
        return false;
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    return m_GeneralMessage != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0;
}

bool MessageForwarder::WillHandleMessage(void* receiver, const MessageIdentifier& message) const
{
    if (message.messageID < 0)
        return false;
    if (GetMessageCallback(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0)
    {
        if (m_CanHandleGeneralMessage == nullptr)
            return false;
        MessageData empty;
        return m_CanHandleGeneralMessage(receiver, message.messageID, empty);
    }
    return false;
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessagePtr handler, int parameter)
{
    if (messageID < 0)
        return;
    if (m_SupportedMessages.size() < size_t(messageID) + 1)
    {
        m_SupportedMessages.resize(size_t(messageID) + 1, nullptr);
        m_SupportedMessagesParameter.resize(size_t(messageID) + 1, 0);
    }
    m_SupportedMessages[size_t(messageID)] = handler;
    m_SupportedMessagesParameter[size_t(messageID)] = parameter;
}

void MessageForwarder::RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle)
{
    m_GeneralMessage = handler;
    m_CanHandleGeneralMessage = canHandle;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    const size_t size = std::max(m_SupportedMessages.size(), base.m_SupportedMessages.size());
    m_SupportedMessages.resize(size, nullptr);
    m_SupportedMessagesParameter.resize(size, 0);
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] == nullptr && base.m_SupportedMessages[i] != nullptr)
        {
            m_SupportedMessages[i] = base.m_SupportedMessages[i];
            m_SupportedMessagesParameter[i] = base.m_SupportedMessagesParameter[i];
        }
    }
    if (m_GeneralMessage == nullptr)
    {
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

// [SECTION] MessageHandler

void MessageHandler::InitializeMessageIdentifiers()
{
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
    m_MessageIDToIdentifier.clear();
    m_MessageIDToIdentifier.reserve(sorted.size());
    int id = 0;
    for (auto& entry : sorted)
    {
        MessageIdentifier copy = entry.second;
        copy.messageID = id;
        m_MessageIDToIdentifier.push_back(copy);
        ++id;
    }
    m_MessageCount = id;
    for (MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        const int found = MessageNameToID(message->messageName);
        if (found >= 0 && (message->options & MessageIdentifier::kUseNotificationManager) == 0)
            message->messageID = found;
    }
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = int(m_Forwarder.size());
    m_MessageCount = int(m_MessageIDToIdentifier.size());
    const size_t bits = size_t(m_ClassCount) * size_t(m_MessageCount);
    m_SupportedMessages.assign((bits + 31) / 32, 0);
    for (int c = 0; c < m_ClassCount; ++c)
    {
        const MessageForwarder& forwarder = m_Forwarder[size_t(c)];
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const MessageIdentifier& message = m_MessageIDToIdentifier[size_t(m)];
            if (!forwarder.HasMessageCallback(message))
                continue;
            const int registered = forwarder.GetParameter(m);
            if (forwarder.GetMessageCallback(m) != nullptr && registered != 0 &&
                registered != message.parameterClassID)
            {
                ErrorString(Format("The message: %s in the class with classID: %d uses a parameter type that is "
                                   "different from the message's parameter type: %d != %d.",
                                   message.messageName, c, registered, message.parameterClassID));
                continue;
            }
            const size_t bit = size_t(c) + size_t(m_ClassCount) * size_t(m);
            m_SupportedMessages[bit >> 5] |= 1u << (bit & 31);
        }
    }
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    if (unsigned(classID) >= unsigned(m_ClassCount) || unsigned(messageID) >= unsigned(m_MessageCount))
        return;
    const size_t bit = size_t(classID) + size_t(m_ClassCount) * size_t(messageID);
    const bool has = m_Forwarder[size_t(classID)].HasMessageCallback(m_MessageIDToIdentifier[size_t(messageID)]);
    if (enabled && has)
        m_SupportedMessages[bit >> 5] |= 1u << (bit & 31);
    else
        m_SupportedMessages[bit >> 5] &= ~(1u << (bit & 31));
}

bool MessageHandler::WillHandleMessage(void* receiver, int classID, int messageID) const
{
    if (!HasMessageCallback(classID, messageID))
        return false;
    return m_Forwarder[size_t(classID)].WillHandleMessage(receiver, m_MessageIDToIdentifier[size_t(messageID)]);
}

const MessageIdentifier* MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    return messageID >= 0 && size_t(messageID) < m_MessageIDToIdentifier.size()
               ? &m_MessageIDToIdentifier[size_t(messageID)]
               : nullptr;
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    const MessageIdentifier* message = MessageIDToMessageIdentifier(messageID);
    return message != nullptr ? message->messageName : "";
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    const MessageIdentifier* message = MessageIDToMessageIdentifier(messageID);
    return message != nullptr ? message->parameterClassID : 0;
}

int MessageHandler::MessageNameToID(std::string_view name) const
{
    // The identifiers are in byte order of their names, as the views compare them.
    const auto found = std::lower_bound(
        m_MessageIDToIdentifier.begin(), m_MessageIDToIdentifier.end(), name,
        [](const MessageIdentifier& message, std::string_view key) { return key.compare(message.messageName) > 0; });
    return found != m_MessageIDToIdentifier.end() && name == found->messageName
               ? int(found - m_MessageIDToIdentifier.begin())
               : -1;
}

// [SECTION] The game object's dispatch table

namespace Korvo
{
MessageHandler* GameObject::s_MessageHandler = nullptr;
MessageForwarders* s_RegisteredMessageForwarders = nullptr;

namespace
{
int s_HighestComponentClassID = -1;

int HighestComponentClassID()
{
    if (s_HighestComponentClassID < 0)
    {
        dynamic_array<ClassIDType> components;
        Object::FindAllDerivedClasses(Component::GetClassIDStatic(), components, false);
        s_HighestComponentClassID = components.empty() ? Component::GetClassIDStatic() : components.back();
    }
    return s_HighestComponentClassID;
}

MessageForwarder& ForwarderFor(int classID)
{
    if (s_RegisteredMessageForwarders == nullptr)
        s_RegisteredMessageForwarders = new MessageForwarders();
    const size_t needed = size_t(std::max(HighestComponentClassID(), classID)) + 1;
    if (s_RegisteredMessageForwarders->size() < needed)
        s_RegisteredMessageForwarders->resize(needed);
    return (*s_RegisteredMessageForwarders)[size_t(classID)];
}
}

void GameObject::InitializeMessageIdentifiers()
{
    delete s_MessageHandler;
    s_MessageHandler = new MessageHandler();
    delete s_RegisteredMessageForwarders;
    s_RegisteredMessageForwarders = new MessageForwarders();
    s_HighestComponentClassID = -1;
    s_MessageHandler->InitializeMessageIdentifiers();
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message, MessagePtr handler,
                                        int parameter)
{
    if (classID < 0)
        return;
    ForwarderFor(classID).RegisterMessageCallback(message.messageID, handler, parameter);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessagePtr handler, CanHandleMessagePtr canHandle)
{
    if (classID < 0)
        return;
    ForwarderFor(classID).RegisterAllMessagesCallback(handler, canHandle);
}

void GameObject::InitializeMessageHandlers()
{
    if (s_MessageHandler == nullptr)
        InitializeMessageIdentifiers();
    if (s_RegisteredMessageForwarders == nullptr)
        s_RegisteredMessageForwarders = new MessageForwarders();
    MessageForwarders& forwarders = *s_RegisteredMessageForwarders;

    dynamic_array<ClassIDType> all;
    Object::FindAllDerivedClasses(Object::GetClassIDStatic(), all, false);
    const int largest = all.empty() ? 0 : all.back();
    forwarders.resize(size_t(largest) + 1);
    for (ClassIDType id : all)
        for (ClassIDType base = Object::GetSuperClassID(id); base != 0; base = Object::GetSuperClassID(base))
            forwarders[size_t(id)].AddBaseMessages(forwarders[size_t(base)]);

    s_MessageHandler->Initialize(forwarders);
    forwarders.clear();
}

MessageHandler& GameObject::GetMessageHandler()
{
    if (s_MessageHandler == nullptr)
        s_MessageHandler = new MessageHandler();
    return *s_MessageHandler;
}

void GameObject::CleanupMessageHandlers()
{
    delete s_MessageHandler;
    s_MessageHandler = nullptr;
    delete s_RegisteredMessageForwarders;
    s_RegisteredMessageForwarders = nullptr;
}

void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GameObject::GetMessageHandler();
    const int classID = receiver.GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(&receiver, classID, message.messageID, data);
}
}
