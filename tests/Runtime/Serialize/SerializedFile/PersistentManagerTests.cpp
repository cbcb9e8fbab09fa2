#include "SerializedFileTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <fstream>

using namespace sftest;

// [SECTION] Remapper

TEST(RemapperTest, InstanceIDsBlocksAndForgetting)
{
    LogCapture log;
    Remapper remapper;
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({0, 5}), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({0, 6}), 4);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({0, 5}), 2);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({-1, 5}), 0);

    for (int i = 0; i < 16; ++i)
        remapper.GetOrGenerateMemoryID({1, 100 + i}); // highest 36
    remapper.RaiseHighestInstanceID(10000);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({2, 1}), 10002);
    Remapper high;
    for (int i = 0; i < 6000; ++i)
        high.GetOrGenerateMemoryID({0, i}); // highest 12000
    high.RaiseHighestInstanceID(10000);
    EXPECT_EQ(high.GetOrGenerateMemoryID({0, -1}), 12002);
    // 6,001 pairs, a node of each map per pair, from the node pool: 64-byte blocks, 16 KB bubbles.
    EXPECT_EQ(high.GetPool().GetBlockSize(), 64);
    EXPECT_EQ(high.GetPool().GetBubbleCount(), size_t((2 * 6001 + 255) / 256));

    // Scene block: highest 10040, largest path ID 7.
    while (remapper.GetHighestInstanceID() < 10040)
        remapper.GetOrGenerateMemoryID({3, remapper.GetHighestInstanceID()});
    ASSERT_TRUE(remapper.SetupBlock(7, 7));
    EXPECT_EQ(remapper.GetBlockBase(), 10042);
    EXPECT_EQ(remapper.GetBlockEnd(), 10056);
    EXPECT_EQ(remapper.GetHighestInstanceID(), 10056);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({7, 3}), 10048);
    SerializedObjectIdentifier id;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(10048, id));
    EXPECT_EQ(id, (SerializedObjectIdentifier{7, 3}));
    const size_t pairs = remapper.GetPairCount();
    remapper.ClearBlock();
    EXPECT_EQ(remapper.GetPairCount(), pairs) << "block identities are never entered";
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(10048, id));
    EXPECT_EQ(id.serializedFileIndex, -1);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({8, 1}), 10058);
    ASSERT_TRUE(remapper.SetupBlock(7, 7));
    EXPECT_GT(remapper.GetBlockBase(), 10058) << "a second load of the scene gets a disjoint block";
    remapper.ClearBlock();

    // Forgetting.
    Remapper streams;
    streams.GetOrGenerateMemoryID({1, 30});
    streams.GetOrGenerateMemoryID({2, 1});
    streams.GetOrGenerateMemoryID({1, -4});
    streams.GetOrGenerateMemoryID({1, 10});
    std::vector<int> removed;
    streams.RemoveCompletePathID(1, removed);
    EXPECT_EQ(removed, (std::vector<int>{6, 8, 2})) << "ascending path ID";
    EXPECT_EQ(streams.GetPairCount(), 1u);
    streams.Remove(-2);
    streams.Remove(4);
    EXPECT_EQ(streams.GetPairCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(RemapperTest, ArithmeticThatWouldPassTheInt32RangeIsRefused)
{
    LogCapture log;
    Remapper remapper;
    EXPECT_FALSE(remapper.SetupBlock(0, int64_t(1) << 31));
    EXPECT_FALSE(remapper.SetupBlock(0, -1));
    remapper.RaiseHighestInstanceID(INT_MAX - 3);
    EXPECT_FALSE(remapper.SetupBlock(0, 2));
    EXPECT_FALSE(remapper.IsBlockActive());
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({0, 1}), INT_MAX - 1);
    EXPECT_EQ(remapper.GetOrGenerateMemoryID({0, 2}), 0);
    ASSERT_EQ(log.Messages().size(), 4u);
    EXPECT_EQ(log.Messages()[3], "Out of instance IDs for objects stored in files.");

    Remapper block;
    ASSERT_TRUE(block.SetupBlock(0, 10));
    EXPECT_EQ(block.GetOrGenerateMemoryID({0, int64_t(1) << 32}), 0) << "high path-ID bits are not dropped";
}

// [SECTION] Awake-from-load queue

