#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/KorvoDefaultAllocator.h"
#include "Runtime/Allocator/SanitizerHeap.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Logging/LogAssert.h"

// Custom allocators: a free slot holds the index of the next free slot (a free list from slot 0); a
// value above kMaxCustomAllocators is an allocator. Nothing in the engine registers one, so every
// custom label finds a free slot and its requests are refused.
class CustomAllocatorTable
{
public:
    CustomAllocatorTable()
    {
        for (int i = 0; i < kMaxCustomAllocators; i++)
            slots[i] = (uintptr_t)(i + 1);
    }

    std::mutex mutex;
    uintptr_t slots[kMaxCustomAllocators];
    // Occupied slots; the owner search skips the table while there are none.
    std::atomic<int> count{0};
};

// [SECTION] The static block
// The manager and the allocators it creates before the heap is usable live in one static block,
// handed out in order: the manager, its custom allocator table, the fallback heap, the six default
// allocators and the temporary allocator. They are never freed; clean-up only runs their destructors.
namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef KorvoDefaultAllocator<LowLevelAllocator> DefaultAllocator;

constexpr size_t Slot(size_t size)
{
    return (size + 15) & ~(size_t)15;
}
constexpr size_t kStaticBlockSize = Slot(sizeof(MemoryManager)) + Slot(sizeof(CustomAllocatorTable)) +
                                    Slot(sizeof(FallbackAllocator)) +
                                    (4 + KORVO_ADDRESS_SANITIZER) * Slot(sizeof(DefaultAllocator)) +
                                    Slot(sizeof(ThreadsafeLinearAllocator)) + Slot(sizeof(IphoneNewLabelAllocator)) +
                                    Slot(sizeof(TLSAllocator<StackAllocator>));

alignas(16) char g_MemoryBlockForMemoryManager[kStaticBlockSize];
char* g_MemoryBlockPtr = g_MemoryBlockForMemoryManager;

void* GetPreallocatedMemory(size_t size)
{
    char* p = g_MemoryBlockPtr;
    if (p + Slot(size) > g_MemoryBlockForMemoryManager + kStaticBlockSize)
    {
        fputs("Memory manager: static block exhausted\n", stderr);
        abort();
    }
    g_MemoryBlockPtr = p + Slot(size);
    return p;
}

template <class T, class... Args> T* NewStatic(Args... args)
{
    return new (GetPreallocatedMemory(sizeof(T))) T(args...);
}

const size_t kMainThreadStackSize = 1024 * 1024;
const size_t kWorkerThreadStackSize = 64 * 1024;
const uint64_t kOverflowMargin = 65536;

inline size_t RoundAlignment(size_t align)
{
    return align <= (size_t)kDefaultMemoryAlignment ? (size_t)kDefaultMemoryAlignment : (align + 15) & ~(size_t)15;
}

// The request does not fit the engine's 32-bit allocation size: size + alignment + 64 KiB.
inline bool IsOverflow(size_t size, size_t align)
{
    return (uint64_t)align > 0xFFFFFFFFull || (uint64_t)size > 0xFFFFFFFFull - kOverflowMargin - align;
}

void ReportOverflow(int options)
{
    DebugStringToFile("Overflow in memory allocator.", 0, "", 0,
                      (options & kAllocateOptionReturnNullIfOutOfMemory) ? (int)kModeWarning : (int)kModeAssert);
}

// [SECTION] The AddressSanitizer build's heap
// Made with the manager, before any request, and never destroyed: it serves before start-up and
// after shut-down as well. Null in every other build.
BaseAllocator* g_SanitizerHeap = nullptr;
std::atomic<bool> g_RouteToSanitizerHeap{KORVO_ADDRESS_SANITIZER != 0};

inline BaseAllocator* SanitizerHeap()
{
    return KORVO_ADDRESS_SANITIZER ? g_SanitizerHeap : nullptr;
}

inline bool RoutesToSanitizerHeap()
{
    return KORVO_ADDRESS_SANITIZER && g_RouteToSanitizerHeap.load(std::memory_order_relaxed);
}

