#include "SerializeTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

using namespace serializetest;

namespace
{
// A named object with strong and plain references.
class SerializeTestObject : public NamedObject
{
    KORVO_DECLARE_OBJECT(SerializeTestObject, NamedObject, 300)
    KORVO_DECLARE_SERIALIZE
public:
    SerializeTestObject(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Strong, "m_Strong", kStrongReferenceMetaFlag);
        transfer.Transfer(m_Weak, "m_Weak");
        if (!(transfer.GetFlags() & kCopyObjectTransfer))
            transfer.Transfer(m_Link, "m_Link");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override { m_AwakeMode = int(mode); }

    int m_Value = 0;
    std::vector<PPtr<Object>> m_Strong;
    PPtr<Object> m_Weak;
    int m_Link = 0;
    int m_AwakeMode = -1;
};

class OtherTestObject : public NamedObject
{
    KORVO_DECLARE_OBJECT(OtherTestObject, NamedObject, 301)
    KORVO_DECLARE_SERIALIZE
public:
    OtherTestObject(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

KORVO_IMPLEMENT_CLASS(SerializeTestObject, false)
KORVO_IMPLEMENT_SERIALIZE(SerializeTestObject)
KORVO_IMPLEMENT_CLASS(OtherTestObject, false)
KORVO_IMPLEMENT_SERIALIZE(OtherTestObject)

class ObjectEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_SerializeTestObject();
        RegisterClass_OtherTestObject();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
    }
    void TearDown() override { Object::CleanupAllClasses(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new ObjectEnvironment());

SerializeTestObject* Make(const char* name, int value)
{
    SerializeTestObject* object = ProduceObject<SerializeTestObject>();
    object->SetName(name);
    object->m_Value = value;
    return object;
}

// Remaps every ID through a fixed offset and records what it was handed.
class OffsetFunctor : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override
    {
        seen.push_back({instanceID, flags});
        return instanceID + 1000;
    }
    std::vector<std::pair<int, TransferMetaFlags>> seen;
};
}

TEST(TransferUtility, VectorRoundTripCopyAndMismatch)
{
    SerializeTestObject* a = Make("alpha", 11);
    SerializeTestObject* b = Make("beta", 22);
    a->m_Weak = PPtr<Object>::FromInstanceID(b->GetInstanceID());
    a->m_Link = 5;

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*a, &bytes));
    SerializeTestObject* c = Make("", 0);
    ASSERT_TRUE(ReadObjectFromVector(c, bytes));
    EXPECT_STREQ("alpha", c->GetName());
    EXPECT_EQ(11, c->m_Value);
    EXPECT_EQ(b->GetInstanceID(), c->m_Weak.GetInstanceID());
    EXPECT_EQ(5, c->m_Link);

    // Without the serialized-file flag a reference stores the instance ID and a zero path ID.
    const size_t refAt = 4 + 8 + 4 + 4; // name "alpha" padded, value, empty strong list
    int32_t fileID;
    int64_t pathID;
    memcpy(&fileID, bytes.data() + refAt, 4);
    memcpy(&pathID, bytes.data() + refAt + 4, 8);
    EXPECT_EQ(b->GetInstanceID(), fileID);
    EXPECT_EQ(0, pathID);

    // A copy leaves out what the class skips for copies, and awakens the destination.
    SerializeTestObject* d = Make("delta", 0);
    d->m_Link = 99;
    CopySerialized(*a, *d);
    EXPECT_STREQ("alpha", d->GetName());
    EXPECT_EQ(11, d->m_Value);
    EXPECT_EQ(99, d->m_Link);
    EXPECT_EQ(4, d->m_AwakeMode);

    LogRecorder log;
    OtherTestObject* other = ProduceObject<OtherTestObject>();
    other->SetName("other");
    CopySerialized(*a, *other);
    EXPECT_STREQ("other", other->GetName());
    EXPECT_EQ(1u, log.Count("Source and Destination Types do not match"));

    // Too few bytes: the read fails with the message, the object keeps what was read.
    dynamic_array<uint8_t> cut;
    cut.assign(bytes.begin(), bytes.begin() + 12);
    SerializeTestObject* e = Make("", 0);
    EXPECT_FALSE(ReadObjectFromVector(e, cut));
    EXPECT_STREQ("alpha", e->GetName());
    EXPECT_EQ(1u, log.Count("Error while reading serialized data."));

    for (Object* o : std::initializer_list<Object*>{a, b, c, d, e, other})
        DestroySingleObject(o);
}

