#pragma once
// The queue through which native code (the shell, native plug-ins, platform SDK glue) sends messages
// to scripts by object and method name. KorvoSendMessage may be called on any thread at any time: it
// only queues. The frame delivers the queue once, on the main thread, after the renderers' update
// (ProcessSendMessages).
//
// Names and texts are bytes from native code: each is taken as UTF-8 and converted without trust
// (ill-formed sequences become U+FFFD). Nested values are cut at the depth limit when queued, so a
// deep value costs no deep recursion later.

#include <mutex>
#include <string>
#include <vector>

struct VariantValue
{
    enum Type
    {
        kNull = 0,
        kInt = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };
    // Any other type arrives as null.
    int type = kNull;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    std::vector<VariantValue> arrayValue;
};

struct WebMessage
{
    std::string objectName;
    std::string methodName;
    VariantValue value;
};

class WebScripting
{
public:
    // Values nested deeper than this many levels (the message's own value is level 1) arrive as null.
    static constexpr int kMaxVariantDepth = 10;

    // The one queue, made on first use and never freed.
    static WebScripting& Get();

    // Appends copies of the messages, in order (any thread).
    void AddSendMessages(int count, const WebMessage* messages);
    // Main thread, once per frame. Takes the queue out under the lock and delivers it without the
    // lock, so a receiver may wait for a thread that sends; whatever is queued meanwhile (from a
    // receiver or another thread) is delivered in the same pass, in arrival order.
    void ProcessSendMessages();

    size_t GetQueuedCount();
    // Tests: drops what is queued.
    void ClearForTests();

private:
    WebScripting() = default;
    std::mutex m_Mutex;
    std::vector<WebMessage> m_Messages;
};

// The message arrives as a string value (integer -1, float -1).
extern "C" void KorvoSendMessage(const char* objectName, const char* methodName, const char* message);

// Text from native code as well-formed UTF-8; null gives the empty text.
std::string SanitizeNativeText(const char* text);
std::string SanitizeNativeText(const char* text, size_t length);
