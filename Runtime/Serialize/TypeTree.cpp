#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Utilities/CommonString.h"
#include "Runtime/Utilities/SwapEndianBytes.h"

#include <algorithm>

// [SECTION] Common strings

const char* GetCommonStringBufferBegin()
{
    return Korvo::CommonString::BufferBegin;
}

const char* GetCommonStringBufferEnd()
{
    return Korvo::CommonString::BufferEnd;
}

const char* FindCommonString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (const CommonStringTable* table = GetCommonStringTable())
        return table->FindCommonString(text);
    // Before the static initialisers built the table: scan the buffer.
    const char* begin = GetCommonStringBufferBegin();
    const char* end = GetCommonStringBufferEnd();
    if (text >= begin && text < end)
        return text;
    for (const char* s = begin; s < end; s += strlen(s) + 1)
    {
        if (strcmp(s, text) == 0)
            return s;
    }
    return nullptr;
}

namespace
{
uint32_t CommonOffset(const char* text)
{
    return uint32_t(FindCommonString(text) - GetCommonStringBufferBegin()) | kCommonStringOffsetBit;
}

}

// [SECTION] Tree

const char* const TypeTree::s_CommonBegin = Korvo::CommonString::gStringBuffer;
const size_t TypeTree::s_CommonSize = Korvo::CommonString::kBufferSize;

TypeTree::TypeTree(MemLabelIdentifier label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.push_back(TypeTreeNode());
}

void TypeTree::Reset()
{
    m_Nodes.clear_dealloc_none();
    m_Nodes.push_back(TypeTreeNode());
    m_StringBuffer.clear_dealloc_none();
    m_ByteOffsets.clear_dealloc_none();
    m_TerminatedSize = 0;
}

void TypeTree::UpdateTerminatedSize()
{
    m_TerminatedSize = m_StringBuffer.size();
    while (m_TerminatedSize > 0 && m_StringBuffer[m_TerminatedSize - 1] != '\0')
        --m_TerminatedSize;
}

