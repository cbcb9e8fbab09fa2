#include "SerializedFileFixtures.h"
#include "SerializedFileTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>
#include <random>

using namespace sftest;

namespace
{
dynamic_array<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    return bytes;
}

// Opens bytes as a file; null (released) when refused, with the result in *result.
struct OpenedFile
{
    SerializedFile* file = nullptr;
    int result = 0;
    OpenedFile(const dynamic_array<uint8_t>& bytes, TransferInstructionFlags options = 0, const char* name = "test.assets")
    {
        file = new SerializedFile();
        result = file->InitializeReadFromMemory(name, bytes.data(), bytes.size(), options);
        if (result != 0)
        {
            file->Release();
            file = nullptr;
        }
    }
    ~OpenedFile()
    {
        if (file != nullptr)
            file->Release();
    }
};

void PutBigEndian(dynamic_array<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

// A tree of class FixtureInt with the named int fields, in order.
TypeTree IntTree(std::initializer_list<const char*> fields, const char* root = "FixtureInt")
{
    TypeTree tree;
    TypeTreeIterator base = tree.Root();
    tree.AssignTypeString(base, root);
    tree.AssignNameString(base, "Base");
    tree.GetNode(base).m_ByteSize = int32_t(4 * fields.size());
    for (const char* name : fields)
    {
        TypeTreeIterator child = tree.AddChild(tree.Root());
        tree.AssignTypeString(child, "int");
        tree.AssignNameString(child, name);
        tree.GetNode(child).m_ByteSize = 4;
    }
    return tree;
}

dynamic_array<uint8_t> Ints(std::initializer_list<int32_t> values, bool bigEndian = false)
{
    dynamic_array<uint8_t> bytes;
    for (int32_t v : values)
    {
        uint32_t u = uint32_t(v);
        if (bigEndian)
            u = (u >> 24) | ((u >> 8) & 0xFF00) | ((u << 8) & 0xFF0000) | (u << 24);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&u);
        bytes.insert(bytes.end(), p, p + 4);
    }
    return bytes;
}

dynamic_array<uint8_t> WriteFixtureIntFile(SerializedFileWriterOptions options, int value = 5)
{
    SerializedFileWriter writer(options);
    writer.SetTypeTree(322, IntTree({"m_Value"}));
    writer.AddObjectData(1, 322, 322, Ints({value}, options.bigEndian));
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(writer.Write(bytes));
    return bytes;
}

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override { Events().clear(); }
    LogCapture m_Log;
};
}

