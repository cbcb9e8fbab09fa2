#include "Runtime/Serialize/Blobification/BlobCopyPlan.h"

#include <cstring>

namespace
{
// Most ranges are a count or a few values: short copies stay inline, with two overlapping moves
// that read and write nothing outside the range.
inline void CopyRange(unsigned char* out, const unsigned char* in, size_t size)
{
    if (size >= 4 && size <= 8)
    {
        uint32_t a, b;
        std::memcpy(&a, in, 4);
        std::memcpy(&b, in + size - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + size - 4, &b, 4);
    }
    else if (size > 8 && size <= 16)
    {
        uint64_t a, b;
        std::memcpy(&a, in, 8);
        std::memcpy(&b, in + size - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + size - 8, &b, 8);
    }
    else if (size < 4)
        for (size_t i = 0; i < size; i++)
            out[i] = in[i];
    else
        std::memcpy(out, in, size);
}
}

void BlobCopyPlan::Clear()
{
    m_Root = nullptr;
    m_Image.clear_dealloc_none();
    m_Copies.clear();
    m_LayoutWords.clear();
}

void BlobCopyPlan::BeginBuild(const void* root)
{
    Clear();
    m_Root = root;
}

bool BlobCopyPlan::EndBuild(bool written)
{
    if (!written || m_Image.empty())
    {
        Clear();
        return false;
    }
    return true;
}

void BlobCopyPlan::AddCopy(const void* source, uint64_t offset, uint64_t size)
{
    if (size == 0)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(source);
    // Consecutive members that lie together in memory and in the blob make one range.
    if (!m_Copies.empty())
    {
        Copy& last = m_Copies.back();
        if (last.source + last.size == bytes && uint64_t(last.offset) + last.size == offset)
        {
            last.size += uint32_t(size);
            return;
        }
    }
    m_Copies.push_back(Copy{bytes, uint32_t(offset), uint32_t(size)});
}

void BlobCopyPlan::AddLayoutWord(const void* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    m_LayoutWords.push_back(LayoutWord{at, value});
}

bool BlobCopyPlan::Matches(const void* root) const
{
    if (root == nullptr || root != m_Root || m_Image.empty())
        return false;
    // In the writer's order: each word lies in a block that the words before it placed and sized.
    for (const LayoutWord& word : m_LayoutWords)
    {
        uint32_t value;
        std::memcpy(&value, word.at, 4);
        if (value != word.value)
            return false;
    }
    return true;
}

void BlobCopyPlan::CopyInto(void* out) const
{
    unsigned char* bytes = static_cast<unsigned char*>(out);
    std::memcpy(bytes, m_Image.data(), m_Image.size());
    for (const Copy& copy : m_Copies)
        CopyRange(bytes + copy.offset, copy.source, copy.size);
}
