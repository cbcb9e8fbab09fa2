// Streamed textures end to end on real threads: a loading thread reads three texture assets and
// queues their uploads, the asynchronous read thread reads their pixels from a resource file,
// four job workers make the copies, and the main thread's frames upload them and integrate each
// texture through the loading queue only once its fence has completed.

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadServices.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/Graphics/Texture/StreamedTextureSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace streamtest;
using namespace texturetest;

namespace
{
// The engine's upload hooks of the loading queue; integration wakes the object on the main thread
// and notes whether its upload had completed by then.
class UploadPreloadServices : public PreloadServices
{
public:
    AsyncFence GetAsyncUploadFence(Object* object) override { return AsyncUploadManager::GetAsyncFence(object); }
    bool HasAsyncUploadCompleted(const AsyncFence& fence) override { return AsyncUploadManager::HasCompleted(fence); }
    void IntegrateObjectAndUnlockIntegrationMutex(int instanceID) override
    {
        Object* object = Object::IDToPointer(instanceID);
        ASSERT_NE(object, nullptr);
        Texture2D* texture = static_cast<Texture2D*>(object);
        integratedBeforeUpload = integratedBeforeUpload || !AsyncUploadManager::HasCompleted(texture->GetAsyncFence());
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        integrated.push_back(texture->GetName());
    }

    std::vector<std::string> integrated;
    bool integratedBeforeUpload = false;
};

struct LoadingThreadWork
{
    std::vector<Texture2D*> textures;
    std::vector<StreamedTextureAsset>* assets = nullptr;
    TimeSliceAwakeFromLoadQueue* queue = nullptr;
    bool readFailed = false;

    // As the persistent manager does per object: read it, wake it threaded, hand it to the queue.
    static void* Run(void* data)
    {
        LoadingThreadWork& work = *static_cast<LoadingThreadWork*>(data);
        for (size_t i = 0; i < work.textures.size(); ++i)
        {
            work.readFailed = !ReadAsset(*work.textures[i], (*work.assets)[i]) || work.readFailed;
            work.textures[i]->AwakeFromLoadThreaded();
            AddToTimeSliceAwakeFromLoadQueueProgressCallback(work.textures[i], work.queue);
        }
        return nullptr;
    }
};

class AsyncUploadThreads : public StreamedUploadTest
{
protected:
    AsyncUploadThreads()
    {
        SetAsyncReadHandler(nullptr);
        InitializeAsyncReadManager();
        CreateJobQueue("Korvo Job System", "Worker Thread", 4);
        SetPreloadServices(&services);
    }
    ~AsyncUploadThreads() override
    {
        SetPreloadServices(nullptr);
        DestroyAsyncUploadManager(); // waits for its reads and jobs first
        DestroyJobQueue();
        CleanupAsyncReadManager();
    }

    UploadPreloadServices services;
};
} // namespace

