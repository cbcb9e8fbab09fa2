#include "Runtime/BaseClasses/BatchDelete.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The stream carries one record per batch: a count (0 ends the thread), then that many object
// pointers; null slots are skipped. Pointers are 8 bytes here, so a record is at most 2,052 bytes.
struct BatchDeleteManager
{
    Thread thread;
    ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, 0x80000};
};

BatchDeleteManager* gBatchDeleteManager = nullptr;
void (*gRecordObserver)(int) = nullptr;

void DestroyObjects(Object* const* objects, int count)
{
    for (int i = 0; i < count; ++i)
        if (objects[i] != nullptr)
            delete_object_internal_step2(objects[i]);
    if (gRecordObserver != nullptr)
        gRecordObserver(count);
}

void* BatchDeleteThreadMain(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteManager*>(userData)->stream;
    for (;;)
    {
        const int32_t count = stream.ReadValueType<int32_t>();
        if (count == 0)
        {
            stream.ReadReleaseData();
            break;
        }
        Object* const* objects =
            static_cast<Object* const*>(stream.ReserveForRead(uint32_t(count) * sizeof(Object*), alignof(Object*)));
        DestroyObjects(objects, count);
        stream.ReadReleaseData();
    }
    return nullptr;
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
    gBatchDeleteManager->stream.WriteValueType<int32_t>(0);
    gBatchDeleteManager->stream.WriteSubmitData();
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
    batch.objects = nullptr;
    // An empty record would read as the end of the stream: reserve nothing for it.
    if (batch.reservedObjectCount == 0)
        return;
    const size_t bytes = sizeof(Object*) * size_t(batch.reservedObjectCount);
    if (gBatchDeleteManager != nullptr)
    {
        ThreadedStreamBuffer& stream = gBatchDeleteManager->stream;
        stream.WriteValueType<int32_t>(batch.reservedObjectCount);
        batch.objects = static_cast<Object**>(stream.ReserveForWrite(uint32_t(bytes), alignof(Object*)));
    }
    else
        batch.objects = static_cast<Object**>(
            malloc_internal(bytes, alignof(Object*), kMemGarbageCollector, 0, __FILE__, __LINE__));
}

void CommitBatchDelete(BatchDelete& batch)
{
    if (batch.reservedObjectCount == 0)
        return;
    LockObjectCreation();
    for (int i = 0; i < batch.objectCount; ++i)
        if (batch.objects[i] != nullptr)
            delete_object_internal_step1(batch.objects[i]);
    for (int i = batch.objectCount; i < batch.reservedObjectCount; ++i)
        batch.objects[i] = nullptr;
    UnlockObjectCreation();

    if (gBatchDeleteManager != nullptr)
        gBatchDeleteManager->stream.WriteSubmitData();
    else
    {
        // No batch thread: the second half runs here.
        DestroyObjects(batch.objects, batch.reservedObjectCount);
        free_alloc_internal(batch.objects, kMemGarbageCollector);
    }
    batch = BatchDelete();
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
