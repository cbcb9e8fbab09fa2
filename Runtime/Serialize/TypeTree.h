#pragma once
// TypeTree: the serialized layout of one class, one node per transferred field in pre-order.
//
// The shape is carried by the node levels alone. Node strings live either in the engine-wide common
// string buffer (offset with bit 31 set) or in the tree's own string buffer. The node layout is
// also the on-disk node of the blob form, so its field order and widths are part of the file format.
//
// Stored trees are kept as read. A string offset that names no NUL-terminated string of its buffer
// reads as the empty string, and such a node is compatible with no other node.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/CommonString.h"

#include <cstdint>
#include <cstring>

struct TypeTreeNode
{
    enum
    {
        kFlagIsArray = 1,
    };

    uint16_t m_Version = 1;
    uint8_t m_Level = 0;
    uint8_t m_TypeFlags = 0;
    uint32_t m_TypeStrOffset = 0;
    uint32_t m_NameStrOffset = 0;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    uint32_t m_MetaFlag = 0;

    bool IsArray() const { return (m_TypeFlags & kFlagIsArray) != 0; }
};
static_assert(sizeof(TypeTreeNode) == 24, "the node is the blob form's on-disk record");

enum : uint32_t
{
    kCommonStringOffsetBit = 0x80000000u,
    kUnknownByteOffset = 0xFFFFFFFFu,
};

// A type name that compares with C strings: two texts of the common buffer are equal only when
// they are the same pointer, anything else compares byte-wise.
class TypeTreeString
{
public:
    explicit TypeTreeString(const char* text) : m_Text(text) {}
    const char* c_str() const { return m_Text; }
    bool operator==(const char* text) const
    {
        if (m_Text == nullptr || text == nullptr)
            return m_Text == text;
        if (m_Text == text)
            return true;
        if (InCommonBuffer(m_Text) && InCommonBuffer(text))
            return false;
        return strcmp(m_Text, text) == 0;
    }
    bool operator==(const TypeTreeString& other) const { return *this == other.m_Text; }
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    static bool InCommonBuffer(const char* text)
    {
        return text >= Korvo::CommonString::gStringBuffer &&
               text < Korvo::CommonString::gStringBuffer + Korvo::CommonString::kBufferSize;
    }
    const char* m_Text;
};

class TypeTree;

// A (tree, node position) pair. Navigation returns the null iterator where no node exists; an
// iterator is valid only while no node is added to its tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    bool operator==(const TypeTreeIterator& o) const { return m_Tree == o.m_Tree && m_Index == o.m_Index; }

    const TypeTreeNode& GetNode() const;
    const char* Name() const;
    TypeTreeString Type() const;
    TypeTreeIterator Children() const;
    TypeTreeIterator Next() const;
    TypeTreeIterator Father() const;
    TypeTreeIterator Last() const;
    uint32_t ByteOffset() const;
    // Both the name and the type offset name a string.
    bool HasValidStrings() const;

    const TypeTree* GetTypeTree() const { return m_Tree; }
    size_t GetNodeIndex() const { return m_Index; }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_Index = 0;
};

class TypeTree
{
public:
    explicit TypeTree(MemLabelIdentifier label = kMemTypeTree);

    // Back to a fresh tree: only the root node, empty string buffer and byte offsets.
    void Reset();

    // The root, or the null iterator for a tree without nodes (a stored blob with no nodes).
    TypeTreeIterator Root() const { return m_Nodes.empty() ? TypeTreeIterator() : TypeTreeIterator(this, 0); }
    // Appends a node one level below parent; nodes must be added in pre-order.
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);

    void AssignTypeString(const TypeTreeIterator& node, const char* text);
    void AssignNameString(const TypeTreeIterator& node, const char* text);
    void AssignByteOffset(const TypeTreeIterator& node, uint32_t offset);

    // The blob form: node count, string buffer size, the nodes, the strings. On failure the tree is
    // left for the caller to discard and the cursor where reading stopped.
    bool BlobRead(const uint8_t*& cursor, const uint8_t* end, bool swap);

    size_t GetNodeCount() const { return m_Nodes.size(); }
    TypeTreeNode& GetNode(size_t index) { return m_Nodes[index]; }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[index]; }
    TypeTreeNode& GetNode(const TypeTreeIterator& it) { return m_Nodes[it.GetNodeIndex()]; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<uint32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    // The string at an offset; "" for an offset that names no NUL-terminated string (a fresh
    // node's offset 0 in a tree without own strings reads as "" too).
    const char* GetString(uint32_t offset) const
    {
        if (!IsValidStringOffset(offset))
            return s_CommonBegin + s_CommonSize - 1;
        if (offset & kCommonStringOffsetBit)
            return s_CommonBegin + (offset & ~kCommonStringOffsetBit);
        return m_StringBuffer.data() + offset;
    }
    // The offset names a NUL-terminated string of the common or the own buffer.
    bool IsValidStringOffset(uint32_t offset) const
    {
        if (offset & kCommonStringOffsetBit)
            return (offset & ~kCommonStringOffsetBit) < s_CommonSize;
        return offset < m_TerminatedSize;
    }
    // Every node's name and type offsets name strings.
    bool HasValidStrings() const;

    // Places a text: a common string by its common offset, else the first equal string of the own
    // buffer, else appended to it.
    uint32_t CreateString(const char* text);

private:
    // Own-buffer offsets below this one reach a NUL inside the buffer.
    void UpdateTerminatedSize();

    static const char* const s_CommonBegin;
    static const size_t s_CommonSize;

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
    size_t m_TerminatedSize = 0;
};

// [SECTION] Inline iterator basics (the tolerant reader calls them per field)

inline const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->GetNode(m_Index);
}

inline const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().m_NameStrOffset);
}

inline TypeTreeString TypeTreeIterator::Type() const
{
    return TypeTreeString(m_Tree->GetString(GetNode().m_TypeStrOffset));
}

inline bool TypeTreeIterator::HasValidStrings() const
{
    const TypeTreeNode& node = GetNode();
    return m_Tree->IsValidStringOffset(node.m_NameStrOffset) && m_Tree->IsValidStringOffset(node.m_TypeStrOffset);
}

inline TypeTreeIterator TypeTreeIterator::Children() const
{
    if (m_Index + 1 < m_Tree->GetNodeCount() && m_Tree->GetNode(m_Index + 1).m_Level == GetNode().m_Level + 1)
        return TypeTreeIterator(m_Tree, m_Index + 1);
    return TypeTreeIterator();
}

// Reads a stored tree into a fresh tree: the blob form for file versions 10 and above 11, the
// recursive form otherwise. The recursive form logs "Fatal error while reading file. Header is
// invalid!" for a child count above 5000 or a node 50 levels deep.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap);

// The same bytes in the stream: sizes, versions, names, types and kAlignAfterMetaFlag agree node
// for node.
bool IsStreamedBinaryCompatible(const TypeTreeIterator& lhs, const TypeTreeIterator& rhs);

// The characters before the first '.', or the whole length.
size_t FindTypeTreeSeperator(const char* text);

// Old integer names of the recursive form: the common "SInt32" becomes "int", "UInt32" "unsigned int".
void DeprecatedConvertKorvo43BetaIntegerTypeNames(uint32_t& typeStringOffset);

// The common string buffer as type trees address it.
const char* GetCommonStringBufferBegin();
const char* GetCommonStringBufferEnd();
// The common copy of text, or null.
const char* FindCommonString(const char* text);
