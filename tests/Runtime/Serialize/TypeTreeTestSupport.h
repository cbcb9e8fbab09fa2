#pragma once
// Type-tree helpers for the tests: generate a tree from a value, store it in either form, and read
// a value against a stored tree with the tolerant reader.

#include "SerializeTestSupport.h"

#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

namespace serializetest
{
template <class T>
void GenerateTree(T& value, TypeTree& tree, TransferInstructionFlags flags = 0)
{
    tree.Reset();
    ProxyTransfer proxy(tree, flags, &value, int(sizeof(T)));
    proxy.Transfer(value, "Base");
}

template <class T>
void Append(std::vector<uint8_t>& out, T value, bool swap)
{
    if (swap)
        SwapEndianBytes(value);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

// The blob form of a tree.
inline std::vector<uint8_t> WriteBlob(const TypeTree& tree, bool swap = false)
{
    std::vector<uint8_t> out;
    Append(out, uint32_t(tree.GetNodeCount()), swap);
    Append(out, uint32_t(tree.GetStringBuffer().size()), swap);
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& n = tree.GetNode(i);
        Append(out, n.m_Version, swap);
        out.push_back(n.m_Level);
        out.push_back(n.m_TypeFlags);
        Append(out, n.m_TypeStrOffset, swap);
        Append(out, n.m_NameStrOffset, swap);
        Append(out, n.m_ByteSize, swap);
        Append(out, n.m_Index, swap);
        Append(out, n.m_MetaFlag, swap);
    }
    out.insert(out.end(), tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
    return out;
}

inline void WriteRecursiveNode(std::vector<uint8_t>& out, const TypeTreeIterator& it, int version, bool swap)
{
    const TypeTreeNode& n = it.GetNode();
    const char* type = it.Type().c_str();
    out.insert(out.end(), type, type + strlen(type) + 1);
    out.insert(out.end(), it.Name(), it.Name() + strlen(it.Name()) + 1);
    Append(out, n.m_ByteSize, swap);
    if (version == 2)
        Append(out, int32_t(0), swap);
    if (version != 3)
        Append(out, n.m_Index, swap);
    Append(out, int32_t(n.m_TypeFlags), swap);
    Append(out, int32_t(n.m_Version), swap);
    if (version != 3)
        Append(out, n.m_MetaFlag, swap);
    int32_t children = 0;
    for (TypeTreeIterator c = it.Children(); c; c = c.Next())
        ++children;
    Append(out, children, swap);
    for (TypeTreeIterator c = it.Children(); c; c = c.Next())
        WriteRecursiveNode(out, c, version, swap);
}

inline std::vector<uint8_t> WriteRecursive(const TypeTree& tree, int version, bool swap = false)
{
    std::vector<uint8_t> out;
    WriteRecursiveNode(out, tree.Root(), version, swap);
    return out;
}

// Streams `stored`, generates its tree and reads the bytes into `current` through the tolerant
// reader. Returns false when the reader reported corrupted data.
template <class Stored, class Current, bool kSwap = false>
bool SafeReadFrom(Stored& stored, Current& current, TransferInstructionFlags flags = 0)
{
    TypeTree tree;
    GenerateTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteToBytes<Stored, kSwap>(stored);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), flags | (kSwap ? uint32_t(kSwapByteOrderTransfer) : 0u)).InitRead(cacher, 0, bytes.size());
    reader.Transfer(current, "Base");
    reader.GetCachedReader().End();
    return !reader.HasError();
}

// Finds a node by a dotted path of names below the root.
inline TypeTreeIterator FindNode(const TypeTree& tree, const std::string& path)
{
    TypeTreeIterator it = tree.Root();
    size_t start = 0;
    while (it && start <= path.size())
    {
        const size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        TypeTreeIterator child = it.Children();
        while (child && name != child.Name())
            child = child.Next();
        it = child;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return it;
}
}

// Stored data of another shape (`Stored`, with its own transfer and type string) read into an
// object through the tolerant reader; false when the reader reported an error.
template <class Stored, class Target>
bool ReadStoredInto(Stored& stored, Target& target)
{
    TypeTree tree;
    serializetest::GenerateTree(stored, tree);
    dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(stored);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}
