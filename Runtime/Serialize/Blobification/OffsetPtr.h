#pragma once
// OffsetPtr<T>: a pointer stored as the signed 32-bit distance from its own address to its target
// (0 for none), on every host. A structure built of them, laid out in one buffer, can be copied to
// any address and stays valid.
//
// OffsetPtrArrayTransfer<T>: a structure's relative pointer together with its element count,
// handed to the blob transferers as one array. The count stays an ordinary member of the structure.

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() = default;
    // A copy points at the same target as the original (from its own address).
    OffsetPtr(const OffsetPtr& other) { Reset(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Reset(other.Get());
        return *this;
    }

    // Aims the pointer at target (nullptr: none). False, and the pointer none, when the distance does
    // not fit in 32 bits.
    bool Reset(T* target)
    {
        m_Offset = 0;
        if (target == nullptr)
            return true;
        int64_t distance = int64_t(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
        if (distance == 0 || distance < INT32_MIN || distance > INT32_MAX)
            return false;
        m_Offset = int32_t(distance);
        return true;
    }

    bool IsNull() const { return m_Offset == 0; }
    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset);
    }
    T& operator*() const { return *Get(); }
    T* operator->() const { return Get(); }
    T& operator[](size_t i) const { return Get()[i]; }

private:
    int32_t m_Offset = 0;
};

template <class T>
class OffsetPtrArrayTransfer
{
public:
    typedef T value_type;

    OffsetPtrArrayTransfer(OffsetPtr<T>& data, uint32_t& size) : m_Data(data), m_Size(size) {}

    OffsetPtr<T>& GetPtr() const { return m_Data; }
    uint32_t& GetSize() const { return m_Size; }
    uint32_t size() const { return m_Size; }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Size; }

private:
    OffsetPtr<T>& m_Data;
    uint32_t& m_Size;
};