namespace
{
int ExecutionOrder(Object& behaviour)
{
    return static_cast<RecBehaviour&>(behaviour).m_ExecutionOrder;
}

template <class T>
T* Make(int instanceID)
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, kMemBaseObject, kCreateObjectDefault));
}
}

TEST(AwakeFromLoadQueueTest, ClassQueuesAndBothOrders)
{
    LogCapture log;
    Events().clear();
    SetScriptExecutionOrderQuery(&ExecutionOrder);
    {
        // Insertion: behaviour, transform, game object, material, manager.
        std::vector<Object*> objects = {Make<RecBehaviour>(50), Make<RecTransform>(40), Make<RecGameObject>(30),
                                        Make<RecMaterial>(20), Make<RecTagManager>(10)};
        for (const bool persistentPass : {false, true})
        {
            Events().clear();
            AwakeFromLoadQueue queue(kMemTempAlloc);
            queue.Reserve(0);
            for (Object* o : objects)
                queue.Add(*o);
            if (persistentPass)
                queue.PersistentManagerAwakeFromLoad();
            else
                queue.AwakeFromLoad(kDefaultAwakeFromLoad, false);
            const std::vector<std::string> expected = persistentPass
                                                          ? std::vector<std::string>{"10", "20", "30", "40", "50"}
                                                          : std::vector<std::string>{"10", "20", "40", "30", "50"};
            EXPECT_EQ(Events(), expected);
        }
        for (Object* o : objects)
            DestroySingleObject(o);
    }
    {
        Object* canvas = Make<RecCanvas>(6);
        Object* rect = Make<RecRectTransform>(4);
        Object* plain = Make<RecTransform>(2);
        Object* body = Make<RecRigidbody>(8);
        Object* animator = Make<RecAnimator>(12);
        EXPECT_EQ(AwakeFromLoadQueue::DetermineQueueIndex(54, *body), 5);
        EXPECT_EQ(AwakeFromLoadQueue::DetermineQueueIndex(95, *animator), 8);
        Events().clear();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (Object* o : {animator, plain, body, rect, canvas})
            queue.Add(*o);
        queue.AwakeFromLoad(kDefaultAwakeFromLoad, false);
        EXPECT_EQ(Events(), (std::vector<std::string>{"6", "4", "8", "2", "12"}));
        for (Object* o : {canvas, rect, plain, body, animator})
            DestroySingleObject(o);
    }
    {
        RecBehaviour* a = Make<RecBehaviour>(10);
        RecBehaviour* b = Make<RecBehaviour>(20);
        RecBehaviour* c = Make<RecBehaviour>(30);
        b->m_ExecutionOrder = -100;
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (Object* o : {a, b, c})
            queue.Add(*o);
        Events().clear();
        queue.AwakeFromLoad(kDefaultAwakeFromLoad, false);
        EXPECT_EQ(Events(), (std::vector<std::string>{"20", "30", "10"}));
        Events().clear();
        queue.PersistentManagerAwakeFromLoad();
        EXPECT_EQ(Events(), (std::vector<std::string>{"10", "20", "30"}));

        // A destroyed item is skipped; Clear then Add works.
        DestroySingleObject(b);
        Events().clear();
        queue.PersistentManagerAwakeFromLoad();
        EXPECT_EQ(Events(), (std::vector<std::string>{"10", "30"}));
        queue.Clear();
        EXPECT_TRUE(queue.IsEmpty());
        queue.Add(*a);
        Events().clear();
        queue.AwakeFromLoad(kDefaultAwakeFromLoad, true);
        EXPECT_EQ(Events(), (std::vector<std::string>{"10"}));
        DestroySingleObject(a);
        DestroySingleObject(c);
    }
    SetScriptExecutionOrderQuery(nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

// [SECTION] Persistent manager: paths, streams and queries

TEST_F(PersistentManagerTest, PathTableRegistersOnlyWhereItShould)
{
    PM().Lock();
    const int first = PM().InsertPathNameInternal(PathOf("Level/A.assets"), true);
    EXPECT_EQ(PM().InsertPathNameInternal(PathOf("level/a.ASSETS"), true), first);
    EXPECT_EQ(PM().PathIDToPathNameInternal(first), PathOf("Level/A.assets"));
    EXPECT_EQ(PM().PathIDToFileIdentifierInternal(first).pathName, PathOf("Level/A.assets"));
    PM().Unlock();

    const size_t known = PM().GetStreamCount();
    EXPECT_FALSE(PM().IsStreamLoaded("never seen"));
    PM().UnloadStream("never seen");
    EXPECT_FALSE(PM().RemoveObjectsFromPath("never seen"));
    std::set<int> loaded;
    PM().GetLoadedInstanceIDsAtPath("never seen", loaded);
    EXPECT_EQ(PM().GetStreamCount(), known);
    EXPECT_EQ(PM().GetClassIDFromPathAndFileID("missing file", 1), -1);
    EXPECT_EQ(PM().GetStreamCount(), known + 1) << "a query on a missing file leaves a known stream";
    EXPECT_FALSE(PM().IsStreamLoaded("missing file"));
    EXPECT_EQ(PM().GetLoadErrorMessageFromPath("missing file"), "");
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(PersistentManagerTest, PathRemapsKeepTheFirstTargetAndEmptyRemoves)
{
    PM().SetPathRemap("library/Data", "/first");
    PM().SetPathRemap("LIBRARY/DATA", "/second");
    EXPECT_EQ(PM().RemapToAbsolutePath("library/data"), "/first");
    EXPECT_EQ(PM().RemapPath("Library/Data"), "/first");
    PM().SetPathRemap("library/data", "");
    EXPECT_NE(PM().RemapToAbsolutePath("library/data"), "/first");
}

TEST_F(PersistentManagerTest, LazyOpeningExternalsResourceImagesAndBuiltinResources)
{
    SerializedFileWriter a;
    a.AddExternal(FileIdentifier{PathOf("b.assets"), {}, 0});
    a.AddExternal(FileIdentifier{PathOf("B.ASSETS"), {}, 0});
    TestAsset* asset = MakeAsset("a", 1);
    a.AddObject(*asset, 1);
    WriteFile("a.assets", a);
    std::ofstream(PathOf("a.assets.resG")) << "image";
    std::ofstream(PathOf("a.assets.resS")) << "image";

    dynamic_array<int64_t> ids;
    PM().GetAllFileIDs(PathOf("a.assets"), ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(PM().IsStreamLoaded(PathOf("a.assets")));
    EXPECT_FALSE(PM().IsStreamLoaded(PathOf("b.assets"))) << "externals are registered, not opened";
    PM().Lock();
    const int b = PM().InsertPathNameInternal(PathOf("b.assets"), false);
    EXPECT_NE(b, -1);
    LocalSerializedObjectIdentifier local;
    local.localSerializedFileIndex = 2;
    local.localIdentifierInFile = 9;
    int viaSecond = 0, viaFirst = 0, beyond = 0;
    const int aIndex = PM().InsertPathNameInternal(PathOf("a.assets"), false);
    PM().LocalSerializedObjectIdentifierToInstanceIDInternal(aIndex, local, viaSecond);
    local.localSerializedFileIndex = 1;
    PM().LocalSerializedObjectIdentifierToInstanceIDInternal(aIndex, local, viaFirst);
    local.localSerializedFileIndex = 5;
    PM().LocalSerializedObjectIdentifierToInstanceIDInternal(aIndex, local, beyond);
    local.localIdentifierInFile = 0;
    int null = -1;
    PM().LocalSerializedObjectIdentifierToInstanceIDInternal(aIndex, local, null);
    PM().Unlock();
    EXPECT_EQ(viaFirst, viaSecond) << "two spellings of one path reach one stream";
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(null, 0);

    // Built-in resources open with the any-version option, matched ignoring case only.
    SerializedFileWriterOptions old;
    old.engineVersion = "3.0.0";
    old.typeTrees = false;
    SerializedFileWriter builtin(old);
    builtin.AddObject(*asset, 5);
    WriteFile("builtin", builtin);
    PM().SetPathRemap("LIBRARY/KORVO DEFAULT RESOURCES", PathOf("builtin"));
    PM().SetPathRemap("library/korvo default resourcesX", PathOf("builtin"));
    EXPECT_EQ(PM().GetClassIDFromPathAndFileID("LIBRARY/KORVO DEFAULT RESOURCES", 5), 320);
    m_Log.Clear();
    EXPECT_EQ(PM().GetClassIDFromPathAndFileID("library/korvo default resourcesX", 5), -1);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_NE(m_Log.Messages()[0].find("Invalid serialized file version."), std::string::npos);
    DestroySingleObject(asset);
}

TEST_F(PersistentManagerTest, LoadErrorsAndLoadFileStream)
{
    TestAsset* asset = MakeAsset("a", 1);
    SerializedFileWriter writer;
    writer.AddObject(*asset, 1);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(bytes));
    DestroySingleObject(asset);
    auto save = [&](const char* name, const dynamic_array<uint8_t>& data) {
        FILE* f = fopen(PathOf(name).c_str(), "wb");
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    };
    dynamic_array<uint8_t> newer = bytes;
    newer[11] = 16;
    save("newer", newer);
    dynamic_array<uint8_t> truncated = bytes;
    truncated.resize_uninitialized(bytes.size() - 1);
    save("truncated", truncated);
    save("good", bytes);

    EXPECT_EQ(PM().GetLoadErrorMessageFromPath(PathOf("newer")),
              "Failed to load '" + PathOf("newer") +
                  "' because its serialized file version is higher than what this version of Korvo supports.");
    EXPECT_EQ(PM().GetLoadErrorMessageFromPath(PathOf("truncated")),
              "Unknown error occurred while loading '" + PathOf("truncated") + "'.");
    EXPECT_EQ(PM().GetLoadErrorMessageFromPath(PathOf("good")), "");
    EXPECT_TRUE(m_Log.Entries().empty()) << "the manager does not log these";

    EXPECT_FALSE(PM().LoadFileStream("bundle/level", PathOf("truncated"), 0));
    EXPECT_EQ(PM().GetLoadErrorMessageFromPath("bundle/level"), "Unknown error occurred while loading 'bundle/level'.");
    EXPECT_FALSE(PM().LoadFileStream("bundle/level", PathOf("nothing here"), 0));
    EXPECT_TRUE(PM().LoadFileStream("bundle/level", PathOf("good"), 0));
    EXPECT_TRUE(PM().HasMemoryOrCachedSerializedFile("bundle/level"));
    EXPECT_FALSE(PM().HasMemoryOrCachedSerializedFile("bundle/LEVEL"));
    EXPECT_FALSE(PM().LoadFileStream("bundle/level", PathOf("good"), 0));
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "Tryng to load a stream which is already loaded.");
    PM().UnloadStream("bundle/level");
    EXPECT_FALSE(PM().HasMemoryOrCachedSerializedFile("bundle/level"));
    EXPECT_FALSE(PM().IsStreamLoaded("bundle/level"));
}

TEST_F(PersistentManagerTest, UnpersistingAndUnloadingUnusedFiles)
{
    SerializedFileWriter writer;
    TestAsset* first = MakeAsset("first", 1);
    TestAsset* second = MakeAsset("second", 2);
    writer.AddObject(*first, 1);
    writer.AddObject(*second, 2);
    WriteFile("a.assets", writer);
    WriteFile("b.assets", writer);
    WriteFile("c.assets", writer);
    DestroySingleObject(first);
    DestroySingleObject(second);

    const int id1 = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 1);
    const int id2 = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 2);
    EXPECT_TRUE(PM().IsObjectAvailable(id1));
    Object* loaded = InstanceIDToObject(id1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(PM().GetSerializedClassID(id1), 320);

    // Mode 1 destroys the object out of its file; mode 0 keeps it there.
    DestroySingleObject(loaded);
    const int again = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 1);
    EXPECT_NE(again, id1);
    EXPECT_FALSE(PM().IsObjectAvailable(again));
    dynamic_array<int64_t> ids;
    PM().GetAllFileIDs(PathOf("a.assets"), ids);
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), (std::vector<int64_t>{2}));
    dynamic_array<int64_t> paths;
    dynamic_array<int> classes;
    PM().GetAllFileIDsAndClassIDsFromPath(PathOf("a.assets"), paths, classes);
    EXPECT_EQ(paths.size(), 1u);
    EXPECT_EQ(classes[0], 320);

    PM().MakeObjectUnpersistent(id2, kDontDestroyFromFile);
    const int fresh = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 2);
    EXPECT_NE(fresh, id2);
    EXPECT_TRUE(PM().IsObjectAvailable(fresh));

    // a.assets keeps its destroyed object, b.assets is a loaded stream, c.assets goes.
    EXPECT_TRUE(PM().LoadFileStream("bundle", PathOf("b.assets"), 0));
    PM().GetAllFileIDs(PathOf("c.assets"), ids);
    char* text = nullptr;
    size_t length = 0;
    FILE* console = open_memstream(&text, &length);
    SetConsoleFile(console);
    PM().UnloadNonDirtyStreams();
    fclose(console);
    SetConsoleFile(nullptr);
    EXPECT_NE(std::string(text, length).find("Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n"),
              std::string::npos);
    free(text);
    EXPECT_TRUE(PM().IsStreamLoaded(PathOf("a.assets")));
    EXPECT_TRUE(PM().IsStreamLoaded("bundle"));
    EXPECT_FALSE(PM().IsStreamLoaded(PathOf("c.assets")));

    std::set<int> inMemory;
    Object* kept = InstanceIDToObject(fresh);
    ASSERT_NE(kept, nullptr);
    PM().GetLoadedInstanceIDsAtPath(PathOf("a.assets"), inMemory);
    EXPECT_EQ(inMemory, (std::set<int>{fresh}));
    EXPECT_TRUE(PM().RemoveObjectsFromPath(PathOf("a.assets")));
    SerializedObjectIdentifier id;
    EXPECT_FALSE(PM().InstanceIDToSerializedObjectIdentifier(fresh, id));
}

