#pragma once
// Batch deletion: the main thread unregisters many objects at once (step 1 of a deletion) and hands
// their pointers to the "BatchDeleteObjects" thread, which runs the destructors and frees (step 2).
// Records are consumed in the order they are committed.

#include "Runtime/BaseClasses/BaseObject.h"

// One record being filled on the main thread.
struct BatchDelete
{
    int reservedObjectCount = 0; // at most kMaxObjectsPerBatch
    int objectCount = 0;         // slots filled so far
    Object** objects = nullptr;  // the record's slots
};

const int kMaxObjectsPerBatch = 256;

void InitializeBatchDelete();
// Ends the thread after it has destroyed every committed record.
void CleanupBatchDelete();
bool IsBatchDeleteRunning();

// Reserves a record for min(count, 256) objects.
void CreateBatchDelete(BatchDelete& batch, unsigned long count);
// Unregisters the filled objects under the object-creation lock and submits the record. Without a
// running batch thread the second half runs at once on the calling thread.
void CommitBatchDelete(BatchDelete& batch);
// Deletes the objects of a list of instance IDs in records of up to 256; unknown IDs are skipped.
void BatchDeleteObjectInternal(const int* instanceIDs, int count);

// Test support: called on the batch thread with the count of every record it destroys.
void SetBatchDeleteRecordObserver(void (*observer)(int count));
