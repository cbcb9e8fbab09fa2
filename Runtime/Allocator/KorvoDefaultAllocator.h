#pragma once
// The default heap: the C library's malloc with an allocation header, and a page bitmap tree that
// records one bit per live user pointer so ownership questions (Contains) are exact and take a
// fixed walk of four levels.
//
// The tree covers 48-bit addresses in 16-byte units (user pointers are 16-aligned): bits 47..37
// select a root child, 36..26 a second-level child, 25..15 a third-level child, and 14..4 the bit
// in a leaf. Nodes are allocated zero-filled on first use and freed bottom-up when their count of
// live allocations drops to 0, so the tree exists only while the heap has live allocations.

#include <atomic>
#include <cstring>
#include <mutex>

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

template <class LLAllocator> class KorvoDefaultAllocator : public BaseAllocator
{
public:
    // Bytes counted per allocation beyond the request: the header and padding of a 16-aligned block.
    enum
    {
        kAllocationOverhead = 19,
    };

    explicit KorvoDefaultAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t align) override
    {
        align = align < 16 ? 16 : align; // the tree records 16-aligned user pointers
        if (!AllocationHeader::FitsSize(size))
            return nullptr;
        void* block = LLAllocator::Malloc(AllocationHeader::GetRawSize(size, align));
        if (!block)
            return nullptr;
        void* user = AllocationHeader::Init(block, size, align);
        if (!Register(user, size))
        {
            LLAllocator::Free(block, AllocationHeader::GetRawSize(size, align));
            return nullptr;
        }
        return user;
    }

    void* Reallocate(void* ptr, size_t size, size_t align) override
    {
        if (!ptr)
            return Allocate(size, align);
        align = align < 16 ? 16 : align;
        if (!AllocationHeader::FitsSize(size))
            return nullptr;
        const size_t oldSize = AllocationHeader::GetSize(ptr);
        const size_t oldPadding = AllocationHeader::GetPadding(ptr);
        void* oldBlock = AllocationHeader::GetBlock(ptr);
        Unregister(ptr, oldSize);
        char* block = (char*)LLAllocator::Realloc(oldBlock, AllocationHeader::GetRawSize(size, align),
                                                  AllocationHeader::GetRawSize(oldSize, align));
        if (!block)
        {
            Register(ptr, oldSize);
            return nullptr;
        }
        const size_t newPadding = AllocationHeader::PaddingFor(block, align);
        if (newPadding != oldPadding)
            memmove(block + newPadding + 4, block + oldPadding + 4, size < oldSize ? size : oldSize);
        void* user = AllocationHeader::Init(block, size, align);
        if (!Register(user, size))
        {
            LLAllocator::Free(block, AllocationHeader::GetRawSize(size, align));
            return nullptr;
        }
        return user;
    }

    void Deallocate(void* ptr) override
    {
        if (!ptr)
            return;
        const size_t size = AllocationHeader::GetSize(ptr);
        Unregister(ptr, size);
        LLAllocator::Free(AllocationHeader::GetBlock(ptr), size);
    }

    // The ownership test and the unregistration in one pass under the lock.
    bool TryDeallocate(void* ptr) override
    {
        if (!ptr || !m_Root.load(std::memory_order_acquire))
            return false;
        size_t size;
        {
            std::lock_guard<AllocatorLock> lock(m_Mutex);
            if (!TestBit((uintptr_t)ptr))
                return false;
            size = AllocationHeader::GetSize(ptr);
            UnregisterLocked((uintptr_t)ptr, size);
        }
        LLAllocator::Free(AllocationHeader::GetBlock(ptr), size);
        return true;
    }

    bool Contains(const void* ptr) const override
    {
        if (!m_Root.load(std::memory_order_acquire))
            return false;
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        return TestBit((uintptr_t)ptr);
    }

    size_t GetPtrSize(const void* ptr) const override { return AllocationHeader::GetSize(ptr); }

