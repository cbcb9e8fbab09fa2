#include "Runtime/Allocator/tlsf/tlsf.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

namespace
{
// The allocation and free paths are a handful of these steps each; they are inlined into both.
#define KORVO_TLSF_HOT inline __attribute__((always_inline))

// [SECTION] Parameters
enum : size_t
{
    kAlignSizeLog2 = 3,
    kAlignSize = 1 << kAlignSizeLog2,
    kUserAlign = 16, // user pointers and block headers are 16-aligned

    kSlIndexCountLog2 = 5,
    kSlIndexCount = 1 << kSlIndexCountLog2,
    kFlIndexMax = 30,
    kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2,
    kFlIndexCount = kFlIndexMax - kFlIndexShift + 1,
    kSmallBlockSize = 1 << kFlIndexShift,
};

struct BlockHeader
{
    BlockHeader* prevPhys; // valid only while the previous block is free; lies in its tail
    size_t size;           // usable bytes; bit 0: this block is free, bit 1: the previous one is
    BlockHeader* nextFree; // valid only while free
    BlockHeader* prevFree;
};

const size_t kFreeBit = 1;
const size_t kPrevFreeBit = 2;
const size_t kBlockOverhead = sizeof(size_t);
const size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
const size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
const size_t kBlockSizeMax = (size_t)1 << kFlIndexMax;
// First block header plus the sentinel's header at the end of the pool.
const size_t kPoolOverhead = kBlockStartOffset + kBlockOverhead;

static_assert(kBlockStartOffset == kUserAlign, "user memory starts one alignment unit after the header");
static_assert(kBlockSizeMin % kUserAlign == kAlignSize, "block sizes are 8 mod 16");
static_assert(kBlockStartOffset - offsetof(BlockHeader, size) == sizeof(size_t) && (kFreeBit | kPrevFreeBit) == 3,
              "tlsf_block_size reads the size word right before the user pointer");

struct Control
{
    BlockHeader nullBlock; // terminates every free list
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

const size_t kControlSize = (sizeof(Control) + kUserAlign - 1) & ~(kUserAlign - 1);

// [SECTION] Bit helpers
inline int fls(size_t x)
{
    return x ? 63 - __builtin_clzll((unsigned long long)x) : -1;
}
inline int ffs(uint32_t x)
{
    return x ? __builtin_ctz(x) : -1;
}

// [SECTION] Blocks
inline size_t block_size(const BlockHeader* b)
{
    return b->size & ~(kFreeBit | kPrevFreeBit);
}
inline void block_set_size(BlockHeader* b, size_t size)
{
    b->size = size | (b->size & (kFreeBit | kPrevFreeBit));
}
inline bool block_is_last(const BlockHeader* b)
{
    return block_size(b) == 0;
}
inline bool block_is_free(const BlockHeader* b)
{
    return (b->size & kFreeBit) != 0;
}
inline void block_set_free(BlockHeader* b)
{
    b->size |= kFreeBit;
}
inline void block_set_used(BlockHeader* b)
{
    b->size &= ~kFreeBit;
}
inline bool block_is_prev_free(const BlockHeader* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
inline void block_set_prev_free(BlockHeader* b)
{
    b->size |= kPrevFreeBit;
}
inline void block_set_prev_used(BlockHeader* b)
{
    b->size &= ~kPrevFreeBit;
}
inline BlockHeader* block_from_ptr(const void* ptr)
{
    return (BlockHeader*)((char*)ptr - kBlockStartOffset);
}
inline void* block_to_ptr(const BlockHeader* b)
{
    return (char*)b + kBlockStartOffset;
}
inline BlockHeader* offset_to_block(const void* ptr, ptrdiff_t offset)
{
    return (BlockHeader*)((char*)ptr + offset);
}
inline BlockHeader* block_next(const BlockHeader* b)
{
    return offset_to_block(block_to_ptr(b), (ptrdiff_t)block_size(b) - (ptrdiff_t)kBlockOverhead);
}
inline BlockHeader* block_link_next(BlockHeader* b)
{
    BlockHeader* next = block_next(b);
    next->prevPhys = b;
    return next;
}
inline void block_mark_as_free(BlockHeader* b)
{
    BlockHeader* next = block_link_next(b);
    block_set_prev_free(next);
    block_set_free(b);
}
inline void block_mark_as_used(BlockHeader* b)
{
    block_set_prev_used(block_next(b));
    block_set_used(b);
}

inline size_t align_up(size_t x, size_t align)
{
    return (x + (align - 1)) & ~(align - 1);
}

// Usable size for a request: at least the minimum and 8 mod 16, so the next header stays aligned.
inline size_t adjust_request_size(size_t size)
{
    if (size == 0 || size > kBlockSizeMax)
        return 0;
    size_t adjusted = align_up(size + kBlockOverhead, kUserAlign) - kBlockOverhead;
    return adjusted < kBlockSizeMin ? kBlockSizeMin : adjusted;
}

// [SECTION] Size classes
KORVO_TLSF_HOT void mapping_insert(size_t size, int* fli, int* sli)
{
    int fl, sl;
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = (int)(size / (kSmallBlockSize / kSlIndexCount));
    }
    else
    {
        fl = fls(size);
        sl = (int)(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
        fl -= (int)(kFlIndexShift - 1);
    }
    *fli = fl;
    *sli = sl;
}

// Rounds up to the next class so any block found there fits.
KORVO_TLSF_HOT void mapping_search(size_t size, int* fli, int* sli)
{
    if (size >= kSmallBlockSize)
        size += ((size_t)1 << (fls(size) - kSlIndexCountLog2)) - 1;
    mapping_insert(size, fli, sli);
}

KORVO_TLSF_HOT BlockHeader* search_suitable_block(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    int sl = *sli;
    if (fl >= (int)kFlIndexCount)
        return nullptr;
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (!slMap)
    {
        uint32_t flMap = control->flBitmap & (fl + 1 >= 32 ? 0u : (~0u << (fl + 1)));
        if (!flMap)
            return nullptr;
        fl = ffs(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    sl = ffs(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

KORVO_TLSF_HOT void remove_free_block(Control* control, BlockHeader* b, int fl, int sl)
{
    BlockHeader* prev = b->prevFree;
    BlockHeader* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == b)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (!control->slBitmap[fl])
                control->flBitmap &= ~(1u << fl);
        }
    }
}

KORVO_TLSF_HOT void insert_free_block(Control* control, BlockHeader* b, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    b->nextFree = current;
    b->prevFree = &control->nullBlock;
    current->prevFree = b;
    control->blocks[fl][sl] = b;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

KORVO_TLSF_HOT void block_remove(Control* control, BlockHeader* b)
{
    int fl, sl;
    mapping_insert(block_size(b), &fl, &sl);
    remove_free_block(control, b, fl, sl);
}

KORVO_TLSF_HOT void block_insert(Control* control, BlockHeader* b)
{
    int fl, sl;
    mapping_insert(block_size(b), &fl, &sl);
    insert_free_block(control, b, fl, sl);
}

// [SECTION] Splitting and merging
inline bool block_can_split(const BlockHeader* b, size_t size)
{
    return block_size(b) >= sizeof(BlockHeader) + size;
}

// Cuts b to size usable bytes; the rest becomes a new free block, returned.
KORVO_TLSF_HOT BlockHeader* block_split(BlockHeader* b, size_t size)
{
    BlockHeader* remaining = offset_to_block(block_to_ptr(b), (ptrdiff_t)size - (ptrdiff_t)kBlockOverhead);
    const size_t remainSize = block_size(b) - (size + kBlockOverhead);
    block_set_size(remaining, remainSize);
    block_set_size(b, size);
    block_mark_as_free(remaining);
    return remaining;
}

KORVO_TLSF_HOT BlockHeader* block_absorb(BlockHeader* prev, BlockHeader* b)
{
    prev->size += block_size(b) + kBlockOverhead;
    block_link_next(prev);
    return prev;
}

KORVO_TLSF_HOT BlockHeader* block_merge_prev(Control* control, BlockHeader* b)
{
    if (block_is_prev_free(b))
    {
        BlockHeader* prev = b->prevPhys;
        block_remove(control, prev);
        b = block_absorb(prev, b);
    }
    return b;
}

KORVO_TLSF_HOT BlockHeader* block_merge_next(Control* control, BlockHeader* b)
{
    BlockHeader* next = block_next(b);
    if (block_is_free(next))
    {
        block_remove(control, next);
        b = block_absorb(b, next);
    }
    return b;
}

KORVO_TLSF_HOT void block_trim_free(Control* control, BlockHeader* b, size_t size)
{
    if (block_can_split(b, size))
    {
        BlockHeader* remaining = block_split(b, size);
        block_link_next(b);
        block_set_prev_free(remaining);
        block_insert(control, remaining);
    }
}

void block_trim_used(Control* control, BlockHeader* b, size_t size)
{
    if (block_can_split(b, size))
    {
        BlockHeader* remaining = block_split(b, size);
        block_set_prev_used(remaining);
        remaining = block_merge_next(control, remaining);
        block_insert(control, remaining);
    }
}

// Gives the first gap bytes of a free block back as a free block; returns the block after it.
BlockHeader* block_trim_free_leading(Control* control, BlockHeader* b, size_t gap)
{
    BlockHeader* remaining = b;
    if (block_can_split(b, gap - kBlockOverhead))
    {
        remaining = block_split(b, gap - kBlockOverhead);
        block_set_prev_free(remaining);
        block_link_next(b);
        block_insert(control, b);
    }
    return remaining;
}

KORVO_TLSF_HOT BlockHeader* block_locate_free(Control* control, size_t size)
{
    if (!size)
        return nullptr;
    int fl, sl;
    mapping_search(size, &fl, &sl);
    BlockHeader* b = search_suitable_block(control, &fl, &sl);
    if (!b || b == &control->nullBlock)
        return nullptr;
    remove_free_block(control, b, fl, sl);
    return b;
}

KORVO_TLSF_HOT void* block_prepare_used(Control* control, BlockHeader* b, size_t size)
{
    if (!b)
        return nullptr;
    block_trim_free(control, b, size);
    block_mark_as_used(b);
    return block_to_ptr(b);
}

BlockHeader* pool_first_block(Control* control)
{
    return (BlockHeader*)((char*)control + kControlSize);
}
} // namespace

// [SECTION] Entry points
size_t tlsf_size()
{
    return kControlSize;
}
size_t tlsf_pool_size_min()
{
    return kControlSize + kPoolOverhead + kBlockSizeMin;
}
size_t tlsf_pool_size_max()
{
    return kControlSize + kPoolOverhead + kBlockSizeMax;
}
size_t tlsf_block_size_max()
{
    return kBlockSizeMax;
}

tlsf_t tlsf_create_with_pool(void* mem, size_t bytes)
{
    if (bytes < tlsf_pool_size_min() || bytes > tlsf_pool_size_max() || ((uintptr_t)mem & (kUserAlign - 1)))
    {
        printf_console("tlsf_create: Pool size must be between %u and %u bytes.\n", (unsigned)tlsf_pool_size_min(),
                       (unsigned)tlsf_pool_size_max());
        return nullptr;
    }
    Control* control = (Control*)mem;
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->nullBlock.size = 0;
    control->nullBlock.prevPhys = nullptr;
    control->flBitmap = 0;
    for (size_t i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (size_t j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // One free block over the area after the control structure, then a zero-size used sentinel.
    const size_t area = bytes - kControlSize;
    const size_t size = ((area - kPoolOverhead - kAlignSize) & ~(kUserAlign - 1)) + kAlignSize;
    BlockHeader* b = pool_first_block(control);
    b->prevPhys = nullptr;
    b->size = size;
    block_set_free(b);
    block_set_prev_used(b);
    block_insert(control, b);
    BlockHeader* sentinel = block_link_next(b);
    sentinel->size = 0;
    block_set_used(sentinel);
    block_set_prev_free(sentinel);
    return control;
}

void tlsf_destroy(tlsf_t) {}

void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size)
{
    Control* control = (Control*)tlsf;
    const size_t adjust = adjust_request_size(size);
    if (!adjust)
        return nullptr;
    if (align <= kUserAlign)
        return block_prepare_used(control, block_locate_free(control, adjust), adjust);

    // Room for the alignment and for a leading gap big enough to become a free block of its own.
    const size_t gapMinimum = sizeof(BlockHeader);
    const size_t sizeWithGap = adjust_request_size(adjust + align + gapMinimum);
    BlockHeader* b = block_locate_free(control, sizeWithGap);
    if (!b)
        return nullptr;
    uintptr_t ptr = (uintptr_t)block_to_ptr(b);
    uintptr_t aligned = align_up(ptr, align);
    size_t gap = aligned - ptr;
    if (gap && gap < gapMinimum)
    {
        const size_t offset = gapMinimum - gap > align ? gapMinimum - gap : align;
        aligned = align_up(aligned + offset, align);
        gap = aligned - ptr;
    }
    if (gap)
        b = block_trim_free_leading(control, b, gap);
    return block_prepare_used(control, b, adjust);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (!ptr)
        return;
    Control* control = (Control*)tlsf;
    BlockHeader* b = block_from_ptr(ptr);
    block_mark_as_free(b);
    b = block_merge_prev(control, b);
    b = block_merge_next(control, b);
    block_insert(control, b);
}

void* tlsf_realloc_align(tlsf_t tlsf, void* ptr, size_t align, size_t size)
{
    Control* control = (Control*)tlsf;
    if (!ptr)
        return tlsf_memalign(tlsf, align, size);
    if (size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (size > kBlockSizeMax)
        return nullptr;

    BlockHeader* b = block_from_ptr(ptr);
    BlockHeader* next = block_next(b);
    const size_t cursize = block_size(b);
    const size_t combined = cursize + block_size(next) + kBlockOverhead;
    const size_t adjust = adjust_request_size(size);
    const bool aligned = ((uintptr_t)ptr & (align - 1)) == 0;

    if (aligned && (adjust <= cursize || (block_is_free(next) && adjust <= combined)))
    {
        if (adjust > cursize)
        {
            block_merge_next(control, b);
            block_mark_as_used(b);
        }
        block_trim_used(control, b, adjust);
        return ptr;
    }

    void* moved = tlsf_memalign(tlsf, align, size);
    if (moved)
    {
        memcpy(moved, ptr, cursize < size ? cursize : size);
        tlsf_free(tlsf, ptr);
    }
    return moved;
}

static void default_walker(void* ptr, size_t size, int used, void*)
{
    printf_console("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", (unsigned)size, (void*)block_from_ptr(ptr));
}

void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (!walker)
        walker = default_walker;
    BlockHeader* b = pool_first_block((Control*)tlsf);
    while (b && !block_is_last(b))
    {
        walker(block_to_ptr(b), block_size(b), !block_is_free(b), user);
        b = block_next(b);
    }
}

int tlsf_check_heap(tlsf_t tlsf)
{
    Control* control = (Control*)tlsf;
    int status = 0;
    auto check = [&status](bool ok) {
        if (!ok)
            --status;
    };
    for (int i = 0; i < (int)kFlIndexCount; ++i)
    {
        for (int j = 0; j < (int)kSlIndexCount; ++j)
        {
            const bool flMap = (control->flBitmap & (1u << i)) != 0;
            const uint32_t slList = control->slBitmap[i];
            const bool slMap = (slList & (1u << j)) != 0;
            const BlockHeader* b = control->blocks[i][j];
            if (!flMap)
                check(slList == 0);
            if (!slMap)
            {
                check(b == &control->nullBlock);
                continue;
            }
            check(flMap);
            check(b != &control->nullBlock);
            while (b != &control->nullBlock)
            {
                check(block_is_free(b));
                check(!block_is_prev_free(b));
                check(!block_is_free(block_next(b)));
                check(block_is_prev_free(block_next(b)));
                check(block_size(b) >= kBlockSizeMin);
                int fli, sli;
                mapping_insert(block_size(b), &fli, &sli);
                check(fli == i && sli == j);
                b = b->nextFree;
            }
        }
    }
    // Physical links: every block's successor knows whether it is free.
    BlockHeader* b = pool_first_block(control);
    while (!block_is_last(b))
    {
        BlockHeader* next = block_next(b);
        check(block_is_free(b) == block_is_prev_free(next));
        if (block_is_free(b))
            check(next->prevPhys == b);
        b = next;
    }
    return status;
}
