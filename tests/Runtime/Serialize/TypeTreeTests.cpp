#include "TypeTreeTestSupport.h"

#include <gtest/gtest.h>

using namespace serializetest;

namespace
{
struct Child
{
    int a = 0;
    std::vector<int> list;
    static const char* GetTypeString() { return "Child"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(list, "list");
    }
};

struct Parent
{
    Child first;
    float second = 0;
    std::string name;
    static const char* GetTypeString() { return "Parent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.Transfer(name, "name");
    }
};

bool ReadBlob(TypeTree& tree, const std::vector<uint8_t>& bytes, bool swap = false)
{
    const uint8_t* cursor = bytes.data();
    return tree.BlobRead(cursor, bytes.data() + bytes.size(), swap);
}

uint32_t CommonOffsetOf(const char* text)
{
    return uint32_t(FindCommonString(text) - GetCommonStringBufferBegin()) | kCommonStringOffsetBit;
}
}

TEST(TypeTree, FreshTreeAndNavigation)
{
    TypeTree fresh;
    ASSERT_EQ(1u, fresh.GetNodeCount());
    const TypeTreeNode& root = fresh.GetNode(0);
    EXPECT_EQ(1, root.m_Version);
    EXPECT_EQ(0, root.m_Level);
    EXPECT_EQ(0, root.m_TypeFlags);
    EXPECT_EQ(0u, root.m_TypeStrOffset | root.m_NameStrOffset | root.m_MetaFlag);
    EXPECT_EQ(-1, root.m_ByteSize);
    EXPECT_EQ(-1, root.m_Index);
    EXPECT_TRUE(fresh.Root().Children().IsNull());
    EXPECT_TRUE(fresh.Root().Father().IsNull());
    EXPECT_TRUE(fresh.Root().Next().IsNull());
    EXPECT_EQ(1043, GetCommonStringBufferEnd() - GetCommonStringBufferBegin());

    Parent parent;
    TypeTree tree;
    GenerateTree(parent, tree);
    TypeTreeIterator first = tree.Root().Children();
    EXPECT_STREQ("first", first.Name());
    TypeTreeIterator name = first.Next().Next();
    EXPECT_STREQ("name", name.Name());
    EXPECT_TRUE(name.Next().IsNull());
    EXPECT_EQ(name, first.Last());
    EXPECT_EQ(tree.Root(), name.Father());
    TypeTreeIterator list = FindNode(tree, "first.list");
    EXPECT_EQ(first, list.Father());
    EXPECT_TRUE(list.Next().IsNull()); // the next node is shallower
    EXPECT_STREQ("Array", list.Children().Name());
}

TEST(TypeTree, StringPlacementAndByteOffsets)
{
    TypeTree tree;
    EXPECT_EQ(222u | kCommonStringOffsetBit, tree.CreateString("int"));
    EXPECT_EQ(49u | kCommonStringOffsetBit, tree.CreateString("Array"));
    EXPECT_EQ(1015u | kCommonStringOffsetBit, tree.CreateString("m_ScriptingClassIdentifier"));
    EXPECT_EQ(0u, tree.CreateString("m_Field"));
    EXPECT_EQ(0u, tree.CreateString("m_Field"));
    EXPECT_EQ(8u, tree.GetStringBuffer().size());
    EXPECT_EQ(8u, tree.CreateString("x"));

    // Common names are one pointer each, own names compare by text.
    TypeTreeIterator child = tree.AddChild(tree.Root());
    tree.AssignTypeString(child, "int");
    tree.AssignNameString(child, "m_Field");
    EXPECT_TRUE(child.Type() == "int");
    EXPECT_TRUE(child.Type() == FindCommonString("int"));
    EXPECT_FALSE(child.Type() == FindCommonString("unsigned int") + 9); // same text, another common pointer
    EXPECT_STREQ("m_Field", child.Name());

    for (int i = 0; i < 5; ++i)
        tree.AddChild(tree.Root());
    TypeTreeIterator sixth(&tree, 5);
    EXPECT_EQ(kUnknownByteOffset, sixth.ByteOffset());
    tree.AssignByteOffset(sixth, 12);
    ASSERT_EQ(6u, tree.GetByteOffsets().size());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kUnknownByteOffset, tree.GetByteOffsets()[i]);
    EXPECT_EQ(12u, sixth.ByteOffset());

    EXPECT_EQ(1u, FindTypeTreeSeperator("a.b"));
    EXPECT_EQ(3u, FindTypeTreeSeperator("abc"));
    EXPECT_EQ(0u, FindTypeTreeSeperator(""));
}