void ReportMissingAllocator(MemLabelIdentifier label, int options)
{
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        return;
    char text[128];
    snprintf(text, sizeof text, "Could not allocate memory: no allocator is registered for custom memory label %d.",
             (int)label);
    DebugStringToFile(text, 0, "", 0, kModeError);
}

// p, after the out-of-memory report when it is null and the caller did not allow null.
void* CheckedResult(void* p, size_t size, size_t align, MemLabelIdentifier label, int options, const char* file,
                    int line)
{
    if (!p && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        OutOfMemoryError(size, align, label, line, file);
    return p;
}

// Every label but a custom one without allocator, which is refused as elsewhere.
void* AllocateFromSanitizerHeap(MemoryManager& manager, size_t size, size_t align, MemLabelIdentifier label,
                                int options, const char* file, int line)
{
    if ((unsigned)label >= kMemLabelCount && !manager.GetAllocator(label))
    {
        ReportMissingAllocator(label, options);
        return nullptr;
    }
    return CheckedResult(g_SanitizerHeap->Allocate(size, align), size, align, label, options, file, line);
}
} // namespace

// [SECTION] Construction
bool IsRoutingToSanitizerHeap()
{
    return RoutesToSanitizerHeap();
}

void SetSanitizerHeapRouting(bool on)
{
    g_RouteToSanitizerHeap.store(on && KORVO_ADDRESS_SANITIZER, std::memory_order_relaxed);
}

MemoryManager::MemoryManager()
{
    if (KORVO_ADDRESS_SANITIZER)
        g_SanitizerHeap = NewStatic<DefaultAllocator>("ALLOC_SANITIZER_HEAP");
    m_CustomAllocators = NewStatic<CustomAllocatorTable>();
    m_FallbackAllocator = NewStatic<FallbackAllocator>((size_t)1024 * 1024, (size_t)0, true, (BaseAllocator*)nullptr,
                                                       "ALLOC_FALLBACK");
    for (BaseAllocator*& a : m_AllocatorMap)
        a = m_FallbackAllocator;
}

MemoryManager::~MemoryManager() {}

MemoryManager& GetMemoryManager()
{
    static MemoryManager* s_Manager = NewStatic<MemoryManager>();
    return *s_Manager;
}

void MemoryManager::InitializeDefaultAllocators()
{
    BaseAllocator* defaultAllocator = NewStatic<DefaultAllocator>("ALLOC_DEFAULT");
    m_Allocators[m_NumAllocators++] = defaultAllocator;
    for (BaseAllocator*& a : m_AllocatorMap)
        a = defaultAllocator;

    BaseAllocator* tempJob = NewStatic<ThreadsafeLinearAllocator>((size_t)256 * 1024, 64, "ALLOC_TEMP_JOB");
    m_Allocators[m_NumAllocators++] = tempJob;
    BaseAllocator* newDelete = NewStatic<IphoneNewLabelAllocator>("IOS new_delete");
    m_Allocators[m_NumAllocators++] = newDelete;
    m_NewDeleteAllocator = newDelete;
    BaseAllocator* gameObject = NewStatic<DefaultAllocator>("ALLOC_GAMEOBJECT");
    m_Allocators[m_NumAllocators++] = gameObject;
    BaseAllocator* gfx = NewStatic<DefaultAllocator>("ALLOC_GFX");
    m_Allocators[m_NumAllocators++] = gfx;
    BaseAllocator* profiler = NewStatic<DefaultAllocator>("ALLOC_PROFILER");
    m_Allocators[m_NumAllocators++] = profiler;

    m_AllocatorMap[kMemTempJobAlloc] = tempJob;
    m_AllocatorMap[kMemNewDelete] = newDelete;
    m_AllocatorMap[kMemBaseObject] = gameObject;
    for (MemLabelIdentifier label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                                     kMemBatchedGeometry, kMemTexture})
        m_AllocatorMap[label] = gfx;
    for (MemLabelIdentifier label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_AllocatorMap[label] = profiler;
}

