#pragma once
// BlobWrite: copies a structure built of relative pointers (OffsetPtr) into one byte buffer, in the
// blob layout of a target (BlobSize.h): 32- or 64-bit relative pointers, native or swapped byte
// order. Callers run it directly on the structure's root, named "Base":
//
//     dynamic_array<unsigned char, 16> blob;
//     BlobWrite write(blob, 0, kBuildNoTargetPlatform);
//     write.Transfer(memory, "Base");
//
// The buffer grows block by block: the root structure first (on 16), then, depth first, the block
// each non-null relative pointer leads to, appended when the pointer is reached. A blob written for
// target -2 in native order is the host's in-memory layout of the structure and can be used where
// it lies. Offsets are computed in 64 bits; a blob that its 32-bit offsets could not address (or
// that memory cannot hold) is refused: an error is logged, HasError() answers true and the buffer
// is cut back to what it held before.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/Blobification/BlobSize.h"
#include "Runtime/Utilities/SwapEndianBytes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class BlobCopyPlan;

// True for the targets whose blobs hold 64-bit relative pointers: 19, 24 and 25.
bool IsBuildTarget64BitBlob(BuildTargetPlatform target);

class BlobWrite : public TransferBase
{
public:
    typedef dynamic_array<unsigned char, 16> container;

    // The block being filled.
    struct TypeContext
    {
        uint64_t blockOffset; // aligned first byte of the block in the buffer
        uint64_t fieldOffset; // where the next member goes, from the block's start
        const void* source;   // the structure being copied
        uint64_t blockSize;
    };

    // What folding a pointed-to block into an earlier copy needs; every member kNoData for a null
    // pointer.
    struct ReduceCopyData
    {
        uint64_t ptrLocation;  // the pointer's offset in the buffer
        uint64_t dataOffset;   // where the pointed-to block begins
        uint64_t sizeBefore;   // the buffer's size before that block
    };
    static constexpr uint64_t kNoData = 0xFFFFF;
    // Blocks end below 2^31, so every offset between two bytes fits in 32 signed bits.
    static constexpr uint64_t kMaxBlobSize = 0x7FFFFFFF;

    BlobWrite(container& output, TransferInstructionFlags flags, BuildTargetPlatform target);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }

    BuildTargetPlatform GetBuildTarget() const { return m_Target; }
    bool Uses64BitOffsetPtr() const { return m_Use64BitOffsetPtr; }
    bool HasOffsetPtrWithDebugPtr() const { return false; }
    void ValidateSerializedLayout(const void*, const char*) {}
    // Folding identical pointed-to blocks; off unless set.
    void SetReduceCopy(bool reduce) { m_ReduceCopy = reduce; }
    bool HasError() const { return m_Failed; }

    template <class T>
    void Transfer(T& data, const char* name = nullptr, TransferMetaFlags = kNoTransferFlags)
    {
        if (m_Failed)
            return;
        if constexpr (blob_detail::kIsBasic<T>)
            TransferBasicData(data);
        else if constexpr (blob_detail::IsOffsetPtr<T>::value)
            TransferOffsetPtr(data);
        else if constexpr (blob_detail::IsOffsetPtrArray<T>::value)
            TransferSTLStyleArray(data);
        else
            TransferStructure(data);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if (m_Failed)
            return;
        bool pushed = false;
        if (m_NeedsNewBlock)
        {
            if (!Push(sizeof(T), &data, sizeof(T)))
                return;
            pushed = true;
        }
        AlignFieldOffset(sizeof(T));
        T value = data;
        if (m_Swap)
            SwapEndianBytes(value);
        WriteField(&value, sizeof(T), &data);
        if (pushed)
            Pop();
    }

    // The relative pointer (non-null when the count is above 0), then the elements in a block of
    // their own, each on its blob size.
    template <class T>
    void TransferSTLStyleArray(OffsetPtrArrayTransfer<T>& data, TransferMetaFlags = kNoTransferFlags)
    {
        if (m_Failed)
            return;
        uint64_t count = data.size();
        T* elements = count > 0 ? data.begin() : nullptr;
        uint64_t elementSize = elements != nullptr ? MeasureBlob(*elements) : 4;
        if (m_Plan != nullptr)
        {
            RecordLayoutWord(&data.GetPtr());
            RecordLayoutWord(&data.GetSize());
        }
        TransferRelativePtr(&data, elements, count * elementSize, elementSize, [&] {
            // Basic values in native order lie in the block exactly as in memory.
            if constexpr (blob_detail::kIsBasic<T>)
            {
                if (!m_Swap)
                    WriteField(elements, count * elementSize);
                else
                    for (uint64_t i = 0; i < count; i++)
                        TransferBasicData(elements[i]);
            }
            else
            {
                for (uint64_t i = 0; i < count && !m_Failed; i++)
                    Transfer(elements[i], "data");
            }
        });
    }

    // Opens a block of size bytes at the end of the buffer, on a multiple of alignment, filled with
    // zero bytes. False (and the blob refused) when it would end past kMaxBlobSize or memory fails.
    bool Push(uint64_t size, const void* source, uint64_t alignment);
    // Writes the pointer at the current field: the distance to where its block will begin (the
    // buffer's end on a multiple of alignment), or 0 without data; fills copyData.
    void TransferPtrImpl(bool hasData, ReduceCopyData* copyData, uint64_t alignment);
    void WritePtrValueAtLocation(uint64_t location, int64_t value);
    // With folding on: aims the pointer at the first earlier copy of its block (on a multiple of
    // alignment) and drops the block.
    void ReduceCopyImpl(const ReduceCopyData& copyData, uint64_t alignment);

