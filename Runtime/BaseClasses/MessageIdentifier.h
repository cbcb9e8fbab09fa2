#pragma once
// Named messages between the components of a game object. Each message is one static identifier;
// engine initialisation numbers them densely by name.

#include <cstdint>

class ScriptingObject;

// Parameter codes from 100000 up carry values, not engine objects.
enum MessageParameterCode
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterCollision2D = 100007,
};

struct MessageIdentifier
{
    enum Options
    {
        kSendToScripts = 1,        // also delivered to a class's all-messages handler (scripts)
        kDontSendToScripts = 0,
        kUseNotificationManager = 2, // not numbered and not in the dispatch table
        kScriptsOnlyWhenEnabled = 4, // scripts receive it only while enabled
    };

    const char* messageName;
    const char* scriptParameterName;
    int messageID;
    int parameterClassID;
    int options;

    constexpr MessageIdentifier(const char* name, int parameter, const char* parameterName, int opts)
        : messageName(name), scriptParameterName(parameterName), messageID(-1), parameterClassID(parameter),
          options(opts)
    {
    }

    // A std::list of every message object and a std::map of messages by name (byte order),
    // defined in MessageIdentifierLists.h for the few files that walk them.
    struct RegisteredMessages;
    struct SortedMessages;

    // Every message object, in registration order.
    static RegisteredMessages& GetRegisteredMessages();
    // The registered messages whose option bit 2 equals `withOption2`, by name; a name defined twice
    // with a different parameter or options logs the conflict and keeps the first definition.
    static SortedMessages GetSortedMessages(bool withOption2);

    static void StaticInitialize();
    static void StaticDestroy();
};

// The argument of one delivery. The data word holds an integer, a boolean, a float's bits or an
// object pointer, so it is pointer-sized.
struct MessageData
{
    int type = 0;
    intptr_t data = 0;
    ScriptingObject* scriptingObjectData = nullptr;

    MessageData() = default;
    template <class T>
    static MessageData FromObject(T* object, int type)
    {
        MessageData d;
        d.type = type;
        d.data = reinterpret_cast<intptr_t>(object);
        return d;
    }
    static MessageData Int(int value)
    {
        MessageData d;
        d.type = kMessageParameterInt;
        d.data = value;
        return d;
    }
    template <class T>
    T* GetObject() const { return reinterpret_cast<T*>(data); }
};
