#include "SerializedFileTestSupport.h"

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>

using namespace sftest;

namespace
{
// Every reading of the time moves it on by a millisecond.
class SteppingClock : public IClock
{
public:
    double Now() override { return m_Now += 0.001; }
    void WaitUntil(double seconds) override { m_Now = seconds; }

private:
    double m_Now = 0.0;
};

class LoadingThreadTest : public PersistentManagerTest
{
protected:
    // level0: a manager (path 1) and "scene" (path 2), which references sharedassets0's "shared"
    // (path 1), which references resources' "third" (path 3).
    void WriteThreeFiles()
    {
        TestManager* manager = ProduceObject<TestManager>();
        TestAsset* scene = MakeAsset("scene", 10);
        TestAsset* shared = MakeAsset("shared", 20);
        TestAsset* third = MakeAsset("third", 30);
        scene->m_Ref = shared;
        shared->m_Ref = third;

        SerializedFileWriter level(SerializedFileWriterOptions{});
        const int sharedFile = level.AddExternal(FileIdentifier{PathOf("sharedassets0.assets"), {}, 0});
        level.MapExternalObject(shared->GetInstanceID(), sharedFile, 1);
        level.AddObject(*manager, 1);
        level.AddObject(*scene, 2);
        WriteFile("level0", level);

        SerializedFileWriter sharedWriter;
        const int resources = sharedWriter.AddExternal(FileIdentifier{PathOf("resources.assets"), {}, 0});
        sharedWriter.MapExternalObject(third->GetInstanceID(), resources, 3);
        sharedWriter.AddObject(*shared, 1);
        WriteFile("sharedassets0.assets", sharedWriter);

        SerializedFileWriter thirdWriter;
        thirdWriter.AddObject(*third, 3);
        WriteFile("resources.assets", thirdWriter);

        for (Object* o : std::initializer_list<Object*>{manager, scene, shared, third})
            DestroySingleObject(o);
    }
};

struct SceneLoad
{
    PersistentManager* manager = nullptr;
    std::string path;
    std::atomic<float> progress{-1.0f};
    std::vector<float> seen;
    bool failed = true;

    static void* Run(void* data)
    {
        SceneLoad& load = *static_cast<SceneLoad*>(data);
        LoadProgress progress(&load.progress, 1.0f, 0);
        progress.AddCallback(
            [](Object*, void* user) {
                SceneLoad& l = *static_cast<SceneLoad*>(user);
                l.seen.push_back(l.progress.load());
                return true;
            },
            &load);
        load.failed = load.manager->LoadFileCompletelyThreaded(load.path, nullptr, nullptr, -1, true, progress);
        return nullptr;
    }
};
}

TEST_F(LoadingThreadTest, ThreeFilesLoadOnTheLoadingThreadAndIntegrateTimeSliced)
{
    WriteThreeFiles();
    SceneLoad load;
    load.manager = &PM();
    load.path = PathOf("level0");
    Thread thread;
    thread.Run(&SceneLoad::Run, &load);
    // The main thread keeps asking while the load runs.
    while (thread.IsRunning())
    {
        PM().GetActivationQueueSize();
        PM().HasMemoryOrCachedSerializedFile("level0");
        PM().GetPartiallyLoadedObject(4);
    }
    thread.WaitForExit();
    ASSERT_FALSE(load.failed);
    EXPECT_EQ(load.seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(PM().GetActivationQueueSize(), 4u) << "the scene's two objects and the two it references";
    EXPECT_EQ(Object::IDToPointer(4), nullptr) << "nothing is registered before integration";
    EXPECT_TRUE(Events().empty());

    // Scene objects got block IDs 4 and 6; the referenced objects ordinary IDs after the block.
    const int shared = PM().GetInstanceIDFromPathAndFileID(PathOf("sharedassets0.assets"), 1);
    const int third = PM().GetInstanceIDFromPathAndFileID(PathOf("resources.assets"), 3);
    EXPECT_EQ(shared, 8);
    EXPECT_EQ(third, 10);
    SerializedObjectIdentifier id;
    EXPECT_FALSE(PM().InstanceIDToSerializedObjectIdentifier(6, id)) << "the block is cleared after the load";

    // A reference to a completed object integrates it at once.
    Object* sharedObject = InstanceIDToObject(shared);
    ASSERT_NE(sharedObject, nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"shared:3"}));

    // The loading queue's time-sliced integrator, through the manager's services: 3 ms a frame
    // on a clock that moves 1 ms per reading takes two objects a frame.
    SteppingClock clock;
    SetClock(&clock);
    PersistentManagerPreloadServices services;
    SetPreloadServices(&services);
    TimeSliceAwakeFromLoadQueue timeSlice;
    services.ExtractTimeSliceAwakeFromLoadQueue(timeSlice);
    int frames = 0;
    while (!timeSlice.IntegrateTimeSliced(3))
        ++frames;
    SetPreloadServices(nullptr);
    SetClock(nullptr);
    EXPECT_GE(frames, 1) << "the work was spread over frames";
    EXPECT_EQ(Events(), (std::vector<std::string>{"shared:3", "manager:3", "scene:3", "third:3"}));
    EXPECT_EQ(PM().GetActivationQueueSize(), 0u);
    TestAsset* scene = static_cast<TestAsset*>(Object::IDToPointer(6));
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->IsPersistent()) << "scene objects are read as not persistent";
    EXPECT_EQ(scene->m_Ref.GetPtr(), sharedObject);
    EXPECT_EQ(static_cast<TestAsset*>(sharedObject)->m_Ref.GetPtr(), Object::IDToPointer(third));
    EXPECT_TRUE(m_Log.Entries().empty());
}

namespace
{
struct ListLoad
{
    PersistentManager* manager;
    std::vector<int> ids;
    static void* Run(void* data)
    {
        ListLoad& load = *static_cast<ListLoad*>(data);
        LoadProgress progress(nullptr, 0.0f, 0);
        load.manager->LoadObjectsThreaded(load.ids.data(), int(load.ids.size()), progress);
        return nullptr;
    }
};
}

TEST_F(LoadingThreadTest, MainThreadReadsWhileTheLoadingThreadLoadsAList)
{
    for (const char* name : {"a.assets", "b.assets"})
    {
        SerializedFileWriter writer;
        std::vector<TestAsset*> assets;
        for (int i = 1; i <= 40; ++i)
        {
            assets.push_back(MakeAsset(Format("%s%d", name, i).c_str(), i));
            if (i > 1)
                assets.back()->m_Ref = assets[size_t(i - 2)];
            writer.AddObject(*assets.back(), i);
        }
        WriteFile(name, writer);
        for (TestAsset* asset : assets)
            DestroySingleObject(asset);
    }
    ListLoad load{&PM(), {}};
    std::vector<int> mainIDs;
    for (int i = 1; i <= 40; ++i)
    {
        load.ids.push_back(PM().GetInstanceIDFromPathAndFileID(PathOf("a.assets"), i));
        mainIDs.push_back(PM().GetInstanceIDFromPathAndFileID(PathOf("b.assets"), i));
    }
    Thread thread;
    thread.Run(&ListLoad::Run, &load);
    for (int id : mainIDs)
        EXPECT_NE(InstanceIDToObject(id), nullptr);
    thread.WaitForExit();
    PM().IntegrateAllThreadedObjects();
    for (int id : load.ids)
        EXPECT_NE(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(PM().GetActivationQueueSize(), 0u);
    EXPECT_EQ(Events().size(), 80u);
    EXPECT_TRUE(m_Log.Entries().empty());
}
