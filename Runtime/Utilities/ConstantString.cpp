#include "Runtime/Utilities/ConstantString.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/CommonString.h"

#include <atomic>

// A heap text is one block: this header, then the text and its NUL. The count has its own 32-bit
// word beside the label, so no number of copies can carry into the label.
namespace
{
    struct HeapTextHeader
    {
        std::atomic<uint32_t> refCount;
        uint32_t label;
    };
    static_assert(sizeof(HeapTextHeader) == 8, "the text follows the header directly");

    HeapTextHeader* HeaderOf(const char* text)
    {
        return reinterpret_cast<HeapTextHeader*>(const_cast<char*>(text) - sizeof(HeapTextHeader));
    }

    const char* FindCommon(const char* text)
    {
        if (IsCommonString(text))
            return text;
        if (const CommonStringTable* table = GetCommonStringTable())
            return table->FindCommonString(text);
        return nullptr;
    }
}

bool ConstantString::owns_string() const
{
    return m_Data != nullptr && !IsCommonString(m_Data);
}

void ConstantString::assign(const char* text, MemLabelIdentifier label)
{
    if (text != nullptr && text == m_Data)
        return; // its own text
    // text may lie inside the text this handle holds: the old text is released only afterwards.
    ConstantString previous;
    previous.m_Data = m_Data;
    m_Data = nullptr;
    if (!text)
        return;
    if (const char* common = FindCommon(text))
    {
        m_Data = common;
        return;
    }
    const size_t length = strlen(text);
    void* block = KORVO_MALLOC_ALIGNED(label, sizeof(HeapTextHeader) + length + 1, 16);
    if (!block)
        return;
    HeapTextHeader* header = new (block) HeapTextHeader;
    header->refCount.store(1, std::memory_order_relaxed);
    header->label = (uint32_t)label;
    char* copy = reinterpret_cast<char*>(header + 1);
    memcpy(copy, text, length + 1);
    m_Data = copy;
}

void ConstantString::assign(const ConstantString& other)
{
    if (this == &other)
        return;
    cleanup();
    m_Data = other.m_Data;
    if (owns_string())
        HeaderOf(m_Data)->refCount.fetch_add(1, std::memory_order_relaxed);
}

void ConstantString::create_empty()
{
    cleanup();
    m_Data = Korvo::CommonString::gLiteral_Empty;
}

void ConstantString::cleanup()
{
    if (owns_string())
    {
        HeapTextHeader* header = HeaderOf(m_Data);
        if (header->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            const MemLabelIdentifier label = (MemLabelIdentifier)header->label;
            header->~HeapTextHeader();
            KORVO_FREE(label, header);
        }
    }
    m_Data = nullptr;
}

bool ConstantString::operator==(const ConstantString& other) const
{
    if (m_Data == other.m_Data)
        return true;
    if (!m_Data || !other.m_Data)
        return false;
    return strcmp(m_Data, other.m_Data) == 0;
}

bool ConstantString::operator==(const char* text) const
{
    if (m_Data == text)
        return true;
    if (!m_Data || !text)
        return false;
    return strcmp(m_Data, text) == 0;
}
