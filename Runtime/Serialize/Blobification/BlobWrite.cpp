#include "Runtime/Serialize/Blobification/BlobWrite.h"

#include "Runtime/Serialize/Blobification/BlobCopyPlan.h"

#include "Runtime/Logging/LogAssert.h"

#include <string>

bool IsBuildTarget64BitBlob(BuildTargetPlatform target)
{
    return target == 19 || target == 24 || target == 25;
}

BlobWrite::BlobWrite(container& output, TransferInstructionFlags flags, BuildTargetPlatform target)
    : TransferBase(flags),
      m_Output(output),
      m_Target(target),
      m_Use64BitOffsetPtr(IsBuildTarget64BitBlob(target)),
      m_Swap((flags & kSwapByteOrderTransfer) != 0),
      m_StartSize(output.size())
{
}

bool BlobWrite::Push(uint64_t size, const void* source, uint64_t alignment)
{
    if (m_Failed)
        return false;
    uint64_t offset = blob_detail::RoundUp(m_Output.size(), alignment);
    if (size > kMaxBlobSize || offset + size > kMaxBlobSize)
    {
        Fail(("BlobWrite: a blob of more than " + std::to_string(kMaxBlobSize) +
              " bytes cannot be addressed by its 32-bit offsets").c_str());
        return false;
    }
    uint64_t end = offset + size;
    if (end > m_Output.capacity())
    {
        // Doubling keeps appends cheap; near the limit the exact size may still fit.
        uint64_t doubled = m_Output.capacity() * 2;
        if (doubled < end || doubled > kMaxBlobSize || !m_Output.reserve(size_t(doubled)))
            m_Output.reserve(size_t(end));
    }
    size_t oldSize = m_Output.size();
    m_Output.resize_uninitialized(size_t(end));
    if (m_Output.size() != end)
    {
        Fail(("BlobWrite: out of memory growing a blob to " + std::to_string(end) + " bytes").c_str());
        return false;
    }
    if (end > oldSize)
        memset(m_Output.data() + oldSize, 0, size_t(end) - oldSize);
    m_Context.push_back(TypeContext{offset, 0, source, size});
    m_Current = &m_Context.back();
    m_NeedsNewBlock = false;
    return true;
}

void BlobWrite::Pop()
{
    if (!m_Context.empty())
        m_Context.pop_back();
    m_Current = m_Context.empty() ? nullptr : &m_Context.back();
    // With every block closed, a further root gets a block of its own.
    m_NeedsNewBlock = m_Current == nullptr;
}

void BlobWrite::TransferPtrImpl(bool hasData, ReduceCopyData* copyData, uint64_t alignment)
{
    *copyData = ReduceCopyData{kNoData, kNoData, kNoData};
    if (m_Failed || m_Current == nullptr)
        return;
    m_NeedsNewBlock = hasData;
    const TypeContext& context = *m_Current;
    uint64_t location = context.blockOffset + context.fieldOffset;
    uint64_t size = m_Output.size();
    uint64_t begin = blob_detail::RoundUp(size, alignment);
    if (hasData && begin > kMaxBlobSize)
    {
        Fail(("BlobWrite: a blob of more than " + std::to_string(kMaxBlobSize) +
              " bytes cannot be addressed by its 32-bit offsets").c_str());
        return;
    }
    if (context.fieldOffset + PtrSize() > context.blockSize)
    {
        Fail("BlobWrite: a structure transferred more than it measured");
        return;
    }
    WritePtrValueAtLocation(location, hasData ? int64_t(begin) - int64_t(location) : 0);
    if (hasData)
        *copyData = ReduceCopyData{location, begin, size};
    m_Current->fieldOffset += PtrSize();
}

void BlobWrite::WritePtrValueAtLocation(uint64_t location, int64_t value)
{
    unsigned char* at = m_Output.data() + location;
    if (m_Use64BitOffsetPtr)
    {
        // Low word first; swapped, both words are reversed and change places.
        uint32_t low = uint32_t(uint64_t(value));
        uint32_t high = uint32_t(uint64_t(value) >> 32);
        if (m_Swap)
        {
            uint32_t swappedLow = __builtin_bswap32(high);
            high = __builtin_bswap32(low);
            low = swappedLow;
        }
        memcpy(at, &low, 4);
        memcpy(at + 4, &high, 4);
    }
    else
    {
        uint32_t word = uint32_t(int32_t(value));
        if (m_Swap)
            word = __builtin_bswap32(word);
        memcpy(at, &word, 4);
    }
}

void BlobWrite::ReduceCopyImpl(const ReduceCopyData& copyData, uint64_t alignment)
{
    if (!m_ReduceCopy || m_Failed || copyData.dataOffset == kNoData || copyData.dataOffset == 0)
        return;
    uint64_t length = m_Output.size() - copyData.dataOffset;
    if (length == 0)
        return;
    const unsigned char* bytes = m_Output.data();
    // A copy must lie wholly in bytes that stay: before the dropped block, and outside every block
    // still open (their later members, pointers among them, are not written yet).
    for (uint64_t candidate = 0; candidate + length <= copyData.sizeBefore; candidate += alignment)
    {
        bool overlapsOpenBlock = false;
        for (size_t i = 0; i < m_Context.size(); i++)
        {
            const TypeContext& context = m_Context[i];
            if (candidate < context.blockOffset + context.blockSize && context.blockOffset < candidate + length)
            {
                overlapsOpenBlock = true;
                break;
            }
        }
        if (overlapsOpenBlock || memcmp(bytes + candidate, bytes + copyData.dataOffset, size_t(length)) != 0)
            continue;
        WritePtrValueAtLocation(copyData.ptrLocation, int64_t(candidate) - int64_t(copyData.ptrLocation));
        m_Output.resize_uninitialized(size_t(copyData.sizeBefore));
        return;
    }
}

void BlobWrite::RecordCopy(const void* source, uint64_t size)
{
    m_Plan->AddCopy(source, m_Current->blockOffset + m_Current->fieldOffset, size);
}

void BlobWrite::RecordLayoutWord(const void* at)
{
    m_Plan->AddLayoutWord(at);
}

void BlobWrite::Fail(const char* message)
{
    if (m_Failed)
        return;
    m_Failed = true;
    ErrorString(message);
    m_Context.clear();
    m_Current = nullptr;
    m_Output.resize_uninitialized(size_t(m_StartSize));
}