TEST(TransferUtility, TypeTreesOfObjectsAndAttributePaths)
{
    SerializeTestObject* a = Make("alpha", 1);
    TypeTree tree;
    GenerateTypeTree(*a, &tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("SerializeTestObject", root.Type().c_str());
    TypeTreeIterator weak = FindAttributeInTypeTreeNoArrays(root, "m_Weak");
    ASSERT_FALSE(weak.IsNull());
    EXPECT_STREQ("PPtr<Object>", weak.Type().c_str());
    EXPECT_EQ(12, weak.GetNode().m_ByteSize);
    EXPECT_EQ(uint32_t(reinterpret_cast<char*>(&a->m_Weak) - reinterpret_cast<char*>(a)), weak.ByteOffset());
    TypeTreeIterator fileID = FindAttributeInTypeTreeNoArrays(root, "m_Weak.m_FileID");
    ASSERT_FALSE(fileID.IsNull());
    EXPECT_EQ(1u, fileID.GetNode().m_MetaFlag);
    EXPECT_STREQ("SInt64", fileID.Next().Type().c_str());
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(root, "m_We").IsNull());
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(root, "m_Weak.m_File").IsNull());
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(root, "m_Strong.Array.data").IsNull() == false);
    EXPECT_EQ(kStrongReferenceMetaFlag | 1u,
              FindAttributeInTypeTreeNoArrays(root, "m_Strong.Array.data.m_PathID").GetNode().m_MetaFlag);

    // The copy flag reaches the class: its copy tree lacks m_Link.
    GenerateTypeTree(*a, &tree, kCopyObjectTransfer);
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Link").IsNull());

    // Streaming the whole object through the tolerant reader against its own tree.
    InitializeStdConverters();
    a->m_Value = 31;
    GenerateTypeTree(*a, &tree);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*a, &bytes));
    SerializeTestObject* b = Make("", 0);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    b->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(31, b->m_Value);
    EXPECT_STREQ("alpha", b->GetName());
    CleanupStdConverters();
    DestroySingleObject(a);
    DestroySingleObject(b);
}

TEST(TransferUtility, RemappingAndCollectingReferences)
{
    SerializeTestObject* a = Make("a", 0);
    SerializeTestObject* b = Make("b", 0);
    SerializeTestObject* c = Make("c", 0);
    SerializeTestObject* weakOnly = Make("w", 0);
    a->m_Strong = {PPtr<Object>::FromInstanceID(b->GetInstanceID())};
    b->m_Strong = {PPtr<Object>::FromInstanceID(c->GetInstanceID()), PPtr<Object>::FromInstanceID(123456)};
    c->m_Strong = {PPtr<Object>::FromInstanceID(a->GetInstanceID())}; // a cycle
    a->m_Weak = PPtr<Object>::FromInstanceID(weakOnly->GetInstanceID());

    std::set<int> ids;
    CollectPPtrs(*a, &ids);
    EXPECT_EQ((std::set<int>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}), ids);

    for (bool writeBack : {false, true})
    {
        OffsetFunctor functor;
        RemapPPtrTransfer remap(0, writeBack);
        remap.SetGenerateIDFunctor(&functor);
        const int strong = a->m_Strong[0].GetInstanceID();
        const int weak = a->m_Weak.GetInstanceID();
        a->VirtualRedirectTransfer(remap);
        ASSERT_EQ(2u, functor.seen.size());
        EXPECT_EQ(strong, functor.seen[0].first);
        EXPECT_EQ(TransferMetaFlags(kStrongReferenceMetaFlag), functor.seen[0].second);
        EXPECT_EQ(weak, functor.seen[1].first);
        EXPECT_EQ(0u, functor.seen[1].second);
        EXPECT_EQ(writeBack ? strong + 1000 : strong, a->m_Strong[0].GetInstanceID());
        EXPECT_EQ(writeBack ? weak + 1000 : weak, a->m_Weak.GetInstanceID());
    }
    for (Object* o : std::initializer_list<Object*>{a, b, c, weakOnly})
        DestroySingleObject(o);
}