TEST_F(PersistentManagerTest, DoneLoadingManagersJumpsTheInstanceIDs)
{
    EXPECT_EQ(PM().GetInstanceIDFromPathAndFileID("globalgamemanagers", 1), 2);
    PM().DoneLoadingManagers();
    EXPECT_EQ(PM().GetInstanceIDFromPathAndFileID("level0", 1), 10002);
}

// [SECTION] Loading and integration on one thread

namespace
{
// a.assets: "one" (path 1) references "two" (path 2) weakly and b.assets' "three" (path 7)
// through a preallocating reference.
// a's object 1 references a's object 2 and b's object 7; bName is the path a names b by.
void WriteReferencingFiles(PersistentManagerTest& test, const std::string& a, const std::string& b,
                           const std::string& bName = "")
{
    TestAsset* one = MakeAsset("one", 1);
    TestAsset* two = MakeAsset("two", 2);
    TestAsset* three = MakeAsset("three", 3);
    one->m_Weak = PPtr<Object>(two);
    one->m_Ref = three;
    SerializedFileWriter writerA;
    const int external = writerA.AddExternal(FileIdentifier{bName.empty() ? b : bName, {}, 0});
    writerA.MapExternalObject(three->GetInstanceID(), external, 7);
    writerA.AddObject(*one, 1);
    writerA.AddObject(*two, 2);
    EXPECT_TRUE(writerA.WriteToFile(a));
    SerializedFileWriter writerB;
    writerB.AddObject(*three, 7);
    EXPECT_TRUE(writerB.WriteToFile(b));
    for (Object* o : {static_cast<Object*>(one), static_cast<Object*>(two), static_cast<Object*>(three)})
        DestroySingleObject(o);
}
}

