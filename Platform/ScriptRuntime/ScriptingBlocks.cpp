#include "Platform/ScriptRuntime/ScriptingBlocks.h"

#include <mutex>

namespace ScriptRuntime
{
namespace
{
constexpr size_t kClasses = kLargestBlock / kBlockGranule;

struct FreeBlock
{
    FreeBlock* next;
};

// Plain data with a constant initialiser: usable from static constructors and destructors.
struct BlockLists
{
    std::mutex lock;
    FreeBlock* heads[kClasses] = {};
    size_t counts[kClasses] = {};
};
constinit BlockLists s_Lists;

// The size class of a block: 1 ... 32 bytes is class 0.
size_t SizeClass(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kBlockGranule; }
}

void* TakeBlock(size_t bytes)
{
    const size_t klass = SizeClass(bytes);
    if (klass >= kClasses)
        return ::operator new(bytes);
    {
        std::lock_guard<std::mutex> guard(s_Lists.lock);
        if (FreeBlock* block = s_Lists.heads[klass])
        {
            s_Lists.heads[klass] = block->next;
            --s_Lists.counts[klass];
            return block;
        }
    }
    return ::operator new((klass + 1) * kBlockGranule);
}

void GiveBlock(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    const size_t klass = SizeClass(bytes);
    if (klass < kClasses)
    {
        std::lock_guard<std::mutex> guard(s_Lists.lock);
        if (s_Lists.counts[klass] < kBlocksKeptPerSize)
        {
            auto* free = static_cast<FreeBlock*>(block);
            free->next = s_Lists.heads[klass];
            s_Lists.heads[klass] = free;
            ++s_Lists.counts[klass];
            return;
        }
    }
    ::operator delete(block);
}

size_t FreeBlockCount(size_t bytes)
{
    const size_t klass = SizeClass(bytes);
    if (klass >= kClasses)
        return 0;
    std::lock_guard<std::mutex> guard(s_Lists.lock);
    return s_Lists.counts[klass];
}
}
