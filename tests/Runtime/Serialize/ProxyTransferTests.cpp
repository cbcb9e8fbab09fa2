#include "TypeTreeTestSupport.h"

#include <gtest/gtest.h>

using namespace serializetest;

namespace
{
struct Debuggy
{
    int a = 0, debug = 0, b = 0;
    static const char* GetTypeString() { return "Debuggy"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(a, "a");
        transfer.Transfer(debug, "debug", kDebugOnlyMetaFlag);
        transfer.Transfer(b, "b", 0x40);
    }
};

struct Blocks
{
    std::vector<uint8_t> bytes;
    StreamingInfo info;
    std::map<int, std::string> table;
    static const char* GetTypeString() { return "Blocks"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        unsigned size = 0;
        transfer.TransferTypeless(&size, "m_Bytes");
        transfer.TransferResourceImage(kResourceImageNotSupported, "m_Resource", info);
        transfer.Transfer(table, "table");
    }
};

int g_Outside = 0;
struct Outside
{
    int inside = 0;
    static const char* GetTypeString() { return "Outside"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(inside, "inside");
        transfer.Transfer(g_Outside, "outside");
    }
};

std::string Shape(const TypeTree& tree)
{
    std::string out;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        const TypeTreeNode& n = it.GetNode();
        out += std::string(n.m_Level, ' ') + it.Type().c_str() + " " + it.Name() + " " + std::to_string(n.m_ByteSize) +
               (n.IsArray() ? " array" : "") + " " + std::to_string(n.m_MetaFlag) + "\n";
    }
    return out;
}
}

TEST(ProxyTransfer, SizesAlignmentFlagsAndShapes)
{
    Flags flags;
    TypeTree tree;
    GenerateTree(flags, tree);
    EXPECT_EQ("Flags Base 10 32768\n"
              " int a 4 0\n"
              " bool b 1 0\n"
              " bool c 1 16384\n"
              " float d 4 0\n",
              Shape(tree));
    EXPECT_EQ(0u, FindNode(tree, "a").ByteOffset());
    EXPECT_EQ(offsetof(Flags, d), FindNode(tree, "d").ByteOffset());

    Strings strings;
    GenerateTree(strings, tree);
    EXPECT_EQ("Strings Base -1 32768\n"
              " string s -1 32768\n"
              "  Array Array -1 array 16385\n"
              "   int size 4 1\n"
              "   char data 1 1\n"
              " vector list -1 32768\n"
              "  Array Array -1 array 32768\n"
              "   int size 4 0\n"
              "   string data -1 32768\n"
              "    Array Array -1 array 16385\n"
              "     int size 4 1\n"
              "     char data 1 1\n",
              Shape(tree));
    // Element nodes of containers come from a temporary: no byte offset.
    EXPECT_EQ(kUnknownByteOffset, FindNode(tree, "list.Array.data").ByteOffset());

    Blocks blocks;
    GenerateTree(blocks, tree);
    EXPECT_EQ("Blocks Base -1 32768\n"
              " TypelessData m_Bytes -1 array 16384\n"
              "  int size 4 0\n"
              "  UInt8 data 1 0\n"
              " StreamingInfo m_Resource -1 32768\n"
              "  unsigned int offset 4 0\n"
              "  unsigned int size 4 0\n"
              "  string path -1 32768\n"
              "   Array Array -1 array 16385\n"
              "    int size 4 1\n"
              "    char data 1 1\n"
              " map table -1 32768\n"
              "  Array Array -1 array 32768\n"
              "   int size 4 0\n"
              "   pair data -1 32768\n"
              "    int first 4 0\n"
              "    string second -1 32768\n"
              "     Array Array -1 array 16385\n"
              "      int size 4 1\n"
              "      char data 1 1\n",
              Shape(tree));
}

TEST(ProxyTransfer, IndicesVersionsInheritedFlagsAndOffsets)
{
    Debuggy debuggy;
    TypeTree tree;
    GenerateTree(debuggy, tree);
    EXPECT_EQ(3, tree.GetNode(0).m_Version);
    EXPECT_EQ(2, FindNode(tree, "debug").GetNode().m_Index);
    EXPECT_EQ(3, FindNode(tree, "b").GetNode().m_Index);
    EXPECT_EQ(0x40u, FindNode(tree, "b").GetNode().m_MetaFlag);

    GenerateTree(debuggy, tree, kSkipDebugOnlyIndex);
    EXPECT_EQ(-1, FindNode(tree, "debug").GetNode().m_Index);
    EXPECT_EQ(2, FindNode(tree, "b").GetNode().m_Index);

    Outside outside;
    GenerateTree(outside, tree);
    EXPECT_EQ(0u, FindNode(tree, "inside").ByteOffset());
    EXPECT_EQ(kUnknownByteOffset, FindNode(tree, "outside").ByteOffset());

    // A script instance's fields are recorded with bit 31.
    Outside other;
    tree.Reset();
    ProxyTransfer proxy(tree, 0, &other, sizeof(other));
    proxy.SetScriptingObject(&g_Outside, sizeof(g_Outside));
    proxy.Transfer(other, "Base");
    EXPECT_EQ(0x80000000u, FindNode(tree, "outside").ByteOffset());
}