TEST_F(SerializedFileTest, HandWrittenFixturesReadInBothByteOrdersAndWithTrailingMetadata)
{
    struct Case
    {
        const char* name;
        const uint8_t* data;
        size_t size;
        int version;
        bool bigEndian;
        int64_t pathID;
        int value;
        size_t externals;
    };
    const Case cases[] = {
        {"v15 little", kFixtureV15Little, sizeof(kFixtureV15Little), 15, false, 0x0000000100000007LL, 42, 1},
        {"v15 big", kFixtureV15Big, sizeof(kFixtureV15Big), 15, true, 0x0000000100000007LL, 42, 1},
        {"v8", kFixtureV8, sizeof(kFixtureV8), 8, false, 5, -7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const dynamic_array<uint8_t> bytes = Bytes(c.data, c.size);
        OpenedFile opened(bytes);
        ASSERT_EQ(opened.result, 0);
        SerializedFile& file = *opened.file;
        EXPECT_EQ(file.GetVersion(), c.version);
        EXPECT_EQ(file.IsBigEndian(), c.bigEndian);
        EXPECT_TRUE(file.HasTypeTrees());
        EXPECT_EQ(file.GetTargetPlatform(), 9);
        ASSERT_EQ(file.GetObjects().size(), 1u);
        EXPECT_EQ(file.GetHighestID(), c.pathID);
        EXPECT_TRUE(file.IsAvailable(c.pathID));
        if (c.pathID > 0xFFFFFFFF)
        {
            EXPECT_FALSE(file.IsAvailable(c.pathID & 0xFFFFFFFF)) << "all 64 bits of the path ID count";
        }
        EXPECT_EQ(file.GetClassID(c.pathID), 322);
        ASSERT_NE(file.GetTypeTree(c.pathID), nullptr);
        EXPECT_STREQ(file.GetTypeTree(c.pathID)->Root().Children().Name(), "m_Value");
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label = kMemDefault;
        ASSERT_TRUE(file.GetProduceData(c.pathID, classID, script, label));
        EXPECT_EQ(classID, 322);
        EXPECT_EQ(script.localSerializedFileIndex, -1) << "no script";
        EXPECT_EQ(script.localIdentifierInFile, 0);
        EXPECT_FALSE(file.GetProduceData(c.pathID + 1, classID, script, label));
        ASSERT_EQ(file.GetExternalCount(), c.externals);
        if (c.externals > 0)
        {
            EXPECT_EQ(file.GetExternal(0).pathName, "sharedassets0.assets");
            EXPECT_EQ(file.GetExternal(0).guid.data[0], 1u);
            EXPECT_EQ(file.GetExternal(0).guid.data[3], 4u);
        }
        FixtureInt* object = ProduceObject<FixtureInt>();
        const TypeTree* stored = nullptr;
        bool throughTree = true;
        file.ReadObject(c.pathID, 0, true, &stored, &throughTree, *object);
        EXPECT_EQ(object->m_Value, c.value);
        EXPECT_EQ(stored, file.GetTypeTree(c.pathID));
        DestroySingleObject(object);
    }
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(SerializedFileTest, FixturesWithOutOfRangeIndicesOpenAndLoad)
{
    const struct
    {
        const char* name;
        FixturePatch patch;
        bool throughTree;
        int value;
    } cases[] = {
        // A plain object with a script type index past the list: no script, read as usual.
        {"script type index", kScriptTypeIndexOutOfRange, false, 42},
        // A stored field whose name is out of range matches nothing: the tolerant reader leaves m_Value.
        {"type-tree name offset", kNodeNameOffsetOutOfRange, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> patched = PatchedFixtureV15Little(c.patch);
        const dynamic_array<uint8_t> bytes = Bytes(patched.data(), patched.size()); // outlives the file
        OpenedFile opened(bytes);
        ASSERT_EQ(opened.result, 0);
        const int64_t pathID = 0x0000000100000007LL;
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label = kMemDefault;
        ASSERT_TRUE(opened.file->GetProduceData(pathID, classID, script, label));
        EXPECT_EQ(classID, 322);
        EXPECT_EQ(script.localSerializedFileIndex, -1);
        EXPECT_EQ(script.localIdentifierInFile, 0);
        dynamic_array<int64_t> ids;
        opened.file->GetAllFileIDs(ids);
        EXPECT_EQ(ids.size(), 1u);
        FixtureInt* object = ProduceObject<FixtureInt>();
        bool throughTree = !c.throughTree;
        opened.file->ReadObject(pathID, 0, true, nullptr, &throughTree, *object);
        EXPECT_EQ(throughTree, c.throughTree);
        EXPECT_EQ(object->m_Value, c.value);
        DestroySingleObject(object);
    }
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(SerializedFileTest, HeaderRules)
{
    SerializedFileWriterOptions v9;
    v9.version = 9;
    const dynamic_array<uint8_t> empty9 = [&] {
        SerializedFileWriter writer(v9);
        dynamic_array<uint8_t> bytes;
        writer.Write(bytes);
        return bytes;
    }();
    const dynamic_array<uint8_t> v15 = WriteFixtureIntFile(SerializedFileWriterOptions());

    struct Case
    {
        const char* name;
        std::function<void(dynamic_array<uint8_t>&)> edit;
        bool fromV15;
        int expected;
    };
    const Case cases[] = {
        {"19 bytes", [](dynamic_array<uint8_t>& b) { b.resize_uninitialized(19); }, true, -1},
        {"version 16 is newer", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 8, 16); }, true, 1},
        {"version 0xFFFFFFFF is newer", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 8, 0xFFFFFFFF); }, true, 1},
        {"version 1", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 8, 1); }, true, -1},
        {"metadata size -1", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 0, 0xFFFFFFFF); }, true, -1},
        {"file size beyond the bytes", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 4, uint32_t(b.size() + 1)); }, true, -1},
        {"file size 0", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 4, 0); }, true, -1},
        {"endianness 2", [](dynamic_array<uint8_t>& b) { b[16] = 2; }, true, -1},
        {"metadata past the file", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 0, uint32_t(b.size())); }, true, -1},
        {"v9 data offset at the file size", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 12, uint32_t(b.size())); }, false, 0},
        {"v9 data offset one past", [](dynamic_array<uint8_t>& b) { PutBigEndian(b, 12, uint32_t(b.size() + 1)); }, false, -1},
        {"unchanged", [](dynamic_array<uint8_t>&) {}, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> bytes = c.fromV15 ? v15 : empty9;
        c.edit(bytes);
        EXPECT_EQ(OpenedFile(bytes).result, c.expected);
    }
    EXPECT_TRUE(m_Log.Entries().empty()) << "header failures are silent";
}