TEST_F(AsyncUploadThreads, ThreeStreamedTexturesLoadReadCopyUploadAndIntegrate)
{
    GetGraphicsCaps().npotTextures = 0; // the ETC texture's 12x12 needs scaled and padded copies
    std::vector<StreamedTextureAsset> assets = {Asset2D("etc", 12, 12, kTexFormatETC1RGB, true),
                                                Asset2D("large", 1024, 512, kTexFormatRGBA32, false),
                                                AssetCube("cube", 16, kTexFormatRGBA32)};
    assets[1].settings.m_FilterMode = kTexFilterNearest;
    for (size_t i = 0; i < assets.size(); ++i)
        file.Append(assets[i], uint8_t(i * 50 + 1));
    file.Write();

    LoadingThreadWork work;
    work.textures = {Make<Texture2D>("etc"), Make<Texture2D>("large"), Make<Cubemap>("cube")};
    work.assets = &assets;
    TimeSliceAwakeFromLoadQueue queue;
    work.queue = &queue;
    Thread loading;
    loading.Run(&LoadingThreadWork::Run, &work);
    loading.WaitForExit();
    ASSERT_FALSE(work.readFailed);
    Texture2D* etc = work.textures[0];
    Texture2D* large = work.textures[1];
    Texture2D* cube = work.textures[2];
    EXPECT_EQ(Manager().GetInstructionsQueued(), 3);

    // 0 ms slices: reads are issued, nothing is uploaded or integrated.
    for (int frame = 0; frame < 5; ++frame)
    {
        Manager().AsyncResourceUpload(device, 0, 1);
        EXPECT_FALSE(queue.IntegrateTimeSliced(100));
    }
    EXPECT_EQ(device.uploads.size(), 0u);
    EXPECT_TRUE(services.integrated.empty());
    EXPECT_EQ(Manager().GetRingCapacity(), size_t(1) << 20);

    // Waiting for the ETC texture uploads it in 2 ms slices: its copies were made on a worker.
    Manager().SyncAsyncResourceUpload(device, etc->GetAsyncFence(), 1);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(etc->GetAsyncFence()));
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].id, etc->GetTextureID());
    EXPECT_EQ(device.uploads[0].format, kTexFormatRGBA32);
    EXPECT_EQ(device.uploads[0].width, 16);
    EXPECT_EQ(device.uploads[0].mipCount, 5);
    EXPECT_EQ(device.uploads[1].id, etc->GetUnscaledTextureID());
    EXPECT_EQ(device.uploads[1].format, kTexFormatETC1RGB);
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(large->GetAsyncFence()));

    // The large texture (2 MiB) did not fit the 1 MiB ring: once the ETC read was done and uploaded
    // (no read in flight) the ring grew to 4 MiB, the next power of two of its reservation, and
    // its read was issued; the cubemap follows it.
    EXPECT_EQ(Manager().GetRingCapacity(), size_t(4) << 20);
    EXPECT_GE(Manager().GetReadsIssued(), 2);
    std::vector<size_t> capacities;
    int frames = 0;
    while (!AsyncUploadManager::HasCompleted(cube->GetAsyncFence()) && frames < 100000)
    {
        Manager().AsyncResourceUpload(device, 2, 1);
        if (Manager().GetRingCapacity() != size_t(4) << 20)
            capacities.push_back(Manager().GetRingCapacity());
        queue.IntegrateTimeSliced(100);
        ++frames;
        Thread::Sleep(0.0001);
    }
    EXPECT_TRUE(capacities.empty() || capacities == std::vector<size_t>{0}) << "no other size on the way";
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(large->GetAsyncFence()));
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(cube->GetAsyncFence()));
    while (!queue.IntegrateTimeSliced(100))
        Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetRingCapacity(), 0u) << "freed once everything streamed";

    ASSERT_EQ(device.uploads.size(), 4u);
    EXPECT_EQ(device.uploads[2].id, large->GetTextureID());
    EXPECT_EQ(device.uploads[2].bytes, file.Range(assets[1]));
    EXPECT_EQ(device.uploads[3].kind, "Cube");
    EXPECT_EQ(device.uploads[3].bytes, file.Range(assets[2]));

    // Every upload is followed by the sampler settings of its texture with shadow sampling mode 2.
    const std::vector<GfxCall>& calls = device.Log().Calls();
    int uploads = 0;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].op != "UploadTexture2D" && calls[i].op != "UploadTextureCube")
            continue;
        ++uploads;
        ASSERT_LT(i + 1, calls.size());
        const std::string id = calls[i].args.substr(0, calls[i].args.find(','));
        EXPECT_EQ(calls[i + 1].op, "SetTextureParams");
        EXPECT_EQ(calls[i + 1].args.substr(0, id.size() + 1), id + ",");
        EXPECT_EQ(calls[i + 1].args.substr(calls[i + 1].args.size() - 3), ", 2");
    }
    EXPECT_EQ(uploads, 4);

    // The loading queue integrated each texture after its fence completed, in load order.
    EXPECT_EQ(services.integrated, (std::vector<std::string>{"etc", "large", "cube"}));
    EXPECT_FALSE(services.integratedBeforeUpload);
    for (Texture2D* t : work.textures)
        EXPECT_EQ(t->GetTextureData(), nullptr) << t->GetName();
}

// Many streamed textures through the real threads, some of whose ranges lie past the end of a
// short file: every fence completes, the missing ones with their failure line.
TEST_F(AsyncUploadThreads, ManyTexturesWithSomeRangesMissingAllComplete)
{
    GetGraphicsCaps().npotTextures = 0;
    std::vector<StreamedTextureAsset> assets;
    for (int i = 0; i < 48; ++i)
        assets.push_back(i % 3 == 0 ? Asset2D(("etc" + std::to_string(i)).c_str(), 12, 8, kTexFormatETC1RGB, false)
                                    : Asset2D(("rgba" + std::to_string(i)).c_str(), 32, 32, kTexFormatRGBA32, true));
    for (StreamedTextureAsset& a : assets)
        file.Append(a, 7);
    const long cut = long(assets[40].stream.offset) + 5;
    file.Write(cut);

    LoadingThreadWork work;
    for (StreamedTextureAsset& a : assets)
        work.textures.push_back(Make<Texture2D>(a.name.c_str()));
    work.assets = &assets;
    TimeSliceAwakeFromLoadQueue queue;
    work.queue = &queue;
    Thread loading;
    loading.Run(&LoadingThreadWork::Run, &work);
    ConsoleCapture console;
    // The main thread runs frames while the loading thread still queues.
    int frames = 0;
    while ((loading.IsRunning() || !queue.IntegrateTimeSliced(100)) && frames < 1000000)
    {
        Manager().AsyncResourceUpload(device, 2, 1);
        ++frames;
    }
    loading.WaitForExit();
    while (!queue.IntegrateTimeSliced(100))
        Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(services.integrated.size(), assets.size());
    EXPECT_FALSE(services.integratedBeforeUpload);
    for (size_t i = 0; i < assets.size(); ++i)
    {
        const bool whole = long(assets[i].stream.offset + assets[i].ByteCount()) <= cut;
        EXPECT_EQ(console.Contains("failed to load " + assets[i].name + " from"), !whole) << assets[i].name;
        EXPECT_EQ(device.LastUploadOf(work.textures[i]->GetTextureID()) != nullptr, whole) << assets[i].name;
    }
    Manager().AsyncResourceUpload(device, 2, 1);
    EXPECT_EQ(Manager().GetRingCapacity(), 0u);
}
