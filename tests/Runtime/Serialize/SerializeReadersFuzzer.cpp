// Fuzzes the streamed readers (both byte orders) and the tolerant reader over one small fixed
// class, with the stored type tree either generated or taken from the input (both stored forms).
// Input: one mode byte, then the bytes the mode reads.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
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
    const uint8_t mode = data[0] % 5;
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