void MemoryManager::InitializeMainThreadAllocators()
{
    InitializeDefaultAllocators();
    m_TempAllocator = NewStatic<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    m_AllocatorMap[kMemTempAlloc] = m_TempAllocator;
    m_Allocators[m_NumAllocators++] = m_TempAllocator;
    m_IsInitializedMainThreadAllocators = true;
    m_IsActive = true;
}

// [SECTION] Threads
void MemoryManager::StaticInitialize()
{
    GetMemoryManager().InitializeThread(0, true);
}

void MemoryManager::StaticDestroy()
{
    GetMemoryManager().CleanupThread(true);
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    GetMemoryManager().InitializeThread(stackSize, IsMainThreadForLogging());
}

void MemoryManager::ThreadCleanup()
{
    GetMemoryManager().CleanupThread(IsMainThreadForLogging());
}

void MemoryManager::InitializeThread(size_t stackSize, bool isMainThread)
{
    size_t defaultSize = kWorkerThreadStackSize;
    if (isMainThread)
    {
        if (!m_IsInitializedMainThreadAllocators)
            InitializeMainThreadAllocators();
        defaultSize = kMainThreadStackSize;
    }
    if (!m_TempAllocator)
        return; // no engine allocators yet: temporary requests overflow
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    if (!memory)
        return;
    StackAllocator* stack = new (memory) StackAllocator(stackSize ? stackSize : defaultSize,
                                                        isMainThread ? kMemTempJobAlloc : kMemTempOverflow,
                                                        "ALLOC_TEMP_THREAD");
    m_TempAllocator->ThreadInitialize(stack);
}

void MemoryManager::CleanupThread(bool isMainThread)
{
    for (int i = 0; i < m_NumAllocators; i++)
        m_Allocators[i]->ThreadCleanup();
    if (!isMainThread || !m_IsInitializedMainThreadAllocators)
        return;

    m_TempAllocator = nullptr;
    m_IsActive = false;
    for (int i = m_NumAllocators - 1; i >= 0; i--)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    m_NewDeleteAllocator = nullptr;
    for (BaseAllocator*& a : m_AllocatorMap)
        a = m_FallbackAllocator;
}

void MemoryManager::FrameMaintenance(bool atShutdown)
{
    for (int i = 0; i < m_NumAllocators; i++)
        m_Allocators[i]->FrameMaintenance(atShutdown);
}

void MemoryManager::ThreadTempAllocFrameMaintenance()
{
    if (m_TempAllocator)
        if (StackAllocator* stack = m_TempAllocator->GetCurrentAllocator())
            stack->FrameMaintenance(false);
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
    if (m_TempAllocator)
        if (StackAllocator* stack = m_TempAllocator->GetCurrentAllocator())
            stack->SetBlockSize(size);
}

// [SECTION] Label lookup and ownership
BaseAllocator* MemoryManager::CustomAllocator(MemLabelIdentifier label) const
{
    const unsigned index = (unsigned)label - kMemFirstCustomLabel;
    if (index >= kMaxCustomAllocators)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_CustomAllocators->mutex);
    const uintptr_t slot = m_CustomAllocators->slots[index];
    return slot > kMaxCustomAllocators ? (BaseAllocator*)slot : nullptr;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier label)
{
    if ((unsigned)label < kMemLabelCount)
        return RoutesToSanitizerHeap() ? g_SanitizerHeap : m_AllocatorMap[label];
    return CustomAllocator(label);
}

