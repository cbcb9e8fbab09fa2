#pragma once
// The process-wide memory manager. Every engine allocation names a memory label; the manager maps
// the label to one allocator. Until the main thread initialises the real allocators (and again after
// it cleans them up) every request goes to a fallback heap and labels are ignored.
//
// Sizes are byte counts; alignments are powers of two, rounded up to a multiple of 16. options bit 0
// (kAllocateOptionReturnNullIfOutOfMemory) returns null silently instead of reporting out of memory.
// file and line name the call site and appear only in reports. Nothing throws.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"

class BaseAllocator;
class CustomAllocatorTable;
class StackAllocator;
template <class T> class TLSAllocator;

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

enum
{
    kDefaultMemoryAlignment = 16,
    kMaxAllocators = 16,
    kMaxCustomAllocators = 512,
};

class MemoryManager
{
public:
    MemoryManager();
    ~MemoryManager();

    void* Allocate(size_t size, size_t align, MemLabelIdentifier label, int options = kAllocateOptionNone,
                   const char* file = "", int line = 0);
    void* Reallocate(void* ptr, size_t size, size_t align, MemLabelIdentifier label,
                     int options = kAllocateOptionNone, const char* file = "", int line = 0);
    // Frees memory allocated with label; a pointer the label's allocator does not own still reaches
    // its owner.
    void Deallocate(void* ptr, MemLabelIdentifier label);
    // Frees memory whose label is unknown by finding its owner.
    void Deallocate(void* ptr);

    // The label's allocator; for a custom label the allocator in its table slot, or null.
    BaseAllocator* GetAllocator(MemLabelIdentifier label);
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);

    bool IsActive() const { return m_IsActive; }
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAtIndex(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_TempAllocator; }
    // Whether an allocator of the manager other than except owns ptr: the listed allocators, the
    // fallback heap, the custom table and the calling thread's temporary allocator.
    bool IsOwnedByEngineHeap(const void* ptr, const BaseAllocator* except) const;

    // Start-up and shut-down of the global manager on the main thread (RuntimeInitialize and
    // RuntimeCleanup): the main thread's ThreadInitialize(0) and ThreadCleanup().
    static void StaticInitialize();
    static void StaticDestroy();
    // Every engine thread calls these at its start and end: they create and destroy the thread's
    // temporary stack allocator (stackSize 0: 1 MiB on the main thread, 64 KiB elsewhere). The
    // first call on the main thread activates the label table.
    static void ThreadInitialize(size_t stackSize = 0);
    static void ThreadCleanup();

    // Frame maintenance of every allocator; the player loop calls it once per frame.
    void FrameMaintenance(bool atShutdown);
    // The calling thread's stack allocator: frame maintenance and a new block size.
    void ThreadTempAllocFrameMaintenance();
    void SetTempAllocatorSize(size_t size);

    // The C library's heap, which the allocators take their memory from. Null is ignored by free.
    static void* LowLevelAllocate(size_t size);
    static void* LowLevelCAllocate(size_t count, size_t size);
    static void* LowLevelReallocate(void* ptr, size_t size, size_t oldSize);
    static void LowLevelFree(void* ptr, size_t size);

    // Accepted; without effect.
    static void DisallowAllocationsOnThisThread() {}
    static void ReallowAllocationsOnThisThread() {}

private:
    void InitializeThread(size_t stackSize, bool isMainThread);
    void CleanupThread(bool isMainThread);
    void InitializeDefaultAllocators();
    void InitializeMainThreadAllocators();
    BaseAllocator* CustomAllocator(MemLabelIdentifier label) const;
    BaseAllocator* CustomAllocatorContainingPtr(const void* ptr, const BaseAllocator* except) const;
    void* ReallocateMove(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options,
                         const char* file, int line);

    int m_NumAllocators = 0;
    bool m_IsInitializedMainThreadAllocators = false;
    bool m_IsActive = false;
    TLSAllocator<StackAllocator>* m_TempAllocator = nullptr;
    BaseAllocator* m_FallbackAllocator = nullptr;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    // The custom allocators' table and its lock (MemoryManager.cpp), in the manager's static block.
    CustomAllocatorTable* m_CustomAllocators = nullptr;
    // "IOS new_delete": it answers ownership by asking every other allocator, so they skip it.
    BaseAllocator* m_NewDeleteAllocator = nullptr;
    BaseAllocator* m_AllocatorMap[kMemLabelCount] = {};
};

// The manager, constructed on first call in a static block.
MemoryManager& GetMemoryManager();

// The out-of-memory report: printed to the console and logged as a severe error.
void OutOfMemoryError(size_t size, size_t align, MemLabelIdentifier label, int line, const char* file);
// Appends the one-line-per-allocator memory overview to text.
void PrintShortMemoryStats(std::string& text);

void* malloc_internal(size_t size, size_t align, MemLabelIdentifier label, int options, const char* file, int line);
void* realloc_internal(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options, const char* file,
                       int line);
void free_alloc_internal(void* ptr, MemLabelIdentifier label);

void* operator new(size_t size, MemLabelIdentifier label, size_t align, const char* file, int line);
void operator delete(void* ptr, MemLabelIdentifier label, size_t align, const char* file, int line);

// Call-site macros. KORVO_NEW constructs with the label's allocator; KORVO_DELETE destroys and frees
// with the same label.
#define KORVO_MALLOC(label, size) malloc_internal((size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define KORVO_MALLOC_NULL(label, size)                                                                         \
    malloc_internal((size), kDefaultMemoryAlignment, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__,   \
                    __LINE__)
#define KORVO_MALLOC_ALIGNED(label, size, align) malloc_internal((size), (align), (label), 0, __FILE__, __LINE__)
#define KORVO_REALLOC(label, ptr, size)                                                                        \
    realloc_internal((ptr), (size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define KORVO_REALLOC_ALIGNED(label, ptr, size, align)                                                         \
    realloc_internal((ptr), (size), (align), (label), 0, __FILE__, __LINE__)
#define KORVO_FREE(label, ptr) free_alloc_internal((ptr), (label))

#define KORVO_NEW(type, label) new ((label), alignof(type), __FILE__, __LINE__) type
#define KORVO_NEW_ALIGNED(type, label, align) new ((label), (align), __FILE__, __LINE__) type

template <class T> inline void korvo_delete(T* ptr, MemLabelIdentifier label)
{
    if (!ptr)
        return;
    ptr->~T();
    free_alloc_internal((void*)ptr, label);
}
#define KORVO_DELETE(ptr, label)                                                                                \
    do                                                                                                         \
    {                                                                                                          \
        korvo_delete((ptr), (label));                                                                          \
        (ptr) = nullptr;                                                                                       \
    } while (0)
