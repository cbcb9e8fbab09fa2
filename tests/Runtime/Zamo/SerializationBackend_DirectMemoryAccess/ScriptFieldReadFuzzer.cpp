// Fuzzes reading script fields from bytes: every single-valued kind, collections and nested
// objects, read exactly (both byte orders) and through a type tree (the generated one, or a stored
// one from the input). Input: a mode byte (class = mode % 8, reader = mode / 8 % 4), then the bytes
// the reader reads.

#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

using namespace SFieldTests;

namespace
{
dynamic_array<uint8_t> FieldFuzzBytes(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    if (size > 0)
        std::memcpy(bytes.data(), data, size);
    return bytes;
}

ScriptingClass* FieldFuzzClass(int which)
{
    switch (which)
    {
        case 0: return ScriptRuntime::ClassOf<Values>();
        case 1: return ScriptRuntime::ClassOf<SwapFixture>();
        case 2: return ScriptRuntime::ClassOf<HoldsGradient>();
        case 3: return ScriptRuntime::ClassOf<Example>();
        case 4: return ScriptRuntime::ClassOf<Collections>();
        case 5: return ScriptRuntime::ClassOf<HoldsStyle>();
        case 6: return ScriptRuntime::ClassOf<HoldsCurve>();
        default: return ScriptRuntime::ClassOf<EveryKind>();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterScriptFieldTestImage();
    RegisterAllInternalCalls();
    MakeScriptFieldTestManager();
    static FakeIMGUI s_GUI;
    SetIIMGUI(&s_GUI);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ScriptingClass* klass = FieldFuzzClass(data[0] % 8);
    const int reader = data[0] / 8 % 4;
    const dynamic_array<uint8_t> bytes = FieldFuzzBytes(data + 1, size - 1);
    {
        Ref<ScriptingObject> object(scripting_object_new(klass));
        const ScriptRoot root{object.Get(), klass, nullptr};
        switch (reader)
        {
            case 0: ReadScript<false>(root, bytes); break;
            case 1: ReadScript<true>(root, bytes); break;
            case 2:
            {
                TypeTree tree;
                GenerateScriptTree(root, tree);
                ReadScriptTolerant(root, tree, bytes);
                break;
            }
            default:
            {
                // A stored tree (blob form when the first byte is odd, else recursive), then the data.
                const uint8_t* cursor = data + 1;
                const uint8_t* end = data + size;
                const bool blob = cursor != end && (*cursor & 1);
                if (cursor != end)
                    ++cursor;
                TypeTree tree;
                if (ReadTypeTree(tree, cursor, end, blob ? 15 : 9, false))
                    ReadScriptTolerant(root, tree, FieldFuzzBytes(cursor, size_t(end - cursor)));
                break;
            }
        }
        // What was read is bounded, never trusted: the strings must be whole.
        if (klass == ScriptRuntime::ClassOf<Values>())
            static_cast<Values*>(object.Get())->text.ToUTF8();
    }
    ScriptRuntime::SafePoint();
    return 0;
}