private:
    enum : uintptr_t
    {
        kLevelBits = 11,
        kFanout = 1 << kLevelBits,
        kLevelMask = kFanout - 1,
        kLeafWords = kFanout / 64,
        kAddressBits = 48,
    };
    struct Leaf
    {
        uint64_t bits[kLeafWords];
        uint32_t count;
    };
    struct Node
    {
        void* children[kFanout];
        uint32_t count;
    };

    static size_t Index(uintptr_t address, int level) // level 0: root .. 3: leaf bit
    {
        return (address >> (4 + kLevelBits * (3 - level))) & kLevelMask;
    }

    template <class T> T* NewNode()
    {
        T* node = (T*)MemoryManager::LowLevelCAllocate(1, sizeof(T));
        if (node)
            m_BookKeepingMemoryUsage += sizeof(T);
        return node;
    }
    void FreeNode(void* node, size_t size)
    {
        MemoryManager::LowLevelFree(node, size);
        m_BookKeepingMemoryUsage -= size;
    }

    bool Register(const void* ptr, size_t size)
    {
        const uintptr_t address = (uintptr_t)ptr;
        if (address >> kAddressBits)
            return false;
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        Node* root = m_Root.load(std::memory_order_relaxed);
        if (!root && !(root = NewNode<Node>()))
            return false;
        m_Root.store(root, std::memory_order_release);
        Node*& second = (Node*&)root->children[Index(address, 0)];
        if (!second && !(second = NewNode<Node>()))
            return ReleaseEmpty(address), false;
        Node*& third = (Node*&)second->children[Index(address, 1)];
        if (!third && !(third = NewNode<Node>()))
            return ReleaseEmpty(address), false;
        Leaf*& leaf = (Leaf*&)third->children[Index(address, 2)];
        if (!leaf && !(leaf = NewNode<Leaf>()))
            return ReleaseEmpty(address), false;

        RegisterAllocationData(size, kAllocationOverhead);
        m_TotalReservedMemory += size + kAllocationOverhead;
        const size_t bit = Index(address, 3);
        leaf->bits[bit / 64] |= (uint64_t)1 << (bit % 64);
        root->count++;
        second->count++;
        third->count++;
        leaf->count++;
        return true;
    }

    void Unregister(const void* ptr, size_t size)
    {
        const uintptr_t address = (uintptr_t)ptr;
        std::lock_guard<AllocatorLock> lock(m_Mutex);
        if (TestBit(address))
            UnregisterLocked(address, size);
    }

    // Under the lock, for an address whose bit is set.
    void UnregisterLocked(uintptr_t address, size_t size)
    {
        Node* root = m_Root.load(std::memory_order_relaxed);
        RegisterDeallocationData(size, kAllocationOverhead);
        m_TotalReservedMemory -= size + kAllocationOverhead;
        Node* second = (Node*)root->children[Index(address, 0)];
        Node* third = (Node*)second->children[Index(address, 1)];
        Leaf* leaf = (Leaf*)third->children[Index(address, 2)];
        const size_t bit = Index(address, 3);
        leaf->bits[bit / 64] &= ~((uint64_t)1 << (bit % 64));
        root->count--;
        second->count--;
        third->count--;
        leaf->count--;
        ReleaseEmpty(address);
    }

    // Frees the nodes on the path of address whose count is 0, leaf first.
    void ReleaseEmpty(uintptr_t address)
    {
        Node* root = m_Root.load(std::memory_order_relaxed);
        Node*& second = (Node*&)root->children[Index(address, 0)];
        if (second)
        {
            Node*& third = (Node*&)second->children[Index(address, 1)];
            if (third)
            {
                Leaf*& leaf = (Leaf*&)third->children[Index(address, 2)];
                if (leaf && leaf->count == 0)
                {
                    FreeNode(leaf, sizeof(Leaf));
                    leaf = nullptr;
                }
                if (third->count == 0)
                {
                    FreeNode(third, sizeof(Node));
                    third = nullptr;
                }
            }
            if (second->count == 0)
            {
                FreeNode(second, sizeof(Node));
                second = nullptr;
            }
        }
        if (root->count == 0)
        {
            FreeNode(root, sizeof(Node));
            m_Root.store(nullptr, std::memory_order_release);
        }
    }

    bool TestBit(uintptr_t address) const
    {
        if ((address >> kAddressBits) || (address & 15))
            return false;
        const Node* root = m_Root.load(std::memory_order_relaxed);
        if (!root)
            return false;
        const Node* second = (const Node*)root->children[Index(address, 0)];
        if (!second)
            return false;
        const Node* third = (const Node*)second->children[Index(address, 1)];
        if (!third)
            return false;
        const Leaf* leaf = (const Leaf*)third->children[Index(address, 2)];
        if (!leaf)
            return false;
        const size_t bit = Index(address, 3);
        return (leaf->bits[bit / 64] >> (bit % 64)) & 1;
    }

    std::atomic<Node*> m_Root{nullptr};
    mutable AllocatorLock m_Mutex;
};
