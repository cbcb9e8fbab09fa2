#pragma once
// The allocation header of the default heap and of the pooled heap's large allocations.
//
// A raw block of size + align + 3 bytes holds: padding (0 to align - 1 bytes of 0xAA; when not empty
// its last 4 bytes hold the padding length), a 32-bit header word (bit 0: there is padding, bits 1
// to 31: the requested size), then the user memory, aligned to align. The header word is 32-bit, so
// a single allocation through it holds less than 2 GiB (FitsSize).

#include <cstdint>
#include <cstring>

struct AllocationHeader
{
    static size_t GetRawSize(size_t size, size_t align) { return size + align + 3; }
    static bool FitsSize(size_t size) { return size < 0x80000000u; }

    static size_t PaddingFor(const void* block, size_t align)
    {
        return (align - 1) & (size_t)(-(intptr_t)4 - (intptr_t)block);
    }

    // Writes the padding and the header into block; returns the user pointer.
    static void* Init(void* block, size_t size, size_t align)
    {
        const size_t padding = PaddingFor(block, align);
        char* user = (char*)block + padding + 4;
        if (padding)
        {
            memset(block, 0xAA, padding);
            uint32_t length = (uint32_t)padding;
            memcpy(user - 8, &length, 4);
        }
        uint32_t word = ((uint32_t)size << 1) | (padding ? 1u : 0u);
        memcpy(user - 4, &word, 4);
        return user;
    }

    static uint32_t HeaderWord(const void* user)
    {
        uint32_t word;
        memcpy(&word, (const char*)user - 4, 4);
        return word;
    }
    static size_t GetPadding(const void* user)
    {
        if (!(HeaderWord(user) & 1))
            return 0;
        uint32_t length;
        memcpy(&length, (const char*)user - 8, 4);
        return length;
    }
    static size_t GetSize(const void* user) { return HeaderWord(user) >> 1; }
    static void* GetBlock(const void* user) { return (char*)user - 4 - GetPadding(user); }
};