TEST_F(PersistentManagerTest, LoadFileCompletelyFollowsReferencesAcrossFiles)
{
    WriteReferencingFiles(*this, PathOf("a.assets"), PathOf("b.assets"));
    EXPECT_EQ(PM().LoadFileCompletely(PathOf("a.assets")), 0);
    EXPECT_EQ(PM().GetActivationQueueSize(), 0u);
    const int oneID = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 1);
    TestAsset* one = static_cast<TestAsset*>(Object::IDToPointer(oneID));
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->m_AwakeThreaded);
    EXPECT_EQ(one->m_Weak.GetInstanceID(), PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 2));
    TestAsset* three = static_cast<TestAsset*>(one->m_Ref.GetPtr());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_Value, 3) << "the preallocated object was read before the load returned";
    EXPECT_EQ(three->GetInstanceID(), PM().GetInstanceIDFromPathAndFileID(PathOf("b.assets"), 7));
    EXPECT_EQ(Object::IDToPointer(three->GetInstanceID()), three);
    EXPECT_EQ(Events(), (std::vector<std::string>{"one:3", "two:3", "three:3"}));
    EXPECT_TRUE(m_Log.Entries().empty());

    // Reloading restores the stored state.
    one->m_Value = 100;
    EXPECT_TRUE(PM().ReloadFromDisk(*one));
    EXPECT_EQ(one->m_Value, 1);
    TestAsset* runtime = MakeAsset("runtime", 0);
    EXPECT_FALSE(PM().ReloadFromDisk(*runtime));
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "Trying to reload asset from disk that is not stored on disk");
    DestroySingleObject(runtime);
    m_Log.Clear();
    PM().Lock();
    PM().DestroyFromFileInternal(one->GetInstanceID());
    PM().Unlock();
    EXPECT_FALSE(PM().ReloadFromDisk(*one));
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "Trying to reload asset but can't find object on disk") << "destroyed out of its file";
}

