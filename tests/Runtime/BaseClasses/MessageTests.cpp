#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifierLists.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

using Korvo::GameObject;

namespace
{
const MessageHandler& Handler()
{
    return GameObject::GetMessageHandler();
}

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEvents().clear(); }
};
}

TEST(MessageNumbering, SeventyMessagesNumberedInByteOrderOfTheirNames)
{
    const std::list<MessageIdentifier*>& registered = MessageIdentifier::GetRegisteredMessages();
    ASSERT_EQ(71u, registered.size());
    EXPECT_STREQ("OnTriggerEnter", registered.front()->messageName);
    EXPECT_STREQ("OnUpdateCollider2D", registered.back()->messageName);

    EXPECT_EQ(70, Handler().GetMessageCount());
    EXPECT_EQ(-1, kDestroyedComponentNotification.messageID);
    struct Case
    {
        const MessageIdentifier& message;
        int id;
    } cases[] = {{kForceRecreateCollider, 0}, {kAnimatorIK, 1}, {kAnimatorMove, 2}, {kAnimatorMoveBuiltin, 3},
                 {kOnWillRenderObject, 69}};
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.message.messageID) << c.message.messageName;

    std::vector<std::string> names;
    for (int id = 0; id < 70; ++id)
    {
        names.push_back(Handler().MessageIDToName(id));
        const MessageIdentifier* copy = Handler().MessageIDToMessageIdentifier(id);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(id, copy->messageID);
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (MessageIdentifier* message : registered)
    {
        if (message != &kDestroyedComponentNotification)
        {
            EXPECT_EQ(std::string(message->messageName), Handler().MessageIDToName(message->messageID));
        }
    }
    EXPECT_EQ(100001, Handler().MessageIDToParameter(kPlayerPause.messageID));
    // Names back to IDs: exact names only; the unnumbered notification has none.
    EXPECT_EQ(0, Handler().MessageNameToID(kForceRecreateCollider.messageName));
    EXPECT_EQ(69, Handler().MessageNameToID("OnWillRenderObject"));
    for (const char* unknown : {"OnWillRender", "OnWillRenderObjectX", "", "zzz"})
        EXPECT_EQ(-1, Handler().MessageNameToID(unknown)) << unknown;
    EXPECT_EQ(-1, Handler().MessageNameToID(kDestroyedComponentNotification.messageName));
    EXPECT_EQ(nullptr, Handler().MessageIDToMessageIdentifier(70));
}

TEST(MessageNumbering, ConflictingDefinitionsLogAndTheFirstStays)
{
    MessageIdentifier otherParameter("OnLayersChanged", 100000, nullptr, 0);
    MessageIdentifier otherTypeName("OnLayersChanged", 0, "NetworkPlayer", 0);
    MessageIdentifier otherOptions("OnLayersChanged", 0, nullptr, 1);
    std::list<MessageIdentifier*>& registered = MessageIdentifier::GetRegisteredMessages();
    registered.push_back(&otherParameter);
    registered.push_back(&otherTypeName);
    registered.push_back(&otherOptions);
    LogCapture log;
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
    registered.resize(71);

    const std::string conflict = "There are conflicting definitions of the message: OnLayersChanged. The parameter of "
                                 "one message has to be the same across all definitions of that message.";
    EXPECT_EQ((std::vector<std::string>{conflict, conflict, "There are conflicting options of the message: OnLayersChanged"}),
              log.Messages());
    EXPECT_EQ(70u, sorted.size());
    EXPECT_EQ(0, sorted.at("OnLayersChanged").parameterClassID);
    EXPECT_EQ(1u, MessageIdentifier::GetSortedMessages(true).size());
}

