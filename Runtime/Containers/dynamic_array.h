#pragma once
// dynamic_array: a growable array of plain data that names the memory label of its block.
//
// Elements are copied bytewise; no constructor or destructor ever runs (T must be trivially
// copyable). Capacity bit 31 marks a block that belongs to someone else (assign_external): it is
// never freed or resized in place, and the first growth copies the elements into an own block.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "Runtime/Allocator/MemoryManager.h"

template <class T, size_t Align = alignof(T)> class dynamic_array
{
    static_assert(std::is_trivially_copyable<T>::value, "dynamic_array copies its elements bytewise");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef T& reference;
    typedef const T& const_reference;
    typedef uint32_t size_type;

    enum : uint32_t
    {
        kExternalBit = 0x80000000u,
        kCapacityMask = 0x7FFFFFFFu,
    };

    dynamic_array() = default;
    explicit dynamic_array(MemLabelIdentifier label) : m_Label(label) {}
    explicit dynamic_array(size_t count, MemLabelIdentifier label = kMemDynamicArray) : m_Label(label)
    {
        resize_uninitialized(count);
    }
    dynamic_array(size_t count, const T& value, MemLabelIdentifier label = kMemDynamicArray) : m_Label(label)
    {
        resize_initialized(count, value);
    }
    dynamic_array(std::initializer_list<T> values, MemLabelIdentifier label = kMemDynamicArray) : m_Label(label)
    {
        assign(values.begin(), values.end());
    }
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept { swap(other); }
    ~dynamic_array() { deallocate(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            swap(other);
        }
        return *this;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    // [SECTION] Access
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & kCapacityMask; }
    bool owns_data() const { return (m_Capacity & kExternalBit) == 0; }
    MemLabelIdentifier get_memory_label() const { return m_Label; }
    // Only while no block is held: the block's label must stay the one it was allocated with.
    void set_memory_label(MemLabelIdentifier label)
    {
        if (m_Data == nullptr || !owns_data())
            m_Label = label;
    }

    // [SECTION] Growth
    // No-op when the capacity suffices. An outside block is copied into an own block of n elements.
    // Returns false (and changes nothing) when the memory cannot be had.
    bool reserve(size_t n)
    {
        if (n <= capacity())
            return true;
        if (n > kCapacityMask)
            return false;
        T* block;
        if (owns_data())
            block = (T*)realloc_internal(m_Data, n * sizeof(T), Align, m_Label, 0, __FILE__, __LINE__);
        else
        {
            block = (T*)malloc_internal(n * sizeof(T), Align, m_Label, 0, __FILE__, __LINE__);
            if (block && m_Size)
                std::memcpy((void*)block, (const void*)m_Data, m_Size * sizeof(T));
        }
        if (!block)
            return false;
        m_Data = block;
        m_Capacity = (uint32_t)n;
        return true;
    }

    // Increases the size by one and returns the new (uninitialised) last slot; the capacity doubles
    // when exceeded (1 from 0).
    T& push_back()
    {
        if (m_Size + 1 > capacity())
            reserve(capacity() == 0 ? 1 : capacity() * 2);
        return m_Data[m_Size++];
    }
    void push_back(const T& value)
    {
        if (m_Size + 1 > capacity())
        {
            T copy = value; // value may live in this array's block
            reserve(capacity() == 0 ? 1 : capacity() * 2);
            m_Data[m_Size++] = copy;
            return;
        }
        m_Data[m_Size++] = value;
    }
    template <class... Args> T& emplace_back(Args&&... args)
    {
        T value{static_cast<Args&&>(args)...};
        push_back(value);
        return back();
    }
    void pop_back() { --m_Size; }

    void resize_uninitialized(size_t n, bool doubleOnGrow = false)
    {
        if (n > capacity() && !grow_to(n, doubleOnGrow))
            return;
        m_Size = (uint32_t)n;
    }
    // Grows past the capacity to twice it when doubleOnGrow is set and n is below that, else to
    // exactly n; the new slots are filled with value.
    void resize_initialized(size_t n, const T& value = T(), bool doubleOnGrow = false)
    {
        if (n > capacity())
        {
            T copy = value;
            if (!grow_to(n, doubleOnGrow))
                return;
            for (size_t i = m_Size; i < n; i++)
                m_Data[i] = copy;
        }
        else
        {
            for (size_t i = m_Size; i < n; i++)
                m_Data[i] = value;
        }
        m_Size = (uint32_t)n;
    }

    // An owned block shrinks to exactly size elements (freed when empty).
    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            deallocate();
            m_Data = nullptr;
            m_Capacity = 0;
            return;
        }
        T* block = (T*)realloc_internal(m_Data, m_Size * sizeof(T), Align, m_Label, 0, __FILE__, __LINE__);
        if (block)
        {
            m_Data = block;
            m_Capacity = m_Size;
        }
    }

    // Frees an owned block; the array is empty with no block afterwards.
    void clear()
    {
        deallocate();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }
    // Empties the array and keeps its block.
    void clear_dealloc_none() { m_Size = 0; }

    // Points the array at outside memory without copying; it is never freed by this array.
    void assign_external(T* first, T* last)
    {
        deallocate();
        m_Data = first;
        m_Size = (uint32_t)(last - first);
        m_Capacity = m_Size | kExternalBit;
    }

    void assign(const T* first, const T* last)
    {
        size_t n = last - first;
        if (!owns_data())
        {
            m_Data = nullptr;
            m_Capacity = 0;
        }
        m_Size = 0;
        if (n > capacity() && !reserve(n))
            return;
        if (n)
            std::memmove((void*)m_Data, (const void*)first, n * sizeof(T));
        m_Size = (uint32_t)n;
    }

    // [SECTION] Insertion and removal
    iterator insert(iterator pos, const T* first, const T* last)
    {
        size_t index = pos - m_Data;
        size_t count = last - first;
        if (count == 0)
            return m_Data + index;
        // The source may live in this array's block; copy it out before the block moves.
        dynamic_array source(m_Label);
        source.assign(first, last);
        size_t oldSize = m_Size;
        resize_uninitialized(m_Size + count, true);
        if (m_Size == oldSize)
            return m_Data + index;
        std::memmove((void*)(m_Data + index + count), (const void*)(m_Data + index),
                     (m_Size - count - index) * sizeof(T));
        std::memcpy((void*)(m_Data + index), (const void*)source.data(), count * sizeof(T));
        return m_Data + index;
    }
    iterator insert(iterator pos, size_t count, const T& value)
    {
        size_t index = pos - m_Data;
        T copy = value;
        size_t oldSize = m_Size;
        resize_uninitialized(m_Size + count, true);
        if (m_Size == oldSize)
            return m_Data + index;
        std::memmove((void*)(m_Data + index + count), (const void*)(m_Data + index),
                     (m_Size - count - index) * sizeof(T));
        for (size_t i = 0; i < count; i++)
            m_Data[index + i] = copy;
        return m_Data + index;
    }
    iterator insert(iterator pos, const T& value) { return insert(pos, 1, value); }

    iterator erase(iterator first, iterator last)
    {
        size_t count = last - first;
        // An empty array has no block: memmove must not see its null pointer.
        if (size_t tail = end() - last)
            std::memmove((void*)first, (const void*)last, tail * sizeof(T));
        m_Size -= (uint32_t)count;
        return first;
    }
    iterator erase(iterator pos) { return erase(pos, pos + 1); }
    // Removes pos by moving the last element into it (order not kept).
    void erase_swap_back(iterator pos)
    {
        if (pos != end() - 1)
            *pos = back();
        --m_Size;
    }

private:
    bool grow_to(size_t n, bool doubleOnGrow)
    {
        size_t doubled = capacity() * 2;
        return reserve(doubleOnGrow && n < doubled ? doubled : n);
    }
    void deallocate()
    {
        if (m_Data && owns_data())
            free_alloc_internal(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemLabelIdentifier m_Label = kMemDynamicArray;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};