private:
    friend class BlobCopyPlan;
    // Records into plan which bytes come from the source and which words the layout follows; for
    // a native-order blob written into an empty buffer without folding (BlobCopyPlan::Build).
    void SetCopyPlan(BlobCopyPlan* plan) { m_Plan = plan; }

    template <class T>
    void TransferStructure(T& data)
    {
        constexpr uint64_t alignment = blob_detail::StructAlignment<T>();
        bool pushed = false;
        if (m_NeedsNewBlock)
        {
            if (!Push(MeasureBlob(data), &data, 16))
                return;
            pushed = true;
        }
        AlignFieldOffset(alignment);
        // A record whose stored bytes equal its memory holds no relative pointer: in native order
        // its blob is its bytes.
        if constexpr (serialize_detail::ClassAllowsOptimization<T>())
        {
            static_assert(std::is_trivially_copyable_v<T>);
            if (!m_Swap)
                WriteField(&data, sizeof(T));
            else
                data.Transfer(*this);
        }
        else
            data.Transfer(*this);
        AlignFieldOffset(alignment);
        if (pushed)
            Pop();
    }

    template <class T>
    void TransferOffsetPtr(OffsetPtr<T>& data)
    {
        T* target = data.Get();
        static_assert(sizeof(data) == 4, "a layout word is the pointer's 32 bits");
        if (m_Plan != nullptr)
            RecordLayoutWord(&data);
        TransferRelativePtr(&data, target, target != nullptr ? MeasureBlob(*target) : 0,
                            blob_detail::PointeeAlignment<T>(), [&] { Transfer(*target, "data"); });
    }

    // A relative pointer at the current field (in a block of its own when it is the root) and, when
    // target is not null, the block of targetSize bytes that fillTarget writes.
    template <class Fill>
    void TransferRelativePtr(const void* ptr, const void* target, uint64_t targetSize, uint64_t alignment,
                             Fill fillTarget)
    {
        bool pushed = false;
        if (m_NeedsNewBlock)
        {
            if (!Push(PtrSize(), ptr, 4))
                return;
            pushed = true;
        }
        AlignFieldOffset(4);
        ReduceCopyData copyData;
        TransferPtrImpl(target != nullptr, &copyData, alignment);
        if (target != nullptr && Push(targetSize, target, alignment))
        {
            fillTarget();
            Pop();
        }
        ReduceCopyImpl(copyData, alignment);
        if (pushed)
            Pop();
    }

    template <class T>
    uint64_t MeasureBlob(T& data) const
    {
        BlobSize size(HasOffsetPtrWithDebugPtr(), m_Use64BitOffsetPtr);
        size.SetFlags(m_Flags);
        size.Transfer(data, "Base");
        return size.GetSize();
    }

    uint64_t PtrSize() const { return m_Use64BitOffsetPtr ? 8 : 4; }
    void AlignFieldOffset(uint64_t alignment)
    {
        if (m_Current == nullptr)
            return;
        TypeContext& context = *m_Current;
        context.fieldOffset = blob_detail::RoundUp(context.blockOffset + context.fieldOffset, alignment) - context.blockOffset;
    }
    // source: where the bytes lie in the structure, for the copy plan.
    void WriteField(const void* bytes, uint64_t size, const void* source = nullptr)
    {
        if (m_Failed || m_Current == nullptr)
            return;
        if (m_Current->fieldOffset + size > m_Current->blockSize)
        {
            Fail("BlobWrite: a structure transferred more than it measured");
            return;
        }
        memcpy(m_Output.data() + m_Current->blockOffset + m_Current->fieldOffset, bytes, size_t(size));
        if (m_Plan != nullptr)
            RecordCopy(source != nullptr ? source : bytes, size);
        m_Current->fieldOffset += size;
    }
    void Pop();
    void Fail(const char* message);
    // The field about to be written came from source; a relative pointer's or a count's 32 bits.
    void RecordCopy(const void* source, uint64_t size);
    void RecordLayoutWord(const void* at);

    container& m_Output;
    BuildTargetPlatform m_Target;
    bool m_NeedsNewBlock = true;
    bool m_ReduceCopy = false;
    bool m_Use64BitOffsetPtr;
    bool m_Swap;
    bool m_Failed = false;
    uint64_t m_StartSize;
    BlobCopyPlan* m_Plan = nullptr;
    // The open blocks, innermost last. Nesting is shallow, so the first levels live in the writer
    // and writing a blob allocates nothing but the buffer.
    class ContextStack
    {
    public:
        bool empty() const { return m_Size == 0; }
        size_t size() const { return m_Size; }
        const TypeContext& operator[](size_t i) const { return i < kInline ? m_Inline[i] : m_Spill[i - kInline]; }
        TypeContext& back() { return m_Size <= kInline ? m_Inline[m_Size - 1] : m_Spill.back(); }
        void push_back(const TypeContext& context)
        {
            if (m_Size < kInline)
                m_Inline[m_Size] = context;
            else
                m_Spill.push_back(context);
            m_Size++;
        }
        void pop_back()
        {
            if (m_Size > kInline)
                m_Spill.pop_back();
            m_Size--;
        }
        void clear()
        {
            m_Spill.clear();
            m_Size = 0;
        }

    private:
        static constexpr size_t kInline = 16;
        TypeContext m_Inline[kInline];
        std::vector<TypeContext> m_Spill;
        size_t m_Size = 0;
    };
    ContextStack m_Context;
    TypeContext* m_Current = nullptr; // the last context, set again after every push and pop
};