TEST_F(PersistentManagerTest, FilesOutsideTheLocalDiskLoadThroughTheFileSystem)
{
    // Files of a mounted archive or of the memory file system exist only for the file system:
    // opening, sizing and reading them must all go through it.
    GetFileSystem().MountMemoryFileSystem();
    const std::string a = "mem:/persistent/a.assets", b = "mem:/persistent/b.assets";
    WriteReferencingFiles(*this, PathOf("a.assets"), PathOf("b.assets"), b);
    for (const auto& [disk, memory] : {std::pair{PathOf("a.assets"), a}, std::pair{PathOf("b.assets"), b}})
    {
        std::string bytes;
        ASSERT_TRUE(ReadStringFromFile(&bytes, disk.c_str()));
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), memory.c_str()));
    }
    ASSERT_TRUE(WriteBytesToFile("image", 5, (a + ".resG").c_str()));

    EXPECT_EQ(PM().LoadFileCompletely(a), 0);
    EXPECT_TRUE(PM().IsStreamLoaded(a));
    TestAsset* one = static_cast<TestAsset*>(Object::IDToPointer(PM().GetInstanceIDFromPathAndFileID(a, 1)));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->m_Value, 1);
    EXPECT_EQ(one->m_Numbers, (std::vector<int>{1, 2, 3}));
    TestAsset* three = static_cast<TestAsset*>(one->m_Ref.GetPtr());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_Value, 3);
    EXPECT_TRUE(m_Log.Entries().empty());
    for (const std::string& path : {a, b, a + ".resG"})
        DeleteFileOrDirectory(path.c_str());
}

