// The native message queue: any thread queues, the frame delivers once after the renderers' update,
// by object path and method name, with the value converted to script objects.

#include "tests/PlatformDependent/CommonWebPlugin/WebScriptingTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace WebScriptingTests
{
using ObjectApiTests::Calls;
using ScriptRuntime::Ref;
using ReravUveruv::GameObject;

class WebScriptingTest : public WebScriptingWorld
{
};

VariantValue IntValue(int v)
{
    VariantValue value;
    value.type = VariantValue::kInt;
    value.intValue = v;
    return value;
}

TEST_F(WebScriptingTest, TheFrameDeliversByPathInArrivalOrderAfterTheRenderersUpdate)
{
    Ref<GameObject> parent = MakeReceiver("Parent");
    MakeReceiver("Child", parent);
    MakeReceiver("Target");
    KorvoSendMessage("Target", "OnNativeMessage", "one");
    KorvoSendMessage("Parent/Child", "OnNativeMessage", "two");
    KorvoSendMessage("/Parent", "OnNativeMessage", nullptr);
    EXPECT_EQ(WebScripting::Get().GetQueuedCount(), 3u);
    EXPECT_TRUE(Calls().empty()) << "sending only queues";

    loop->Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Target.OnNativeMessage \"one\"", "Child.OnNativeMessage \"two\"",
                                                 "Parent.OnNativeMessage \"\""}));
    EXPECT_EQ(WebScripting::Get().GetQueuedCount(), 0u);
    Calls().clear();
    loop->Frame();
    EXPECT_TRUE(Calls().empty()) << "each message is delivered once";
}

TEST_F(WebScriptingTest, MissingInactiveAndDeafObjectsAreReportedOnTheConsole)
{
    MakeReceiver("Sleeping", nullptr, false);
    Make("Deaf");
    ConsoleCapture console;
    KorvoSendMessage("Nobody", "OnNativeMessage", "x");
    KorvoSendMessage("", "OnNativeMessage", "x");
    KorvoSendMessage(nullptr, "OnNativeMessage", "x");
    KorvoSendMessage("Sleeping", "OnNativeMessage", "x");
    KorvoSendMessage("Deaf", "OnNativeMessage", "x");
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "SendMessage: object Nobody not found!\n",
                                   "SendMessage: object  not found!\n",
                                   "SendMessage: object  not found!\n",
                                   "SendMessage: object Sleeping not found!\n",
                                   "SendMessage: object Deaf does not have receiver for function OnNativeMessage!\n",
                               }));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(WebScriptingTest, ValuesArriveAsBoxedNumbersStringsAndArraysCutAtTheDepthLimit)
{
    MakeReceiver("Target");
    VariantValue floatValue;
    floatValue.type = VariantValue::kFloat;
    floatValue.floatValue = 1.5f;
    VariantValue text;
    text.type = VariantValue::kString;
    text.stringValue = "a\xFF" "b"; // not UTF-8
    VariantValue other;
    other.type = 9;
    VariantValue array;
    array.type = VariantValue::kArray;
    array.arrayValue = {IntValue(5), floatValue, text, other};

    // Eleven arrays, one inside the other, around an integer.
    VariantValue nested = IntValue(7);
    for (int i = 0; i < 11; ++i)
    {
        VariantValue outer;
        outer.type = VariantValue::kArray;
        outer.arrayValue.push_back(nested);
        nested = outer;
    }
    // Ten arrays: the integer is the eleventh level.
    VariantValue ten = IntValue(8);
    for (int i = 0; i < 10; ++i)
    {
        VariantValue outer;
        outer.type = VariantValue::kArray;
        outer.arrayValue.push_back(ten);
        ten = outer;
    }
    VariantValue nine = ten.arrayValue[0];
    const WebMessage messages[] = {
        {"Target", "OnNativeMessage", IntValue(-3)}, {"Target", "OnNativeMessage", array},
        {"Target", "OnNativeMessage", nested},        {"Target", "OnNativeMessage", ten},
        {"Target", "OnNativeMessage", nine},
    };
    WebScripting::Get().AddSendMessages(int(std::size(messages)), messages);
    WebScripting::Get().ProcessSendMessages();

    auto brackets = [](int depth, const std::string& inner) {
        return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
    };
    ASSERT_EQ(Calls().size(), 5u);
    EXPECT_EQ(Calls()[0], "Target.OnNativeMessage int -3");
    EXPECT_EQ(Calls()[1], "Target.OnNativeMessage [int 5, float 1.5, \"a\xEF\xBF\xBD" "b\", null]");
    EXPECT_EQ(Calls()[2], "Target.OnNativeMessage " + brackets(10, "null")) << "the eleventh array is null";
    EXPECT_EQ(Calls()[3], "Target.OnNativeMessage " + brackets(10, "null")) << "the eleventh level is null";
    EXPECT_EQ(Calls()[4], "Target.OnNativeMessage " + brackets(9, "int 8"));
}