TEST_F(SerializedFileTest, PlatformAndEngineVersionChecks)
{
    SerializedFileWriterOptions other;
    other.targetPlatform = 13;
    const dynamic_array<uint8_t> otherPlatform = WriteFixtureIntFile(other);
    EXPECT_EQ(OpenedFile(otherPlatform).result, -1);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0],
              "The file can not be loaded because it was created for another build target that is not compatible with "
              "this platform.\nPlease make sure to build AssetBundles using the build target platform that it is used "
              "by.\nFile's Build target is: 13\n");

    struct Case
    {
        const char* version;
        bool typeTrees;
        TransferInstructionFlags options;
        bool accepted;
    };
    const Case cases[] = {
        {"4.0.0", true, 0, true},
        {"4.0.0", false, 0, false},
        {"4.0.0", false, kIgnoreSerializedFileVersion, true},
        {"5.3.6p1\n2", false, 0, true},
        {"5.3.6p1\n3", false, 0, false},
        {"5.3.6p1", false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + (c.typeTrees ? " with trees" : " without trees"));
        m_Log.Clear();
        SerializedFileWriterOptions options;
        options.engineVersion = c.version;
        options.typeTrees = c.typeTrees;
        const dynamic_array<uint8_t> bytes = WriteFixtureIntFile(options);
        EXPECT_EQ(OpenedFile(bytes, c.options, "level0").result == 0, c.accepted);
        if (!c.accepted)
        {
            ASSERT_EQ(m_Log.Messages().size(), 1u);
            EXPECT_EQ(m_Log.Messages()[0], Format("Invalid serialized file version. File: \"level0\". Expected version: "
                                                  "5.3.6p1. Actual version: %s.",
                                                  c.version));
        }
    }
}

TEST_F(SerializedFileTest, WriterRoundTripsEveryVersionByteOrderAndTreeChoice)
{
    for (int version = 2; version <= 15; ++version)
        for (bool bigEndian : {false, true})
            for (bool typeTrees : {false, true})
            {
                SCOPED_TRACE(Format("version %d %s %s", version, bigEndian ? "big" : "little", typeTrees ? "trees" : "no trees"));
                SerializedFileWriterOptions options;
                options.version = version;
                options.bigEndian = bigEndian;
                options.typeTrees = typeTrees;
                options.userInformation = "made by the tests";
                SerializedFileWriter writer(options);
                const int external = writer.AddExternal(FileIdentifier{"sharedassets1.assets", {{9, 8, 7, 6}}, 3});
                TestAsset* a = MakeAsset("first", 10);
                TestAsset* b = MakeAsset("second", -20);
                a->m_Weak = PPtr<Object>(b);
                writer.AddObject(*b, 9);
                writer.AddObject(*a, 3);
                writer.MapExternalObject(12345, external, 77);
                a->m_Ref = nullptr;
                b->m_Weak.SetInstanceID(12345);
                dynamic_array<uint8_t> bytes;
                ASSERT_TRUE(writer.Write(bytes));

                OpenedFile opened(bytes, version < 7 ? kIgnoreSerializedFileVersion : 0);
                ASSERT_EQ(opened.result, 0);
                SerializedFile& file = *opened.file;
                EXPECT_EQ(file.IsBigEndian(), bigEndian);
                EXPECT_EQ(file.HasTypeTrees(), typeTrees);
                ASSERT_EQ(file.GetObjects().size(), 2u);
                EXPECT_EQ(file.GetObjects()[0].first, 3) << "sorted by path ID";
                EXPECT_EQ(file.GetHighestID(), 9);
                ASSERT_EQ(file.GetExternalCount(), 1u);
                EXPECT_EQ(file.GetExternal(0).pathName, "sharedassets1.assets");
                EXPECT_EQ(file.GetExternal(0).guid.data[0], version >= 5 ? 9u : 0u);
                EXPECT_EQ(file.GetExternal(0).type, version >= 5 ? 3 : 0);

                // Version 3 trees carry no meta flags, so they cannot describe an aligned layout:
                // such files are only checked to open.
                for (int64_t pathID : {int64_t(3), int64_t(9)})
                {
                    if (version == 3 && typeTrees)
                        break;
                    TestAsset* read = ProduceObject<TestAsset>();
                    bool throughTree = false;
                    file.ReadObject(pathID, 0, true, nullptr, &throughTree, *read);
                    EXPECT_EQ(read->m_Value, pathID == 3 ? 10 : -20);
                    EXPECT_STREQ(read->GetName(), pathID == 3 ? "first" : "second");
                    EXPECT_EQ(read->m_Numbers, (std::vector<int>{read->m_Value, read->m_Value + 1, read->m_Value + 2}));
                    EXPECT_FALSE(throughTree) << "the stored layout equals the current one";
                    EXPECT_TRUE(read->IsPersistent());
                    DestroySingleObject(read);
                }
                DestroySingleObject(a);
                DestroySingleObject(b);
            }
    m_Log.Clear();
}

