#include "Runtime/BaseClasses/BatchDelete.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <deque>

namespace
{
// A record as streamed to the thread: its count (0 ends the thread), then the slots.
struct Record
{
    int count;
    Object** objects;
};

struct BatchDeleteManager
{
    Thread thread;
    Mutex mutex;
    Semaphore available;
    std::deque<Record> records;
};

BatchDeleteManager* gBatchDeleteManager = nullptr;
void (*gRecordObserver)(int) = nullptr;

Object** AllocateSlots(int count)
{
    return static_cast<Object**>(malloc_internal(sizeof(Object*) * size_t(std::max(count, 1)), alignof(Object*),
                                                 kMemGarbageCollector, 0, __FILE__, __LINE__));
}

void DestroyRecord(const Record& record)
{
    for (int i = 0; i < record.count; ++i)
        if (record.objects[i] != nullptr)
            delete_object_internal_step2(record.objects[i]);
    if (gRecordObserver != nullptr)
        gRecordObserver(record.count);
    free_alloc_internal(record.objects, kMemGarbageCollector);
}

void* BatchDeleteThreadMain(void* userData)
{
    BatchDeleteManager& manager = *static_cast<BatchDeleteManager*>(userData);
    for (;;)
    {
        manager.available.WaitForSignal();
        Record record;
        {
            Mutex::AutoLock lock(manager.mutex);
            record = manager.records.front();
            manager.records.pop_front();
        }
        if (record.count == 0)
        {
            free_alloc_internal(record.objects, kMemGarbageCollector);
            break;
        }
        DestroyRecord(record);
    }
    return nullptr;
}

void Submit(const Record& record)
{
    {
        Mutex::AutoLock lock(gBatchDeleteManager->mutex);
        gBatchDeleteManager->records.push_back(record);
    }
    gBatchDeleteManager->available.Signal();
}
}

void InitializeBatchDelete()
{
    if (gBatchDeleteManager != nullptr)
        return;
    gBatchDeleteManager = new BatchDeleteManager();
    gBatchDeleteManager->thread.SetName("BatchDeleteObjects");
    gBatchDeleteManager->thread.SetPriority(kBelowNormalPriority);
    gBatchDeleteManager->thread.Run(&BatchDeleteThreadMain, gBatchDeleteManager);
}

void CleanupBatchDelete()
{
    if (gBatchDeleteManager == nullptr)
        return;
    Submit(Record{0, AllocateSlots(0)});
    gBatchDeleteManager->thread.WaitForExit(false);
    delete gBatchDeleteManager;
    gBatchDeleteManager = nullptr;
}

bool IsBatchDeleteRunning()
{
    return gBatchDeleteManager != nullptr;
}

void SetBatchDeleteRecordObserver(void (*observer)(int count))
{
    gRecordObserver = observer;
}

void CreateBatchDelete(BatchDelete& batch, unsigned long count)
{
    batch.reservedObjectCount = int(std::min<unsigned long>(count, kMaxObjectsPerBatch));
    batch.objectCount = 0;
    batch.objects = AllocateSlots(batch.reservedObjectCount);
}

void CommitBatchDelete(BatchDelete& batch)
{
    LockObjectCreation();
    for (int i = 0; i < batch.objectCount; ++i)
        if (batch.objects[i] != nullptr)
            delete_object_internal_step1(batch.objects[i]);
    for (int i = batch.objectCount; i < batch.reservedObjectCount; ++i)
        batch.objects[i] = nullptr;
    UnlockObjectCreation();

    const Record record{batch.reservedObjectCount, batch.objects};
    batch = BatchDelete();
    if (record.count == 0)
    {
        // An empty record would read as the end of the stream.
        free_alloc_internal(record.objects, kMemGarbageCollector);
        return;
    }
    if (gBatchDeleteManager != nullptr)
        Submit(record);
    else
        DestroyRecord(record);
}

void BatchDeleteObjectInternal(const int* instanceIDs, int count)
{
    for (int done = 0; done < count;)
    {
        BatchDelete batch;
        CreateBatchDelete(batch, static_cast<unsigned long>(count - done));
        for (int i = 0; i < batch.reservedObjectCount; ++i)
            batch.objects[batch.objectCount++] = Object::IDToPointer(instanceIDs[done + i]);
        done += batch.reservedObjectCount;
        CommitBatchDelete(batch);
    }
}
