// Game objects and the tag manager through the engine's streamed transferers.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

using Korvo::GameObject;

TEST(SerializeRoundTrip, GameObjectKeepsItsComponentsAndSettings)
{
    GameObject* source = MakeGameObject("saved");
    MeshFilter* filter = ProduceObject<MeshFilter>();
    source->AddComponentInternal(filter);
    source->SetLayer(9);
    source->SetTag(5);
    source->Activate();

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, &bytes));
    GameObject* copy = ProduceObject<GameObject>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_STREQ("saved", copy->GetName());
    EXPECT_EQ(9, copy->GetLayer());
    EXPECT_EQ(5u, copy->GetTag());
    EXPECT_TRUE(copy->IsSelfActive());
    ASSERT_EQ(2, copy->GetComponentCount());
    EXPECT_EQ(source->GetComponentPtrAtIndex(0), copy->GetComponentPtrAtIndex(0));
    EXPECT_EQ(filter, copy->GetComponentPtrAtIndex(1));
    EXPECT_EQ(33, copy->GetComponentClassIDAtIndex(1));

    // The component's link resolves through the instance ID it stores.
    MeshFilter* filterCopy = ProduceObject<MeshFilter>();
    dynamic_array<uint8_t> componentBytes;
    ASSERT_TRUE(WriteObjectToVector(*filter, &componentBytes));
    ASSERT_TRUE(ReadObjectFromVector(filterCopy, componentBytes));
    EXPECT_EQ(source, filterCopy->GetGameObjectPtr());
    filterCopy->m_GameObject = nullptr;
    DestroySingleObject(filterCopy);

    // Truncated bytes fail with the reader's message instead of handing out garbage.
    bytes.resize_uninitialized(bytes.size() / 2);
    GameObject* broken = ProduceObject<GameObject>();
    {
        LogCapture log;
        EXPECT_FALSE(ReadObjectFromVector(broken, bytes));
        EXPECT_FALSE(log.Entries().empty());
    }
    DestroySingleObject(broken);
    DestroySingleObject(copy);
    DestroyGameObjectForTest(source);
}

TEST(SerializeRoundTrip, TagManagerKeepsUserTagsLayersAndSortingLayers)
{
    TagManager* source = ProduceObject<TagManager>();
    source->Reset();
    source->RegisterTag(20000, "Enemy");
    source->RegisterTag(20001, "Boss");
    source->RegisterLayer(8, "Enemies");
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, &bytes));

    TagManager* copy = ProduceObject<TagManager>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_EQ(20000u, copy->StringToTag("Enemy"));
    EXPECT_EQ(20001u, copy->StringToTag("Boss"));
    EXPECT_EQ(6u, copy->StringToTag("Player"));
    EXPECT_EQ(8, copy->StringToLayer("Enemies"));
    EXPECT_EQ("Default", copy->LayerToString(0));
    ASSERT_EQ(1u, copy->GetSortingLayers().size());
    EXPECT_EQ("Default", copy->GetSortingLayers()[0].name);
    EXPECT_STREQ("TagManager", copy->GetName());
    DestroySingleObject(copy);
    DestroySingleObject(source);
}
