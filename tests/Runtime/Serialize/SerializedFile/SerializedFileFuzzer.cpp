// Fuzzes the serialized file reader: header, metadata, type trees, the checks of every index, and
// the reads of the objects a file lists (text assets, script assets and the script manager as
// themselves, everything else as a fixture class). Input: a mode byte, then either a whole file (modes 0-1,
// mode 1 accepting any engine version) or patches (offset byte pair, value byte) applied to one of
// the hand-written fixtures (modes 2-6: both byte orders of version 15, version 8, and the version
// 15 file with an out-of-range script type index or type-tree name offset), which reaches deep
// into the metadata at once.

#include "SerializedFileFixtures.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cstdio>
#include <vector>

namespace
{
class FixtureInt : public NamedObject
{
    KORVO_DECLARE_OBJECT(FixtureInt, NamedObject, 322)
    KORVO_DECLARE_SERIALIZE
public:
    FixtureInt(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Numbers, "m_Numbers");
    }
    int m_Value = 0;
    std::vector<int> m_Numbers;
};
KORVO_IMPLEMENT_CLASS(FixtureInt, false)
KORVO_IMPLEMENT_SERIALIZE(FixtureInt)
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleFile(fopen("/dev/null", "w"));
    Object::StaticInitialize();
    RegisterClass_FixtureInt();
    RegisterClass_TextAsset();
    RegisterClass_ZamoScript();
    RegisterClass_ZamoManager();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    InitializeStdConverters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] % 7;
    std::vector<uint8_t> bytes;
    if (mode < 2)
        bytes.assign(data + 1, data + size);
    else
    {
        if (mode == 2)
            bytes.assign(sftest::kFixtureV15Little, sftest::kFixtureV15Little + sizeof(sftest::kFixtureV15Little));
        else if (mode == 3)
            bytes.assign(sftest::kFixtureV15Big, sftest::kFixtureV15Big + sizeof(sftest::kFixtureV15Big));
        else if (mode == 4)
            bytes.assign(sftest::kFixtureV8, sftest::kFixtureV8 + sizeof(sftest::kFixtureV8));
        else
            bytes = sftest::PatchedFixtureV15Little(mode == 5 ? sftest::kScriptTypeIndexOutOfRange
                                                              : sftest::kNodeNameOffsetOutOfRange);
        const size_t length = bytes.size();
        for (size_t i = 1; i + 3 <= size; i += 3)
        {
            const size_t offset = (size_t(data[i]) << 8 | data[i + 1]) % (length + 1);
            if (offset == length)
                bytes.resize(size_t(data[i + 2]) % length); // a patch that truncates
            else if (offset < bytes.size())
                bytes[offset] = data[i + 2];
        }
    }
    SerializedFile* file = new SerializedFile();
    const int result = file->InitializeReadFromMemory("fuzz", bytes.data(), bytes.size(),
                                                      mode == 1 ? kIgnoreSerializedFileVersion : 0);
    if (result == 0)
    {
        for (const auto& entry : file->GetObjects())
        {
            // Text assets, script assets and the script manager are read as themselves.
            const int storedClass = file->GetClassID(entry.first);
            const ClassIDType produced = storedClass == 49 || storedClass == 115 || storedClass == 116 ? storedClass : 322;
            Object* object = Object::Produce(produced, 0, kMemBaseObject, kCreateObjectDefault);
            const TypeTree* tree = nullptr;
            bool throughTree = false;
            file->ReadObject(entry.first, 0, true, &tree, &throughTree, *object);
            DestroySingleObject(object);
            GetZamoScriptManager().GetScripts().clear();
            file->GetTypeTree(entry.first);
            file->GetClassID(entry.first);
            int classID = 0;
            LocalSerializedObjectIdentifier script;
            MemLabelIdentifier label = kMemDefault;
            file->GetProduceData(entry.first, classID, script, label);
        }
        dynamic_array<int64_t> ids;
        file->GetAllFileIDs(ids);
    }
    file->Release();
    return 0;
}
