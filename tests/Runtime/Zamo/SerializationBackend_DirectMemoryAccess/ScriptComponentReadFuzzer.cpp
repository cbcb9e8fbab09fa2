// Fuzzes reading a script component (class 114) whose class holds every stored field form: values,
// strings, references, native classes, arrays, lists, nested objects and an event (invoked after the
// read, so its persistent calls bind from what was read), through the exact reader (both byte
// orders) and the tolerant one (the component's own tree, or a stored tree from the input).
// Input: a mode byte (reader = mode % 4; unless mode / 4 % 4 is 3, the engine fields' references are
// cleared so the script stays and its fields are read), then the bytes the reader reads.

#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <cstdio>
#include <cstring>

using namespace SFieldTests;

namespace
{
FakeIMGUI s_GUI;

dynamic_array<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    if (size > 0)
        std::memcpy(bytes.data(), data, size);
    return bytes;
}

template <bool kSwap>
void ReadExact(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ReadTolerant(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// m_GameObject (12 bytes), m_Enabled and its padding (4), m_Script (12): the references are zeroed.
void ClearEngineReferences(dynamic_array<uint8_t>& bytes)
{
    for (size_t at : {size_t(0), size_t(16)})
        for (size_t i = at; i < at + 12 && i < bytes.size(); ++i)
            bytes[i] = 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TextAsset();
    RegisterClass_ZamoScript();
    RegisterClass_ZamoManager();
    RegisterClass_Behaviour();
    RegisterClass_ViroZizuvadez();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    InitializeStdConverters();
    ReravUveruv::RegisterScriptApiClasses();
    Thread::RecordMainThread();
    RegisterScriptFieldGameImage();
    RegisterAllInternalCalls();
    MakeScriptFieldTestManager();
    SetIIMGUI(&s_GUI);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int reader = data[0] % 4;
    const bool keepScript = data[0] / 4 % 4 != 3;
    dynamic_array<uint8_t> bytes = Bytes(data + 1, size - 1);
    if (keepScript && reader != 3)
        ClearEngineReferences(bytes);
    auto* behaviour = ProduceObject<ViroZizuvadez>();
    behaviour->SetClass(ScriptRuntime::ClassOf<EveryKind>());
    switch (reader)
    {
        case 0: ReadExact<false>(*behaviour, bytes); break;
        case 1: ReadExact<true>(*behaviour, bytes); break;
        case 2:
        {
            TypeTree tree;
            GenerateTypeTree(*behaviour, &tree);
            ReadTolerant(*behaviour, tree, bytes);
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
                ReadTolerant(*behaviour, tree, Bytes(cursor, size_t(end - cursor)));
            break;
        }
    }
    // What was read is bounded, never trusted: the strings must be whole, the collections sized.
    if (auto* every = static_cast<EveryKind*>(behaviour->GetInstance()))
    {
        every->text.ToUTF8();
        if (!every->names.IsNull())
            for (String& name : *every->names)
                name.ToUTF8();
        if (!every->items.IsNull() && every->items->Count() > 0)
            if (Item* last = (*every->items)[every->items->Count() - 1].Get())
                last->label.ToUTF8();
        // Stored persistent calls bind by name from what was read; what does not fit binds nothing.
        if (!every->onChange.IsNull())
            every->onChange->Invoke();
    }
    DestroySingleObject(behaviour);
    ScriptRuntime::SafePoint();
    return 0;
}