TEST(TypeTree, BlobFormReadsBothByteOrdersAndChecksOnlyItsSizes)
{
    Parent parent;
    TypeTree source;
    GenerateTree(parent, source);
    for (bool swap : {false, true})
    {
        std::vector<uint8_t> blob = WriteBlob(source, swap);
        blob.push_back(0xEE); // bytes after the blob are left alone
        TypeTree read;
        const uint8_t* cursor = blob.data();
        ASSERT_TRUE(read.BlobRead(cursor, blob.data() + blob.size(), swap));
        EXPECT_EQ(blob.data() + blob.size() - 1, cursor);
        EXPECT_TRUE(IsStreamedBinaryCompatible(source.Root(), read.Root()));
        EXPECT_EQ(source.GetNodeCount(), read.GetNodeCount());
        EXPECT_TRUE(read.GetByteOffsets().empty());
    }

    TypeTree empty;
    std::vector<uint8_t> none(8, 0);
    EXPECT_TRUE(ReadBlob(empty, none));
    EXPECT_EQ(0u, empty.GetNodeCount());
    EXPECT_TRUE(empty.Root().IsNull());

    std::vector<uint8_t> good = WriteBlob(source);
    std::vector<uint8_t> shortByOne(good.begin(), good.end() - 1);
    LogRecorder log;
    TypeTree t1;
    EXPECT_FALSE(ReadBlob(t1, shortByOne));
    std::vector<uint8_t> huge = good;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF; // N = 2^32 - 1: no overflow, no allocation
    TypeTree t2;
    EXPECT_FALSE(ReadBlob(t2, huge));
    EXPECT_EQ(0u, log.Lines().size()); // size failures are silent


    // Nodes and strings are copied as stored; a name or type offset that names no string reads as
    // "" and makes the node incompatible with every node, itself included.
    struct Case
    {
        const char* what;
        size_t node;
        void (*mutate)(TypeTreeNode&);
        bool stringsValid;
    } cases[] = {
        {"own offset past the buffer", 1, [](TypeTreeNode& n) { n.m_NameStrOffset = 100000; }, false},
        {"common offset past the buffer", 1, [](TypeTreeNode& n) { n.m_TypeStrOffset = kCommonStringOffsetBit | 1043; }, false},
        {"common offset far past the buffer", 2, [](TypeTreeNode& n) { n.m_NameStrOffset = 0xFFFFFFFF; }, false},
        {"second root", 2, [](TypeTreeNode& n) { n.m_Level = 0; }, true},
        {"level jump", 2, [](TypeTreeNode& n) { n.m_Level = 7; }, true},
        {"root below level 0", 0, [](TypeTreeNode& n) { n.m_Level = 1; }, true},
        {"negative size", 1, [](TypeTreeNode& n) { n.m_ByteSize = -2; }, true},
    };
    for (const Case& c : cases)
    {
        TypeTree mutated;
        GenerateTree(parent, mutated);
        c.mutate(mutated.GetNode(c.node));
        LogRecorder caseLog;
        TypeTree read;
        ASSERT_TRUE(ReadBlob(read, WriteBlob(mutated))) << c.what;
        EXPECT_EQ(0u, caseLog.Lines().size()) << c.what;
        ASSERT_EQ(mutated.GetNodeCount(), read.GetNodeCount()) << c.what;
        EXPECT_EQ(0, memcmp(&mutated.GetNode(c.node), &read.GetNode(c.node), sizeof(TypeTreeNode))) << c.what;
        const TypeTreeIterator node(&read, c.node);
        EXPECT_EQ(c.stringsValid, node.HasValidStrings()) << c.what;
        if (!c.stringsValid)
        {
            const TypeTreeNode& n = node.GetNode();
            EXPECT_FALSE(read.IsValidStringOffset(n.m_NameStrOffset) && read.IsValidStringOffset(n.m_TypeStrOffset));
            if (!read.IsValidStringOffset(n.m_NameStrOffset))
            {
                EXPECT_STREQ("", node.Name()) << c.what;
            }
            if (!read.IsValidStringOffset(n.m_TypeStrOffset))
            {
                EXPECT_STREQ("", node.Type().c_str()) << c.what;
            }
            EXPECT_FALSE(IsStreamedBinaryCompatible(read.Root(), read.Root())) << c.what;
            EXPECT_FALSE(IsStreamedBinaryCompatible(source.Root(), read.Root())) << c.what;
        }
    }
    // The last own string without its NUL reads as "", and the strings before it as stored.
    std::vector<uint8_t> unterminated = good;
    ASSERT_EQ(0, unterminated.back());
    unterminated.back() = 'x';
    TypeTree t3;
    ASSERT_TRUE(ReadBlob(t3, unterminated));
    size_t lastOwn = 0;
    for (size_t i = 0; i < t3.GetNodeCount(); ++i)
        for (uint32_t offset : {t3.GetNode(i).m_NameStrOffset, t3.GetNode(i).m_TypeStrOffset})
            if (!(offset & kCommonStringOffsetBit))
                lastOwn = std::max<size_t>(lastOwn, offset);
    EXPECT_FALSE(t3.IsValidStringOffset(uint32_t(lastOwn)));
    EXPECT_STREQ("", t3.GetString(uint32_t(lastOwn)));
    EXPECT_TRUE(t3.IsValidStringOffset(0));
    EXPECT_FALSE(IsStreamedBinaryCompatible(source.Root(), t3.Root()));
}

