// Fuzzes the readers of the script-bridge assets that come from files and bundles: the text asset,
// the script asset and the script manager, read exactly (both byte orders) and through a type tree
// (the generated one, or a stored one from the input in either stored form).
// Input: a mode byte (class = mode % 3, reader = mode / 3 % 4), then the bytes the reader reads.

#include "tests/Runtime/Scripting/ScriptAssetsTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstring>

namespace
{
dynamic_array<uint8_t> FuzzBytes(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    if (size > 0)
        memcpy(bytes.data(), data, size);
    return bytes;
}

template <bool kSwap>
void ReadStreamedFuzzInput(Object& object, const uint8_t* data, size_t size)
{
    const dynamic_array<uint8_t> bytes = FuzzBytes(data, size);
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> streamed;
    streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(streamed);
    streamed.GetCachedReader().End();
}

Object* ProduceFuzzTarget(int which)
{
    switch (which)
    {
        case 0: return ProduceObject<TextAsset>();
        case 1: return ProduceObject<ZamoScript>();
        default: return ProduceObject<ZamoManager>();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ScriptAssetsTest::InitializeScriptAssetsObjectModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int which = data[0] % 3;
    const int reader = data[0] / 3 % 4;
    Object* object = ProduceFuzzTarget(which);
    if (object == nullptr)
        __builtin_trap();
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (reader)
    {
        case 0:
            ReadStreamedFuzzInput<false>(*object, rest, restSize);
            break;
        case 1:
            ReadStreamedFuzzInput<true>(*object, rest, restSize);
            break;
        case 2:
        {
            TypeTree tree;
            ScriptAssetsTest::GenerateTree(*object, tree);
            ScriptAssetsTest::ReadTolerant(*object, tree, FuzzBytes(rest, restSize));
            break;
        }
        default:
        {
            // A stored tree (blob form when the first byte is odd, else recursive), then the data.
            const bool blob = restSize > 0 && (rest[0] & 1);
            const uint8_t* cursor = rest + (restSize > 0 ? 1 : 0);
            const uint8_t* end = rest + restSize;
            TypeTree tree;
            if (ReadTypeTree(tree, cursor, end, blob ? 15 : 9, false))
                ScriptAssetsTest::ReadTolerant(*object, tree, FuzzBytes(cursor, size_t(end - cursor)));
            break;
        }
    }
    // Read values are only bounded, never trusted: a script asset's names may name nothing.
    if (which == 1)
        static_cast<ZamoScript*>(object)->GetScriptFullClassName();
    DestroySingleObject(object);
    GetZamoScriptManager().GetScripts().clear();
    return 0;
}
