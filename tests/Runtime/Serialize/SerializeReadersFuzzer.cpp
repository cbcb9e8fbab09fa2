// Fuzzes the streamed readers (both byte orders) and the tolerant reader over one small fixed
// class, with the stored type tree either generated or taken from the input (both stored forms),
// or generated with one node's name or type offset replaced by one from the input (mode 5).
// Input: one mode byte, then the bytes the mode reads.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Inner
{
    float x = 0;
    short y = 0;
    static const char* GetTypeString() { return "Inner"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct Fixed
{
    int number = 0;
    bool flag = false;
    std::string name;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::map<int, Inner> table;
    std::vector<uint8_t> blob;
    Inner inner;
    double ratio = 0;
    static const char* GetTypeString() { return "Fixed"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(name, "name");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(words, "words");
        transfer.Transfer(table, "table");
        unsigned size = unsigned(blob.size());
        transfer.TransferTypeless(&size, "blob");
        if (TransferFunction::IsReading())
            blob.resize(size);
        transfer.TransferTypelessData(size, blob.data());
        transfer.Transfer(inner, "inner");
        transfer.Transfer(ratio, "ratio");
    }
};

template <bool kSwap>
void Streamed(const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    Fixed value;
    value.Transfer(reader);
    reader.GetCachedReader().End();
}

void Safe(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, bool swap)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), swap ? kSwapByteOrderTransfer : 0).InitRead(cacher, 0, bytes.size());
    Fixed value;
    reader.Transfer(value, "Base");
    reader.GetCachedReader().End();
}

// The blob form of a tree, as a file stores it.
dynamic_array<uint8_t> WriteBlob(const TypeTree& tree)
{
    dynamic_array<uint8_t> out;
    const uint32_t counts[2] = {uint32_t(tree.GetNodeCount()), uint32_t(tree.GetStringBuffer().size())};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(counts);
    out.insert(out.end(), p, p + sizeof(counts));
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        p = reinterpret_cast<const uint8_t*>(&tree.GetNode(i));
        out.insert(out.end(), p, p + sizeof(TypeTreeNode));
    }
    p = reinterpret_cast<const uint8_t*>(tree.GetStringBuffer().data());
    out.insert(out.end(), p, p + tree.GetStringBuffer().size());
    return out;
}

dynamic_array<uint8_t> Copy(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    if (size > 0)
        memcpy(bytes.data(), data, size);
    return bytes;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleFile(fopen("/dev/null", "w"));
    InitializeStdConverters();
    InitializeGlobalNameConversion();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] % 6;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (mode)
    {
        case 0:
            Streamed<false>(Copy(rest, restSize));
            break;
        case 1:
            Streamed<true>(Copy(rest, restSize));
            break;
        case 2:
        {
            Fixed value;
            TypeTree tree;
            ProxyTransfer proxy(tree, 0, &value, sizeof(value));
            proxy.Transfer(value, "Base");
            Safe(tree, Copy(rest, restSize), false);
            break;
        }
        case 5:
        {
            // Node (byte 0), which offset (bit 0 of byte 1), the offset (bytes 2-5), then data.
            if (restSize < 6)
                break;
            Fixed value;
            TypeTree generated;
            ProxyTransfer proxy(generated, 0, &value, sizeof(value));
            proxy.Transfer(value, "Base");
            TypeTreeNode& node = generated.GetNode(rest[0] % generated.GetNodeCount());
            uint32_t offset;
            memcpy(&offset, rest + 2, 4);
            (rest[1] & 1 ? node.m_TypeStrOffset : node.m_NameStrOffset) = offset;
            const dynamic_array<uint8_t> blob = WriteBlob(generated);
            TypeTree tree;
            const uint8_t* cursor = blob.data();
            if (!tree.BlobRead(cursor, blob.data() + blob.size(), false))
                __builtin_trap();
            // A tree is compatible with itself exactly when every node names its strings.
            if (IsStreamedBinaryCompatible(tree.Root(), tree.Root()) != tree.HasValidStrings())
                __builtin_trap();
            Safe(tree, Copy(rest + 6, restSize - 6), false);
            break;
        }
        default:
        {
            // A stored tree from the input (blob form for mode 3, recursive for mode 4), then data.
            const bool swap = restSize > 0 && (rest[0] & 1);
            const uint8_t* cursor = rest + (restSize > 0 ? 1 : 0);
            const uint8_t* end = rest + restSize;
            TypeTree tree;
            if (!ReadTypeTree(tree, cursor, end, mode == 3 ? 15 : 9, swap))
                break;
            Safe(tree, Copy(cursor, size_t(end - cursor)), swap);
            break;
        }
    }
    return 0;
}
