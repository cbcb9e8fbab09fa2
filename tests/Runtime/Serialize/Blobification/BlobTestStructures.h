#pragma once
// Small structures written like the animation system's run-time memory: 32-bit values, 128-bit
// vectors, relative pointers and arrays with counts, built in one arena so relative pointers reach.

#include "Runtime/Serialize/Blobification/BlobWrite.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>

namespace blobtest
{
// Live source structures and the arrays they point at, in one block.
class SourceArena
{
public:
    template <class T>
    T* New(size_t count = 1)
    {
        m_Used = (m_Used + alignof(T) - 1) / alignof(T) * alignof(T);
        T* first = reinterpret_cast<T*>(m_Bytes + m_Used);
        for (size_t i = 0; i < count; i++)
            new (first + i) T();
        m_Used += sizeof(T) * count;
        return first;
    }
    template <class T>
    void SetArray(OffsetPtr<T>& ptr, uint32_t& count, std::initializer_list<T> values)
    {
        T* first = New<T>(values.size());
        size_t i = 0;
        for (const T& v : values)
            first[i++] = v;
        ptr.Reset(first);
        count = uint32_t(values.size());
    }

private:
    alignas(16) unsigned char m_Bytes[16384];
    size_t m_Used = 0;
};

// A count and a relative pointer to that many values.
template <class T>
struct ValueList
{
    uint32_t count = 0;
    OffsetPtr<T> values;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        OffsetPtrArrayTransfer<T> array(values, count);
        transfer.Transfer(array, "values");
    }
};
typedef ValueList<float> FloatList;
typedef ValueList<uint32_t> WordList;
typedef ValueList<uint16_t> ChainMiddle;

struct TwoWordLists
{
    WordList a, b;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

struct alignas(16) Vec4
{
    float x = 0, y = 0, z = 0, w = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// Vec4 whose stored bytes equal its memory: written as one copy in native order.
struct alignas(16) PackedVec4 : Vec4
{
    static constexpr bool kAllowTransferOptimization = true;
};

struct PackedVecHolder
{
    uint32_t id = 0;
    PackedVec4 v;
    uint8_t flag = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(v, "v");
        transfer.Transfer(flag, "flag");
    }
};

struct VecHolder
{
    uint32_t id = 0;
    Vec4 v;
    uint8_t flag = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(v, "v");
        transfer.Transfer(flag, "flag");
    }
};

struct VecRow
{
    VecHolder holder;
    uint32_t tail = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(holder, "holder");
        transfer.Transfer(tail, "tail");
    }
};

struct ByteInner
{
    uint8_t b = 0;
    uint32_t w = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(b, "b");
        transfer.Transfer(w, "w");
    }
};

struct ByteMix
{
    uint8_t tag = 0;
    ByteInner inner;
    uint16_t half = 0;
    bool on = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tag, "tag");
        transfer.Transfer(inner, "inner");
        transfer.Transfer(half, "half");
        transfer.Transfer(on, "on");
    }
};

struct ChainOuter
{
    uint32_t id = 0;
    OffsetPtr<ChainMiddle> middle;
    uint8_t flag = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(middle, "middle");
        transfer.Transfer(flag, "flag");
    }
};

struct PtrToVec
{
    uint32_t id = 0;
    OffsetPtr<VecHolder> holder;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(holder, "holder");
    }
};

struct ListAndLink
{
    FloatList list;
    OffsetPtr<FloatList> other;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(list, "list");
        transfer.Transfer(other, "other");
    }
};

struct SwapMix
{
    FloatList list;
    uint16_t half = 0;
    uint8_t byte = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(list, "list");
        transfer.Transfer(half, "half");
        transfer.Transfer(byte, "byte");
    }
};

typedef BlobWrite::container Blob;

template <class T>
Blob WriteBlob(T& root, BuildTargetPlatform target = kBuildNoTargetPlatform, TransferInstructionFlags flags = 0,
               bool reduceCopies = false)
{
    Blob blob;
    BlobWrite write(blob, flags, target);
    write.SetReduceCopy(reduceCopies);
    write.Transfer(root, "Base");
    return blob;
}
}