bool TypeTree::HasValidStrings() const
{
    for (const TypeTreeNode& node : m_Nodes)
        if (!IsValidStringOffset(node.m_NameStrOffset) || !IsValidStringOffset(node.m_TypeStrOffset))
            return false;
    return true;
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    TypeTreeNode node;
    node.m_Level = uint8_t(m_Nodes[parent.GetNodeIndex()].m_Level + 1);
    m_Nodes.push_back(node);
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

uint32_t TypeTree::CreateString(const char* text)
{
    if (FindCommonString(text) != nullptr)
        return CommonOffset(text);
    const size_t length = strlen(text);
    for (size_t offset = 0; offset < m_StringBuffer.size();)
    {
        const char* s = m_StringBuffer.data() + offset;
        const size_t sLength = strnlen(s, m_StringBuffer.size() - offset);
        if (sLength == length && memcmp(s, text, length) == 0)
            return uint32_t(offset);
        offset += sLength + 1;
    }
    const size_t offset = m_StringBuffer.size();
    const size_t needed = offset + length + 1;
    if (needed > m_StringBuffer.capacity())
        m_StringBuffer.reserve(std::max(needed, m_StringBuffer.capacity() * 2));
    m_StringBuffer.resize_uninitialized(needed);
    memcpy(m_StringBuffer.data() + offset, text, length + 1);
    m_TerminatedSize = needed;
    return uint32_t(offset);
}

void TypeTree::AssignTypeString(const TypeTreeIterator& node, const char* text)
{
    const uint32_t offset = CreateString(text);
    m_Nodes[node.GetNodeIndex()].m_TypeStrOffset = offset;
}

void TypeTree::AssignNameString(const TypeTreeIterator& node, const char* text)
{
    const uint32_t offset = CreateString(text);
    m_Nodes[node.GetNodeIndex()].m_NameStrOffset = offset;
}

void TypeTree::AssignByteOffset(const TypeTreeIterator& node, uint32_t offset)
{
    const size_t index = node.GetNodeIndex();
    if (index >= m_ByteOffsets.size())
        m_ByteOffsets.resize_initialized(index + 1, kUnknownByteOffset);
    m_ByteOffsets[index] = offset;
}

// [SECTION] Iterator

TypeTreeIterator TypeTreeIterator::Next() const
{
    const int level = GetNode().m_Level;
    for (size_t i = m_Index + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        const int other = m_Tree->GetNode(i).m_Level;
        if (other > level)
            continue;
        return other == level ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Father() const
{
    const int level = GetNode().m_Level;
    for (size_t i = m_Index; i-- > 0;)
    {
        if (m_Tree->GetNode(i).m_Level == level - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); next; next = next.Next())
        last = next;
    return last;
}

uint32_t TypeTreeIterator::ByteOffset() const
{
    const dynamic_array<uint32_t>& offsets = m_Tree->GetByteOffsets();
    return m_Index < offsets.size() ? offsets[m_Index] : kUnknownByteOffset;
}

// [SECTION] Stored forms

bool TypeTree::BlobRead(const uint8_t*& cursor, const uint8_t* end, bool swap)
{
    const uint8_t* start = cursor;
    if (end - start < 8)
        return false;
    uint32_t nodeCount, stringSize;
    memcpy(&nodeCount, start, 4);
    memcpy(&stringSize, start + 4, 4);
    if (swap)
    {
        SwapEndianBytes(nodeCount);
        SwapEndianBytes(stringSize);
    }
    cursor = start + 8;
    const uint64_t total = 8 + uint64_t(nodeCount) * sizeof(TypeTreeNode) + stringSize;
    if (total > uint64_t(end - start))
        return false;

    m_Nodes.resize_uninitialized(nodeCount);
    m_StringBuffer.resize_uninitialized(stringSize);
    if (m_Nodes.size() != nodeCount || m_StringBuffer.size() != stringSize)
        return false;
    if (nodeCount > 0)
        memcpy(m_Nodes.data(), cursor, nodeCount * sizeof(TypeTreeNode));
    cursor += nodeCount * sizeof(TypeTreeNode);
    if (stringSize > 0)
        memcpy(m_StringBuffer.data(), cursor, stringSize);
    cursor += stringSize;

    if (swap)
    {
        for (TypeTreeNode& node : m_Nodes)
        {
            SwapEndianBytes(node.m_Version);
            SwapEndianBytes(node.m_TypeStrOffset);
            SwapEndianBytes(node.m_NameStrOffset);
            SwapEndianBytes(node.m_ByteSize);
            SwapEndianBytes(node.m_Index);
            SwapEndianBytes(node.m_MetaFlag);
        }
    }
    UpdateTerminatedSize();
    return true;
}

namespace
{
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";

struct RecursiveReader
{
    TypeTree& tree;
    const uint8_t*& cursor;
    const uint8_t* end;
    int version;
    bool swap;

    template <class T>
    bool ReadInt(T& value)
    {
        if (end - cursor < ptrdiff_t(sizeof(T)))
            return false;
        memcpy(&value, cursor, sizeof(T));
        cursor += sizeof(T);
        if (swap)
            SwapEndianBytes(value);
        return true;
    }

    bool ReadString(const char*& text)
    {
        // An empty range may come as two null pointers, which memchr must not see.
        if (cursor == nullptr || end - cursor <= 0)
            return false;
        const void* nul = memchr(cursor, 0, size_t(end - cursor));
        if (nul == nullptr)
            return false;
        text = reinterpret_cast<const char*>(cursor);
        cursor = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }

    bool ReadNode(size_t index, int level)
    {
        if (level >= 50)
        {
            ErrorString(kHeaderInvalid);
            return false;
        }
        const char* type;
        const char* name;
        if (!ReadString(type) || !ReadString(name))
            return false;
        uint32_t typeOffset = tree.CreateString(type);
        DeprecatedConvertKorvo43BetaIntegerTypeNames(typeOffset);
        const uint32_t nameOffset = tree.CreateString(name);

        int32_t byteSize, index32 = -1, isArray, nodeVersion, childCount;
        uint32_t metaFlags = 0;
        if (!ReadInt(byteSize))
            return false;
        if (version == 2)
        {
            int32_t ignored;
            if (!ReadInt(ignored))
                return false;
        }
        if (version != 3 && !ReadInt(index32))
            return false;
        if (!ReadInt(isArray) || !ReadInt(nodeVersion))
            return false;
        if (version != 3 && !ReadInt(metaFlags))
            return false;
        if (!ReadInt(childCount))
            return false;
        TypeTreeNode& node = tree.GetNode(index);
        node.m_TypeStrOffset = typeOffset;
        node.m_NameStrOffset = nameOffset;
        node.m_ByteSize = byteSize;
        node.m_Index = index32;
        node.m_TypeFlags = uint8_t(isArray);
        node.m_Version = uint16_t(nodeVersion);
        node.m_MetaFlag = metaFlags;

        if (uint32_t(childCount) > 5000)
        {
            ErrorString(kHeaderInvalid);
            return false;
        }
        for (int32_t i = 0; i < childCount; ++i)
        {
            const TypeTreeIterator child = tree.AddChild(TypeTreeIterator(&tree, index));
            if (!ReadNode(child.GetNodeIndex(), level + 1))
                return false;
        }
        return true;
    }
};
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap)
{
    if (fileVersion == 10 || fileVersion > 11)
        return tree.BlobRead(cursor, end, swap);
    RecursiveReader reader{tree, cursor, end, fileVersion, swap};
    return reader.ReadNode(0, 0);
}

void DeprecatedConvertKorvo43BetaIntegerTypeNames(uint32_t& typeStringOffset)
{
    if (!(typeStringOffset & kCommonStringOffsetBit))
        return;
    if (typeStringOffset == CommonOffset("SInt32"))
        typeStringOffset = CommonOffset("int");
    else if (typeStringOffset == CommonOffset("UInt32"))
        typeStringOffset = CommonOffset("unsigned int");
}

// [SECTION] Queries

bool IsStreamedBinaryCompatible(const TypeTreeIterator& lhs, const TypeTreeIterator& rhs)
{
    const TypeTreeNode& a = lhs.GetNode();
    const TypeTreeNode& b = rhs.GetNode();
    if (a.m_ByteSize != b.m_ByteSize || a.m_Version != b.m_Version)
        return false;
    // A name or type that names no string matches nothing, not even another such node.
    if (!lhs.HasValidStrings() || !rhs.HasValidStrings())
        return false;
    if (!(TypeTreeString(lhs.Name()) == rhs.Name()) || !(lhs.Type() == rhs.Type()))
        return false;
    if ((a.m_MetaFlag & kAlignAfterMetaFlag) != (b.m_MetaFlag & kAlignAfterMetaFlag))
        return false;
    TypeTreeIterator x = lhs.Children();
    TypeTreeIterator y = rhs.Children();
    for (; x && y; x = x.Next(), y = y.Next())
    {
        if (!IsStreamedBinaryCompatible(x, y))
            return false;
    }
    return x.IsNull() && y.IsNull();
}

size_t FindTypeTreeSeperator(const char* text)
{
    const char* dot = strchr(text, '.');
    return dot != nullptr ? size_t(dot - text) : strlen(text);
}