TEST(DispatchTable, ParameterMismatchIsLoggedExactlyAndLeavesTheBitClear)
{
    const std::string expected = "The message: OnDidRemoveComponent in the class with classID: 54 uses a parameter "
                                 "type that is different from the message's parameter type: 1 != 2.";
    EXPECT_NE(EnvironmentLog().end(), std::find(EnvironmentLog().begin(), EnvironmentLog().end(), expected));
    EXPECT_FALSE(Handler().HasMessageCallback(54, kDidRemoveComponent.messageID));
    EXPECT_TRUE(Handler().HasMessageCallback(54, kLayerChanged.messageID));
    EXPECT_TRUE(Handler().HasMessageCallback(33, kDidRemoveComponent.messageID));
    EXPECT_FALSE(Handler().HasMessageCallback(33, kDestroyedComponentNotification.messageID));
}

TEST(DispatchTable, ScriptComponentGetsEveryScriptMessageAndInheritsItsBase)
{
    for (int id = 0; id < Handler().GetMessageCount(); ++id)
    {
        const MessageIdentifier& m = *Handler().MessageIDToMessageIdentifier(id);
        const bool inherited = id == kTransformChanged.messageID || id == kBecameVisible.messageID;
        EXPECT_EQ((m.options & 1) != 0 || inherited, Handler().HasMessageCallback(114, id)) << m.messageName;
        // The abstract base has only its own two handlers.
        EXPECT_EQ(inherited, Handler().HasMessageCallback(8, id)) << m.messageName;
    }
    EXPECT_TRUE(Handler().HasMessageCallback(114, kEnterTrigger.messageID));
    EXPECT_FALSE(Handler().HasMessageCallback(114, kLayerChanged.messageID));
}

TEST_F(MessageTest, DeliveryUsesOwnHandlersBeforeBaseHandlersAndScriptsLast)
{
    GameObject* go = MakeGameObject("go");
    ViroZizuvadez* script = ProduceObject<ViroZizuvadez>();
    go->AddComponentInternal(script);
    TestEvents().clear();

    MessageData data = MessageData::Int(3);
    Korvo::SendMessageDirect(*script, kTransformChanged, data);
    Korvo::SendMessageDirect(*script, kBecameVisible, data);
    Korvo::SendMessageDirect(*script, kEnterTrigger, data);
    Korvo::SendMessageDirect(*script, kLayerChanged, data); // no bit: nothing
    Korvo::SendMessageDirect(*script, kDestroyedComponentNotification, data);
    EXPECT_EQ((std::vector<std::string>{"go/ViroZizuvadez:base:OnTransformChanged",
                                        "go/ViroZizuvadez:own:OnBecameVisible",
                                        "go/ViroZizuvadez:script:OnTriggerEnter"}),
              TestEvents());

    EXPECT_TRUE(go->WillHandleMessage(kEnterTrigger));
    script->m_AcceptsMessages = false;
    EXPECT_FALSE(go->WillHandleMessage(kEnterTrigger));
    EXPECT_TRUE(go->WillHandleMessage(kBecameVisible)); // own handler: no script test
    EXPECT_FALSE(go->WillHandleMessage(kLayerChanged));
    DestroyGameObjectForTest(go);
}

TEST_F(MessageTest, SendMessageAnyRereadsTheListAfterEachDelivery)
{
    GameObject* go = MakeGameObject("go");
    MeshFilter* a = ProduceObject<MeshFilter>();
    MeshFilter* b = ProduceObject<MeshFilter>();
    go->AddComponentInternal(a);
    go->AddComponentInternal(b);
    TestEvents().clear();

    MessageData empty;
    go->SendMessageAny(kPlayerQuit, empty); // a removes itself; b moves to a's index and is not reached
    EXPECT_EQ((std::vector<std::string>{"go/MeshFilter:own:OnApplicationQuit", "go/MeshFilter:own:OnDidRemoveComponent"}),
              TestEvents());
    EXPECT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(b, go->GetComponentPtrAtIndex(1));
    EXPECT_EQ(nullptr, a->GetGameObjectPtr());
    DestroySingleObject(a);
    DestroyGameObjectForTest(go);
}