BaseAllocator* MemoryManager::CustomAllocatorContainingPtr(const void* ptr, const BaseAllocator* except) const
{
    if (m_CustomAllocators->count.load(std::memory_order_acquire) == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_CustomAllocators->mutex);
    for (uintptr_t slot : m_CustomAllocators->slots)
        if (slot > kMaxCustomAllocators && (BaseAllocator*)slot != except && ((BaseAllocator*)slot)->Contains(ptr))
            return (BaseAllocator*)slot;
    return nullptr;
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    if (BaseAllocator* heap = SanitizerHeap(); heap && heap->Contains(ptr))
        return heap;
    for (int i = 0; i < m_NumAllocators; i++)
        if (m_Allocators[i]->IsAssigned() && m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    if (BaseAllocator* custom = CustomAllocatorContainingPtr(ptr, nullptr))
        return custom;
    if (m_TempAllocator && m_TempAllocator->Contains(ptr))
        return m_TempAllocator;
    return nullptr;
}

bool MemoryManager::IsOwnedByEngineHeap(const void* ptr, const BaseAllocator* except) const
{
    for (int i = 0; i < m_NumAllocators; i++)
    {
        BaseAllocator* a = m_Allocators[i];
        if (a == except || a == m_NewDeleteAllocator)
            continue;
        if (a == m_TempAllocator)
        {
            // Only the thread's own block: its overflow allocator is in this list as well.
            StackAllocator* stack = m_TempAllocator->GetCurrentAllocator();
            if (stack && stack->OwnsInBlock(ptr))
                return true;
            continue;
        }
        if (a->IsAssigned() && a->Contains(ptr))
            return true;
    }
    if (m_FallbackAllocator != except && m_FallbackAllocator->Contains(ptr))
        return true;
    if (BaseAllocator* heap = SanitizerHeap(); heap && heap != except && heap->Contains(ptr))
        return true;
    return CustomAllocatorContainingPtr(ptr, except) != nullptr;
}

// [SECTION] Allocation
void* MemoryManager::Allocate(size_t size, size_t align, MemLabelIdentifier label, int options, const char* file,
                              int line)
{
    align = RoundAlignment(align);
    if (IsOverflow(size, align))
    {
        ReportOverflow(options);
        return nullptr;
    }
    if (size == 0)
        size = 1;
    if (RoutesToSanitizerHeap())
        return AllocateFromSanitizerHeap(*this, size, align, label, options, file, line);
    if (!m_IsActive)
        return m_FallbackAllocator->Allocate(size, align);

    if (label == kMemTempAlloc)
    {
        if (void* p = m_TempAllocator->Allocate(size, align))
            return p;
        return Allocate(size, align, kMemTempOverflow, options, file, line);
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (!allocator)
    {
        ReportMissingAllocator(label, options);
        return nullptr;
    }
    return CheckedResult(allocator->Allocate(size, align), size, align, label, options, file, line);
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier label)
{
    if (!ptr)
        return;
    if (BaseAllocator* heap = SanitizerHeap(); heap && heap->TryDeallocate(ptr))
        return;
    if (!m_IsActive)
    {
        Deallocate(ptr);
        return;
    }
    if (label > kMemTempOverflow)
    {
        BaseAllocator* allocator = GetAllocator(label);
        if (!allocator || !allocator->TryDeallocate(ptr))
            Deallocate(ptr);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (!m_TempAllocator->TryDeallocate(ptr))
            Deallocate(ptr, kMemTempOverflow);
        return;
    }
    m_AllocatorMap[label]->Deallocate(ptr);
}

void MemoryManager::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
        owner->Deallocate(ptr);
    else if (m_IsActive)
        free(ptr);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options,
                                const char* file, int line)
{
    if (!ptr)
        return Allocate(size, align, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    align = RoundAlignment(align);
    if (IsOverflow(size, align))
    {
        ReportOverflow(options);
        return nullptr;
    }
    if (BaseAllocator* heap = SanitizerHeap(); heap && (RoutesToSanitizerHeap() || heap->Contains(ptr)))
    {
        // Resized in place on that heap, or moved between it and the allocators.
        if (RoutesToSanitizerHeap() && heap->Contains(ptr))
            return CheckedResult(heap->Reallocate(ptr, size, align), size, align, label, options, file, line);
        return ReallocateMove(ptr, size, align, label, options, file, line);
    }
    if (!m_IsActive)
        return m_FallbackAllocator->Reallocate(ptr, size, align);

    if (IsTempLabel(label))
    {
        BaseAllocator* allocator = label == kMemTempAlloc ? m_TempAllocator : m_AllocatorMap[label];
        if (void* p = allocator->Reallocate(ptr, size, align))
            return p;
        if (label == kMemTempOverflow)
            return nullptr;
        // Only memory that the overflow allocator owns may be resized there; memory still held by a
        // temporary allocator that could not grow it stays where it is.
        if (!m_AllocatorMap[kMemTempOverflow]->Contains(ptr))
            return nullptr;
        return Reallocate(ptr, size, align, kMemTempOverflow, options, file, line);
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator && allocator->Contains(ptr))
        return CheckedResult(allocator->Reallocate(ptr, size, align), size, align, label, options, file, line);
    return ReallocateMove(ptr, size, align, label, options, file, line);
}

// The label's allocator does not own ptr: copy into memory of the label and free ptr in its owner.
void* MemoryManager::ReallocateMove(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options,
                                    const char* file, int line)
{
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (!owner)
        return nullptr; // unknown memory: its size cannot be known, so it cannot be moved
    void* p = Allocate(size, align, label, options, file, line);
    if (!p)
        return nullptr;
    const size_t oldSize = owner->GetPtrSize(ptr);
    memcpy(p, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return p;
}

// [SECTION] The C library
void* MemoryManager::LowLevelAllocate(size_t size)
{
    return malloc(size);
}

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    const uint64_t total = (uint64_t)count * size;
    if ((size != 0 && total / size != count) || total > 0xFFFFFFFFull)
    {
        DebugStringToFile("Overflow in memory allocator.", 0, "", 0, kModeAssert);
        return nullptr;
    }
    return calloc(1, (size_t)total);
}

void* MemoryManager::LowLevelReallocate(void* ptr, size_t size, size_t)
{
    return realloc(ptr, size);
}

void MemoryManager::LowLevelFree(void* ptr, size_t)
{
    if (ptr)
        free(ptr);
}

// [SECTION] Reports
void PrintShortMemoryStats(std::string& text)
{
    MemoryManager& manager = GetMemoryManager();
    text += "Memory overview\n\n";
    char line[256];
    for (int i = 0; i < manager.GetAllocatorCount(); i++)
    {
        BaseAllocator* a = manager.GetAllocatorAtIndex(i);
        snprintf(line, sizeof line, "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                 a->GetAllocatedMemorySize(), a->GetPeakAllocatedMemorySize(), a->GetReservedMemorySize());
        text += line;
    }
}

void OutOfMemoryError(size_t size, size_t align, MemLabelIdentifier label, int line, const char* file)
{
    std::string text;
    text.reserve(30 * 1024);
    char buffer[1024];
    text += "Could not allocate memory: System out of memory!\n";
    snprintf(buffer, sizeof buffer, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, (int)align,
             GetMemLabelName(label));
    text += buffer;
    snprintf(buffer, sizeof buffer, "Allocation happend at: Line:%d in %s\n", line, file ? file : "");
    text += buffer;
    PrintShortMemoryStats(text);
    printf_console("%s", text.c_str());
    DebugStringToFile(text.c_str(), 0, file ? file : "", line, kModeFatal);
}

// [SECTION] Free functions
void* malloc_internal(size_t size, size_t align, MemLabelIdentifier label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

void* realloc_internal(void* ptr, size_t size, size_t align, MemLabelIdentifier label, int options, const char* file,
                       int line)
{
    return GetMemoryManager().Reallocate(ptr, size, align, label, options, file, line);
}

void free_alloc_internal(void* ptr, MemLabelIdentifier label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

void* operator new(size_t size, MemLabelIdentifier label, size_t align, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, 0, file, line);
}

void operator delete(void* ptr, MemLabelIdentifier label, size_t, const char*, int)
{
    GetMemoryManager().Deallocate(ptr, label);
}