TEST_F(PersistentManagerTest, OnDemandReadsAndTheRecursionGuard)
{
    WriteReferencingFiles(*this, PathOf("a.assets"), PathOf("b.assets"));
    TestAsset::s_DereferenceWhileReading = true;
    TestAsset::s_DereferencedWhileReading = reinterpret_cast<Object*>(1);
    const int oneID = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 1);
    ASSERT_NE(InstanceIDToObject(oneID), nullptr);
    TestAsset::s_DereferenceWhileReading = false;
    EXPECT_EQ(TestAsset::s_DereferencedWhileReading, nullptr) << "a dereference during a read yields null";
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0].rfind("Recursive Serialization is not supported. You can't dereference a PPtr while loading.", 0), 0u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"one:3", "three:3"})) << "the preallocated reference came along";

    // After the read the weak reference loads on demand.
    Events().clear();
    TestAsset* one = static_cast<TestAsset*>(Object::IDToPointer(oneID));
    ASSERT_NE(one->m_Weak.Resolve(), nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"two:3"}));
}

TEST_F(PersistentManagerTest, ListLoadsProgressAndFailures)
{
    WriteReferencingFiles(*this, PathOf("a.assets"), PathOf("b.assets"));
    const int one = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 1);
    const int two = PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), 2);
    std::atomic<float> output{-1.0f};
    LoadProgress progress(&output, 0.9f, 10);
    int callbacks = 0;
    progress.AddCallback([](Object*, void* count) { return ++*static_cast<int*>(count) != 0; }, &callbacks);
    PM().LoadObjectsThreaded(nullptr, 0, progress);
    EXPECT_EQ(output, -1.0f) << "an empty list changes nothing";
    const int list[] = {one, 0, one, two};
    PM().LoadObjectsThreaded(list, 4, progress);
    EXPECT_FLOAT_EQ(output, 0.36f);
    EXPECT_EQ(callbacks, 2) << "zero entries and repeats advance the progress only";
    EXPECT_NE(PM().GetPartiallyLoadedObject(one), nullptr);
    EXPECT_EQ(Object::IDToPointer(one), nullptr) << "not integrated yet";
    PM().LoadObjectsThreaded(list, 4, progress);
    EXPECT_EQ(callbacks, 2) << "queued objects are skipped";
    PM().IntegrateAllThreadedObjects();
    EXPECT_NE(Object::IDToPointer(one), nullptr);

    LoadProgress none(&output, 0.0f, 0);
    PM().LoadObjectsThreaded(list, 1, none);
    EXPECT_EQ(output, 1.0f);

    // Failures: a missing file is reported and visible to the caller; an out-of-range scene is refused.
    m_Log.Clear();
    EXPECT_EQ(PM().LoadFileCompletely(PathOf("missing")), 1);
    EXPECT_EQ(PM().TakeLastLoadFailure(), PathOf("missing"));
    EXPECT_EQ(PM().TakeLastLoadFailure(), "");
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "Could not load '" + PathOf("missing") + "': the file does not exist.");

    // A stored class this build cannot produce: the read logs it and yields nothing.
    SerializedFileWriterOptions noTrees;
    noTrees.typeTrees = false;
    SerializedFileWriter unknown(noTrees);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.resize_initialized(4, 0);
    unknown.AddObjectData(1, 999, 999, data);
    WriteFile("unknown.assets", unknown);
    m_Log.Clear();
    EXPECT_EQ(PM().ReadObject(PM().GetInstanceIDFromPathAndFileID(PathOf("unknown.assets"), 1), 0), nullptr);
    ASSERT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(m_Log.Messages()[0], "Could not produce class with ID 999.\nThis could be caused by a class being "
                                   "stripped from the build even though it is needed. Try disabling 'Strip Engine "
                                   "Code' in Player Settings.");
    EXPECT_EQ(PM().GetActivationQueueSize(), 0u);

    TestAsset* far = MakeAsset("far", 1);
    SerializedFileWriter writer;
    writer.AddObject(*far, int64_t(1) << 31);
    WriteFile("far.level", writer);
    DestroySingleObject(far);
    m_Log.Clear();
    LoadProgress sceneProgress(nullptr, 0.0f, 0);
    EXPECT_TRUE(PM().LoadFileCompletelyThreaded(PathOf("far.level"), nullptr, nullptr, -1, true, sceneProgress));
    EXPECT_EQ(m_Log.Messages().size(), 1u);
    EXPECT_EQ(PM().TakeLastLoadFailure(), PathOf("far.level"));
    EXPECT_EQ(PM().GetActivationQueueSize(), 0u);
}

