#pragma once
// Two-level segregated fit allocator over one pool of caller-provided memory.
//
// Free blocks are kept in 23 first-level size classes (powers of two) of 32 second-level classes
// each, with a bitmap per level, so finding a block that fits is constant time. Blocks below
// 256 bytes share one linear first-level class. Every used block carries one 8-byte size word;
// the previous-block link lives in the tail of the previous block while that block is free.
//
// Layout for a 64-bit process: block sizes are 8 mod 16 and block headers 16-aligned, so every user
// pointer is 16-aligned (the manager's minimum alignment); the smallest block holds 24 bytes and the
// largest 2^30. The control structure sits at the start of the pool memory. Not thread-safe: the
// owner locks.

#include <cstddef>

typedef void* tlsf_t;

// Lays the control structure at the start of mem and makes the rest one free block. mem must be
// 16-aligned; bytes must lie between tlsf_pool_size_min() and tlsf_pool_size_max(), else the bounds
// are printed and null is returned.
tlsf_t tlsf_create_with_pool(void* mem, size_t bytes);
// Nothing to release: the memory belongs to the caller.
void tlsf_destroy(tlsf_t tlsf);

size_t tlsf_size();
size_t tlsf_pool_size_min();
size_t tlsf_pool_size_max();
size_t tlsf_block_size_max();

void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t bytes);
void tlsf_free(tlsf_t tlsf, void* ptr);
// Resizes in place when ptr is aligned and the block, or the block and its free successor, fit;
// otherwise moves. Null ptr allocates; size 0 frees and returns null; on failure ptr stays allocated.
void* tlsf_realloc_align(tlsf_t tlsf, void* ptr, size_t align, size_t size);
// The usable size of a used block: the size word just before ptr without its two flag bits.
inline size_t tlsf_block_size(const void* ptr)
{
    return ptr ? *(const size_t*)((const char*)ptr - sizeof(size_t)) & ~(size_t)3 : 0;
}

typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);
// Calls walker for every block of the pool in address order; a null walker prints each block.
void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user);
// 0 when the free lists, bitmaps and block links agree; otherwise minus the number of faults.
int tlsf_check_heap(tlsf_t tlsf);