TEST_F(SerializedFileTest, WriterRefusesAnObjectWithoutASerializedForm)
{
    SerializedFileWriter writer;
    RecTagManager* manager = ProduceObject<RecTagManager>();
    writer.AddObject(*MakeAsset("kept", 1), 1);
    writer.AddObject(*manager, 2);
    dynamic_array<uint8_t> bytes;
    EXPECT_FALSE(writer.Write(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(m_Log.Contains("Serialized file writer: a 'RecTagManager' has no serialized form."));
    DestroyAllObjects();
    m_Log.Clear();
}

TEST_F(SerializedFileTest, ExactAndTolerantReadsAndSizeMismatches)
{
    // The stored layout has a field before m_Value: every read goes through the stored tree.
    SerializedFileWriter changed;
    changed.SetTypeTree(322, IntTree({"m_Old", "m_Value"}));
    changed.AddObjectData(1, 322, 322, Ints({111, 7}));
    changed.AddObjectData(2, 322, 322, Ints({111, 8}));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(changed.Write(bytes));
    OpenedFile opened(bytes);
    ASSERT_EQ(opened.result, 0);
    for (int64_t pathID : {1, 2})
    {
        FixtureInt* object = ProduceObject<FixtureInt>();
        bool throughTree = false;
        opened.file->ReadObject(pathID, 0, false, nullptr, &throughTree, *object);
        EXPECT_EQ(object->m_Value, pathID == 1 ? 7 : 8);
        EXPECT_TRUE(throughTree);
        EXPECT_FALSE(object->IsPersistent());
        DestroySingleObject(object);
    }
    EXPECT_EQ(opened.file->GetTypes().at(322).equalState, 1);

    // An absent path ID leaves everything as it was.
    FixtureInt* untouched = ProduceObject<FixtureInt>();
    untouched->m_Value = 99;
    const TypeTree* stored = reinterpret_cast<const TypeTree*>(&bytes);
    bool throughTree = true;
    opened.file->ReadObject(5, 0, true, &stored, &throughTree, *untouched);
    EXPECT_EQ(untouched->m_Value, 99);
    EXPECT_FALSE(throughTree);
    EXPECT_EQ(stored, reinterpret_cast<const TypeTree*>(&bytes));

    // Without trees, an object whose stored size is 4 bytes more than it reads is logged.
    SerializedFileWriterOptions noTrees;
    noTrees.typeTrees = false;
    SerializedFileWriter longer(noTrees);
    longer.AddObjectData(1, 322, 322, Ints({3, 0}));
    ASSERT_TRUE(longer.Write(bytes));
    OpenedFile opened2(bytes);
    ASSERT_EQ(opened2.result, 0);
    m_Log.Clear();
    opened2.file->ReadObject(1, 0, true, nullptr, nullptr, *untouched);
    EXPECT_EQ(untouched->m_Value, 3);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "Mismatched serialization in the builtin class 'FixtureInt'. (Read 4 bytes but expected 8 bytes)");
    DestroySingleObject(untouched);
}

TEST_F(SerializedFileTest, ScriptBehaviourSizeMismatchNamesItsScriptWhenItCan)
{
    RecBehaviour* behaviour = ProduceObject<RecBehaviour>();
    const std::string tail = " has a different serialization layout when loading. (Read 12 bytes but expected 16 "
                             "bytes)\nDid you #ifdef KORVO_EDITOR a section of your serialized properties in any of "
                             "your scripts?";
    struct Case
    {
        ScriptClassNameQuery query;
        const char* description;
    } cases[] = {
        {nullptr, "script unknown or not yet loaded"},
        {[](Object&) -> const char* { return nullptr; }, "script unknown or not yet loaded"},
        {[](Object&) -> const char* { return "Game.Ship"; }, "probably Game.Ship?"},
    };
    for (const Case& c : cases)
    {
        SetSerializedFileScriptClassNameQuery(c.query);
        m_Log.Clear();
        OutOfBoundsReadingError(114, 16, 12, *behaviour);
        ASSERT_EQ(m_Log.Messages().size(), 1u);
        EXPECT_EQ(m_Log.Messages()[0], std::string("A script behaviour (") + c.description + ")" + tail);
    }
    SetSerializedFileScriptClassNameQuery(nullptr);
    DestroySingleObject(behaviour);
}

TEST_F(SerializedFileTest, IndicesFromTheMetadataAreCheckedWhereTheyAreUsed)
{
    // Every file opens; an index outside its list reads as no script and the object loads as any other.
    struct Case
    {
        const char* name;
        int externals;
        int scriptLocalFile;
        int objectScriptIndex;
        bool scriptFound;
    };
    const Case cases[] = {
        {"valid script of the second external", 2, 2, 0, true},
        {"script of this file", 0, 0, 0, true},
        {"object names a missing script type", 1, 1, 1, false},
        {"object names script type -2", 1, 1, -2, false},
        {"object names script type 32767", 1, 1, 32767, false},
        {"script names a missing external", 1, 2, 0, false},
        {"script names a negative file", 1, -1, 0, false},
    };
    for (int classID : {322, 114})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", class " << classID);
            m_Log.Clear();
            SerializedFileWriter writer;
            for (int i = 0; i < c.externals; ++i)
                writer.AddExternal(FileIdentifier{i == 0 ? "library/korvo default resources" : "other", {}, 0});
            writer.AddScriptType(c.scriptLocalFile, 12000);
            writer.SetTypeTree(322, IntTree({"m_Value"}));
            writer.AddObjectData(1, classID, 322, Ints({7}), c.objectScriptIndex);
            dynamic_array<uint8_t> bytes;
            ASSERT_TRUE(writer.Write(bytes));
            OpenedFile opened(bytes);
            ASSERT_EQ(opened.result, 0);
            EXPECT_TRUE(m_Log.Entries().empty());
            // A behaviour naming the built-in script of the default resources becomes class 218.
            const bool remapped = classID == 114 && c.scriptFound && c.scriptLocalFile == 1;
            EXPECT_EQ(opened.file->GetClassID(1), remapped ? 218 : classID);
            int produced = 0;
            LocalSerializedObjectIdentifier script;
            MemLabelIdentifier label = kMemDefault;
            ASSERT_TRUE(opened.file->GetProduceData(1, produced, script, label));
            const bool hasScript = c.scriptFound && !remapped;
            EXPECT_EQ(script.localSerializedFileIndex, hasScript ? c.scriptLocalFile : -1);
            EXPECT_EQ(script.localIdentifierInFile, hasScript ? 12000 : 0);
            EXPECT_EQ(label, kMemBaseObject);
            if (classID == 322)
            {
                FixtureInt* object = static_cast<FixtureInt*>(Object::Produce(322, 0, kMemBaseObject, kCreateObjectDefault));
                opened.file->ReadObject(1, 0, true, nullptr, nullptr, *object);
                EXPECT_EQ(object->m_Value, 7);
                DestroySingleObject(object);
            }
        }
    }
}