TEST(TypeTree, RecursiveFormVersionsLimitsAndIntegerNames)
{
    Parent parent;
    TypeTree source;
    GenerateTree(parent, source);
    for (int version : {2, 3, 5, 9, 11})
    {
        for (bool swap : {false, true})
        {
            std::vector<uint8_t> bytes = WriteRecursive(source, version, swap);
            TypeTree read;
            const uint8_t* cursor = bytes.data();
            ASSERT_TRUE(ReadTypeTree(read, cursor, bytes.data() + bytes.size(), version, swap)) << version;
            EXPECT_EQ(bytes.data() + bytes.size(), cursor);
            // Version 3 stores no meta flags, so its alignment marks are gone.
            EXPECT_EQ(version != 3, IsStreamedBinaryCompatible(source.Root(), read.Root())) << version;
            EXPECT_EQ(source.GetNodeCount(), read.GetNodeCount());
            EXPECT_EQ(version == 3 ? -1 : source.GetNode(1).m_Index, read.GetNode(1).m_Index);
        }
    }
    // Blob versions go through the blob reader.
    std::vector<uint8_t> blob = WriteBlob(source);
    TypeTree viaBlob;
    const uint8_t* cursor = blob.data();
    EXPECT_TRUE(ReadTypeTree(viaBlob, cursor, blob.data() + blob.size(), 15, false));

    // Integer names: converted in the recursive form only.
    TypeTree integers;
    TypeTreeIterator a = integers.AddChild(integers.Root());
    integers.AssignTypeString(a, "SInt32");
    integers.AssignNameString(a, "a");
    TypeTreeIterator b = integers.AddChild(integers.Root());
    integers.AssignTypeString(b, "UInt32");
    integers.AssignNameString(b, "b");
    std::vector<uint8_t> rec = WriteRecursive(integers, 9);
    TypeTree converted;
    cursor = rec.data();
    ASSERT_TRUE(ReadTypeTree(converted, cursor, rec.data() + rec.size(), 9, false));
    EXPECT_STREQ("int", TypeTreeIterator(&converted, 1).Type().c_str());
    EXPECT_STREQ("unsigned int", TypeTreeIterator(&converted, 2).Type().c_str());
    EXPECT_EQ(CommonOffsetOf("int"), converted.GetNode(1).m_TypeStrOffset);
    blob = WriteBlob(integers);
    TypeTree kept;
    ASSERT_TRUE(ReadBlob(kept, blob));
    EXPECT_STREQ("SInt32", TypeTreeIterator(&kept, 1).Type().c_str());

    // 5000 children are accepted, 5001 are not; nesting stops at level 50.
    for (int children : {5000, 5001})
    {
        TypeTree wide;
        for (int i = 0; i < children; ++i)
        {
            TypeTreeIterator c = wide.AddChild(wide.Root());
            wide.AssignTypeString(c, "int");
            wide.AssignNameString(c, "v");
        }
        std::vector<uint8_t> bytes = WriteRecursive(wide, 9);
        LogRecorder log;
        TypeTree read;
        cursor = bytes.data();
        EXPECT_EQ(children == 5000, ReadTypeTree(read, cursor, bytes.data() + bytes.size(), 9, false));
        EXPECT_EQ(children == 5000 ? 0u : 1u, log.Count("Fatal error while reading file. Header is invalid!"));
    }
    for (int depth : {49, 50})
    {
        TypeTree deep;
        TypeTreeIterator node = deep.Root();
        for (int i = 0; i < depth; ++i)
            node = deep.AddChild(node);
        std::vector<uint8_t> bytes = WriteRecursive(deep, 9);
        LogRecorder log;
        TypeTree read;
        cursor = bytes.data();
        EXPECT_EQ(depth == 49, ReadTypeTree(read, cursor, bytes.data() + bytes.size(), 9, false)) << depth;
        EXPECT_EQ(depth == 49 ? 0u : 1u, log.Count("Header is invalid!")) << depth;
    }
    // Every truncation fails cleanly.
    std::vector<uint8_t> full = WriteRecursive(source, 9);
    for (size_t length = 0; length < full.size(); ++length)
    {
        TypeTree read;
        cursor = full.data();
        EXPECT_FALSE(ReadTypeTree(read, cursor, full.data() + length, 9, false)) << length;
    }
    // An empty range, even one of two null pointers (an empty buffer's data), reads nothing.
    for (int version : {9, 15})
    {
        TypeTree read;
        const uint8_t* none = nullptr;
        EXPECT_FALSE(ReadTypeTree(read, none, nullptr, version, false)) << version;
        EXPECT_EQ(none, nullptr);
    }
}