namespace
{
struct ProducedComponent
{
    int scriptInstanceID;
    bool scriptFound;
};
std::vector<ProducedComponent> s_Produced;
void RecordProducedComponent(Object& component, int scriptInstanceID, Object* script)
{
    static_cast<RecBehaviour&>(component).m_ScriptInstanceID = scriptInstanceID;
    s_Produced.push_back({scriptInstanceID, script != nullptr});
}
}

TEST_F(PersistentManagerTest, ScriptComponentsFindOnlyScriptsAlreadyRead)
{
    SetScriptComponentProduceHook(&RecordProducedComponent);
    SerializedFileWriterOptions noTrees;
    noTrees.typeTrees = false;
    SerializedFileWriter writer(noTrees);
    const int script = writer.AddScriptType(0, 2);
    dynamic_array<uint8_t> behaviourData, scriptData;
    Object* behaviour = ProduceObject<RecBehaviour>();
    Object* scriptAsset = ProduceObject<RecScript>();
    ASSERT_TRUE(WriteObjectToVector(*behaviour, &behaviourData, kSerializedFileTransfer));
    ASSERT_TRUE(WriteObjectToVector(*scriptAsset, &scriptData, kSerializedFileTransfer));
    DestroySingleObject(behaviour);
    DestroySingleObject(scriptAsset);
    writer.AddObjectData(1, 114, 114, behaviourData, script); // listed before its script
    writer.AddObjectData(2, 115, 115, scriptData);
    writer.AddObjectData(3, 114, 114, behaviourData, script);
    WriteFile("scripts.assets", writer);
    s_Produced.clear();
    EXPECT_EQ(PM().LoadFileCompletely(PathOf("scripts.assets")), 0);
    const int scriptID = PM().GetInstanceIDFromPathAndFileID(PathOf("scripts.assets"), 2);
    ASSERT_EQ(s_Produced.size(), 2u);
    EXPECT_EQ(s_Produced[0].scriptInstanceID, scriptID);
    EXPECT_FALSE(s_Produced[0].scriptFound) << "its script was neither queued nor in memory";
    EXPECT_TRUE(s_Produced[1].scriptFound);
    SetScriptComponentProduceHook(nullptr);
    for (const std::string& m : m_Log.Messages())
        ADD_FAILURE() << m;
}