namespace
{
// A stored behaviour: a one-byte aligned field, then m_Script (file ID, path ID), as in version 10.
TypeTree BehaviourTree(bool variableFirst)
{
    TypeTree tree;
    tree.AssignTypeString(tree.Root(), "ViroZizuvadez");
    tree.AssignNameString(tree.Root(), "Base");
    TypeTreeIterator enabled = tree.AddChild(tree.Root());
    tree.AssignTypeString(enabled, "UInt8");
    tree.AssignNameString(enabled, "m_Enabled");
    tree.GetNode(enabled).m_ByteSize = variableFirst ? -1 : 1;
    tree.GetNode(enabled).m_MetaFlag = kAlignAfterMetaFlag;
    TypeTreeIterator script = tree.AddChild(tree.Root());
    tree.AssignTypeString(script, "PPtr<ZamoScript>");
    tree.AssignNameString(script, "m_Script");
    tree.GetNode(script).m_ByteSize = 8;
    return tree;
}
}

TEST_F(SerializedFileTest, LegacyScriptReferencesAndClassRemapping)
{
    struct Case
    {
        const char* name;
        bool variableFirst;
        uint32_t objectSize;
        bool shortLastBehaviour;
        int64_t scriptPathID;
        bool accepted;
    };
    const Case cases[] = {
        {"script found after an aligned byte", false, 12, false, 55, true},
        {"variable-size field before m_Script", true, 12, false, 0, false},
        // The reference is read where the tree puts it, here from the next object's data.
        {"m_Script past the object but inside the file", false, 8, false, 1, true},
        {"m_Script reaches past the file", false, 12, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        SerializedFileWriterOptions options;
        options.version = 10;
        SerializedFileWriter writer(options);
        writer.AddExternal(FileIdentifier{"library/korvo default resources", {}, 0});
        writer.SetTypeTree(114, BehaviourTree(c.variableFirst));
        writer.SetTypeTree(243, IntTree({"m_Value"}, "AudioMixerGroup"));
        dynamic_array<uint8_t> data = Ints({1, 0, 55});
        data.resize_uninitialized(c.objectSize);
        writer.AddObjectData(1, 114, 114, data);
        writer.AddObjectData(2, 114, 114, data);
        writer.AddObjectData(3, 114, 114, Ints({1, 1, 12000}));
        writer.AddObjectData(4, 243, 243, Ints({0}));
        if (c.shortLastBehaviour)
            writer.AddObjectData(5, 114, 114, Ints({1, 0}));
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile opened(bytes);
        ASSERT_EQ(opened.result == 0, c.accepted);
        if (!c.accepted)
        {
            ASSERT_EQ(m_Log.Messages().size(), 1u);
            EXPECT_EQ(m_Log.Messages()[0], "Script extraction failure");
            continue;
        }
        const SerializedFile& file = *opened.file;
        ASSERT_EQ(file.GetScriptTypes().size(), 2u) << "two behaviours of one script share one entry";
        EXPECT_EQ(file.GetScriptTypes()[0].localFileIndex, 0);
        EXPECT_EQ(file.GetScriptTypes()[0].pathID, c.scriptPathID);
        EXPECT_EQ(file.GetObjects()[0].second.scriptTypeIndex, 0);
        EXPECT_EQ(file.GetObjects()[1].second.scriptTypeIndex, 0);
        EXPECT_EQ(file.GetClassID(3), 218) << "the built-in behaviour of the default resources";
        EXPECT_EQ(file.GetObjects()[2].second.scriptTypeIndex, -1);
        EXPECT_EQ(file.GetClassID(4), 273);
        dynamic_array<int64_t> ids;
        file.GetAllFileIDs(ids);
        EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), (std::vector<int64_t>{1, 2})) << "no class 218 or 273 is produced";
    }
}