TEST(TypeTree, StreamedBinaryCompatibility)
{
    Parent parent;
    TypeTree base;
    GenerateTree(parent, base);
    struct Case
    {
        const char* what;
        void (*mutate)(TypeTree&);
        bool compatible;
    } cases[] = {
        {"identical", [](TypeTree&) {}, true},
        {"array flag", [](TypeTree& t) { t.GetNode(1).m_TypeFlags ^= 1; }, true},
        {"index", [](TypeTree& t) { t.GetNode(1).m_Index = 99; }, true},
        {"other meta flag", [](TypeTree& t) { t.GetNode(1).m_MetaFlag |= 0x40; }, true},
        {"align flag", [](TypeTree& t) { t.GetNode(1).m_MetaFlag ^= kAlignAfterMetaFlag; }, false},
        {"byte size", [](TypeTree& t) { t.GetNode(2).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.GetNode(2).m_Version = 2; }, false},
        {"name", [](TypeTree& t) { t.AssignNameString(TypeTreeIterator(&t, 2), "b"); }, false},
        {"type", [](TypeTree& t) { t.AssignTypeString(TypeTreeIterator(&t, 2), "float"); }, false},
        {"trailing child",
         [](TypeTree& t) {
             TypeTreeIterator c = t.AddChild(t.Root());
             t.AssignNameString(c, "extra");
         },
         false},
    };
    for (const Case& c : cases)
    {
        TypeTree other;
        GenerateTree(parent, other);
        c.mutate(other);
        EXPECT_EQ(c.compatible, IsStreamedBinaryCompatible(base.Root(), other.Root())) << c.what;
        EXPECT_EQ(c.compatible, IsStreamedBinaryCompatible(other.Root(), base.Root())) << c.what;
    }
}
