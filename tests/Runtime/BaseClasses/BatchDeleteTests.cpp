#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/BatchDelete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
std::vector<int> s_Records; // written on the batch thread, read after it has ended

void RecordCount(int count)
{
    s_Records.push_back(count);
}

// Counts destructor runs across threads.
std::atomic<int> s_Destroyed{0};
void CountDestroyed(void*, void*, int code)
{
    if (code == kWillDestroyEvent)
        s_Destroyed.fetch_add(1);
}
}

TEST(BatchDelete, SixHundredIDsGoInRecordsOf256_256_88AndUnknownIDsAreSkipped)
{
    s_Records.clear();
    s_Destroyed = 0;
    SetBatchDeleteRecordObserver(&RecordCount);
    InitializeBatchDelete();
    ASSERT_TRUE(IsBatchDeleteRunning());

    std::vector<int> ids;
    for (int i = 0; i < 600; ++i)
    {
        if (i % 100 == 7)
        {
            ids.push_back(-999999 - 2 * i); // names no live object
            continue;
        }
        TextAsset* asset = ProduceObject<TextAsset>();
        asset->AddEvent(&CountDestroyed, nullptr);
        ids.push_back(asset->GetInstanceID());
    }
    BatchDeleteObjectInternal(ids.data(), int(ids.size()));
    // Step 1 ran on this thread: nothing is findable any more.
    for (int id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ(594, s_Destroyed.load());

    BatchDelete empty;
    CreateBatchDelete(empty, 0);
    CommitBatchDelete(empty); // an empty batch does not end the thread

    BatchDelete partial;
    CreateBatchDelete(partial, 10);
    partial.objects[partial.objectCount++] = ProduceObject<TextAsset>();
    CommitBatchDelete(partial); // unfilled slots become null

    CleanupBatchDelete(); // returns once every record is destroyed
    EXPECT_FALSE(IsBatchDeleteRunning());
    EXPECT_EQ((std::vector<int>{256, 256, 88, 10}), s_Records);
    SetBatchDeleteRecordObserver(nullptr);
}

TEST(BatchDelete, WithoutTheThreadTheCallerDestroys)
{
    s_Records.clear();
    SetBatchDeleteRecordObserver(&RecordCount);
    int id = ProduceObject<TextAsset>()->GetInstanceID();
    BatchDeleteObjectInternal(&id, 1);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    EXPECT_EQ((std::vector<int>{1}), s_Records);
    SetBatchDeleteRecordObserver(nullptr);
}

TEST(InstanceIDs, LockFreeAndLockedAllocationsNeverCollide)
{
    // A loading thread allocates under the creation lock while another takes scene handles lock-free.
    const int kPerThread = 2000;
    std::vector<int> lockFree(kPerThread), locked(kPerThread);
    std::vector<Object*> objects(kPerThread);
    std::thread a([&] {
        for (int i = 0; i < kPerThread; ++i)
            lockFree[size_t(i)] = AllocateNextLowestInstanceID();
    });
    std::thread b([&] {
        for (int i = 0; i < kPerThread; ++i)
            objects[size_t(i)] = Object::Produce(49, 0, kMemBaseObject, kCreateObjectFromNonMainThread);
    });
    a.join();
    b.join();
    std::set<int> all(lockFree.begin(), lockFree.end());
    for (int i = 0; i < kPerThread; ++i)
    {
        locked[size_t(i)] = objects[size_t(i)]->GetInstanceID();
        all.insert(locked[size_t(i)]);
    }
    EXPECT_EQ(size_t(2 * kPerThread), all.size());
    for (Object* o : objects)
        DestroySingleObject(o);
}