TEST_F(SerializedFileTest, TruncatedAndBitFlippedFilesAreRefusedWithoutHarm)
{
    SerializedFileWriter writer;
    writer.AddExternal(FileIdentifier{"other.assets", {}, 0});
    std::vector<TestAsset*> assets;
    for (int i = 0; i < 4; ++i)
    {
        assets.push_back(MakeAsset(Format("asset%d", i).c_str(), i));
        writer.AddObject(*assets.back(), i + 1);
    }
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    for (TestAsset* asset : assets)
        DestroySingleObject(asset);

    const dynamic_array<uint8_t> files[] = {Bytes(kFixtureV15Little, sizeof(kFixtureV15Little)),
                                            Bytes(kFixtureV15Big, sizeof(kFixtureV15Big)),
                                            Bytes(kFixtureV8, sizeof(kFixtureV8)), written};
    std::mt19937 random(12);
    for (const dynamic_array<uint8_t>& file : files)
    {
        for (size_t length = 0; length < file.size(); ++length)
        {
            dynamic_array<uint8_t> prefix = Bytes(file.data(), length);
            ASSERT_NE(OpenedFile(prefix).result, 0) << "prefix of " << length << " bytes";
        }
        for (int flip = 0; flip < 1000; ++flip)
        {
            dynamic_array<uint8_t> bytes = file;
            for (int bits = 0; bits < 1 + flip % 3; ++bits)
                bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
            OpenedFile opened(bytes);
            if (opened.file == nullptr)
                continue;
            for (const auto& entry : opened.file->GetObjects())
            {
                Object* object = Object::Produce(entry.second.classID == 322 ? 322 : 320, 0, kMemBaseObject, kCreateObjectDefault);
                opened.file->ReadObject(entry.first, 0, true, nullptr, nullptr, *object);
                DestroySingleObject(object);
            }
        }
    }
}