TEST(TransferUtility, ReferencesInSerializedFilesAndTheSwappedWriterSlot)
{
    // File-local identifiers: file 1, a path ID that needs all 64 bits.
    SerializedObjectIdentifierHooks hooks;
    hooks.instanceIDToLocal = [](int instanceID, LocalSerializedObjectIdentifier& out) {
        out.localSerializedFileIndex = 1;
        out.localIdentifierInFile = int64_t(instanceID) << 33;
    };
    hooks.localToInstanceID = [](const LocalSerializedObjectIdentifier& in, int& out) {
        out = in.localSerializedFileIndex == 1 ? int(in.localIdentifierInFile >> 33) : 0;
    };
    SetSerializedObjectIdentifierHooks(hooks);

    SerializeTestObject* a = Make("", 0);
    SerializeTestObject* b = Make("", 0);
    a->m_Weak = PPtr<Object>::FromInstanceID(b->GetInstanceID());
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*a, &bytes, kSerializedFileTransfer));
    const size_t refAt = 4 + 4 + 4; // empty name, value, empty strong list
    int32_t fileID;
    int64_t pathID;
    memcpy(&fileID, bytes.data() + refAt, 4);
    memcpy(&pathID, bytes.data() + refAt + 4, 8);
    EXPECT_EQ(1, fileID);
    EXPECT_EQ(int64_t(b->GetInstanceID()) << 33, pathID);
    EXPECT_EQ(refAt + 12 + 4, bytes.size());

    SerializeTestObject* c = Make("", 0);
    ASSERT_TRUE(ReadObjectFromVector(c, bytes, kSerializedFileTransfer));
    EXPECT_EQ(b->GetInstanceID(), c->m_Weak.GetInstanceID());

    // The tolerant reader maps them the same way.
    InitializeStdConverters();
    TypeTree tree;
    GenerateTypeTree(*a, &tree);
    SerializeTestObject* d = Make("", 0);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kSerializedFileTransfer).InitRead(cacher, 0, bytes.size());
    d->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_EQ(b->GetInstanceID(), d->m_Weak.GetInstanceID());
    CleanupStdConverters();
    SetSerializedObjectIdentifierHooks(SerializedObjectIdentifierHooks());

    // No class implements the byte-swapping writer: dispatching to it writes nothing.
    dynamic_array<uint8_t> none;
    MemoryCacheWriter writerCacher(none);
    StreamedBinaryWrite<true> swapped;
    swapped.Init(0, BuildTargetSelection()).InitWrite(writerCacher);
    a->VirtualRedirectTransfer(swapped);
    EXPECT_EQ(0u, swapped.GetCachedWriter().GetPosition());
    swapped.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(0u, none.size());

    for (Object* o : std::initializer_list<Object*>{a, b, c, d})
        DestroySingleObject(o);
}

TEST(TransferUtility, ReadStringStopsAtZeroOrEnd)
{
    const uint8_t bytes[] = {'a', 'b', 0, 'c'};
    const uint8_t* cursor = bytes;
    std::string text;
    EXPECT_TRUE(ReadString(text, cursor, bytes + 4));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(bytes + 3, cursor);
    cursor = bytes;
    EXPECT_FALSE(ReadString(text, cursor, bytes + 2));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(bytes + 2, cursor);
}