TEST_F(WebScriptingTest, NamesAndTextsFromNativeCodeAreConvertedSafely)
{
    MakeReceiver("Target");
    ConsoleCapture console;
    KorvoSendMessage("Tar\xC0\x80get", "OnNative\xFFMessage", "caf\xC3\xA9 \xE2\x82");
    KorvoSendMessage("Target", "OnNativeMessage", "caf\xC3\xA9 \xE2\x82");
    WebScripting::Get().ProcessSendMessages();
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines()[0], "SendMessage: object Tar\xEF\xBF\xBD\xEF\xBF\xBDget not found!\n");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Target.OnNativeMessage \"caf\xC3\xA9 \xEF\xBF\xBD\""}));
}

TEST_F(WebScriptingTest, AMessageSentWhileDeliveringArrivesInTheSamePass)
{
    MakeReceiver("Target");
    MakeReceiver("Sender");
    KorvoSendMessage("Sender", "SendFromInside", "");
    KorvoSendMessage("Target", "OnNativeMessage", "queued before");
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Sender.SendFromInside", "Target.OnNativeMessage \"queued before\"",
                                                 "Target.OnNativeMessage \"sent while delivering\""}));
    EXPECT_EQ(WebScripting::Get().GetQueuedCount(), 0u);
}

// The queue is not locked while scripts run: a receiver that waits for a thread which sends does not
// deadlock, and that thread's message arrives in the same pass.
TEST_F(WebScriptingTest, AReceiverMayWaitForAThreadThatSends)
{
    MakeReceiver("Target");
    MakeReceiver("Waiter");
    KorvoSendMessage("Waiter", "WaitForProducer", "");
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Waiter.WaitForProducer", "Target.OnNativeMessage \"from the producer\""}));
}

TEST_F(WebScriptingTest, SeveralThreadsQueueAtOnceAndEachThreadsOrderIsKept)
{
    MakeReceiver("Target");
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                KorvoSendMessage("Target", "OnNativeMessage", (std::to_string(t) + ":" + std::to_string(i)).c_str());
        });
    // The main thread delivers while they send.
    for (int pass = 0; pass < 20; ++pass)
        WebScripting::Get().ProcessSendMessages();
    for (std::thread& producer : producers)
        producer.join();
    WebScripting::Get().ProcessSendMessages();

    ASSERT_EQ(Calls().size(), size_t(kThreads * kPerThread));
    int next[kThreads] = {};
    const std::string prefix = "Target.OnNativeMessage \"";
    for (const std::string& call : Calls())
    {
        ASSERT_EQ(call.rfind(prefix, 0), 0u) << call;
        const std::string body = call.substr(prefix.size(), call.size() - prefix.size() - 1);
        const int thread = std::stoi(body.substr(0, body.find(':')));
        const int index = std::stoi(body.substr(body.find(':') + 1));
        EXPECT_EQ(index, next[thread]++) << call;
    }
}
}
