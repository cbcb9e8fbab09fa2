#pragma once
// ProxyTransfer: runs a class's Transfer to record its layout as a TypeTree: one node per field
// with name, type name, byte size, version, meta flags, node index and, for fields that lie inside
// the object (or its script instance), their byte offset.
//
// Sizes: a basic value has its byte size; a node's size is the sum of its children's, -1 when any
// child is -1; every array node is -1. Meta flags are inherited from the parent (without
// kChildAlignsMetaFlag); Align marks the last child kAlignAfterMetaFlag and the node
// kChildAlignsMetaFlag, which propagates to every ancestor.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

class ProxyTransfer : public TransferBase
{
public:
    ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, void* objectData, int objectSize);

    // The script instance whose fields follow; their byte offsets are recorded with bit 31 set.
    void SetScriptingObject(void* data, int size)
    {
        m_ScriptingObjectBegin = static_cast<char*>(data);
        m_ScriptingObjectSize = size;
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), flags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags flags = kNoTransferFlags)
    {
        BeginTransfer(name, typeName, reinterpret_cast<char*>(&data), flags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        CurrentNode().m_ByteSize = int32_t(sizeof(T));
    }

    template <class Container>
    void TransferSTLStyleArray(Container&, TransferMetaFlags flags = kNoTransferFlags)
    {
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", size, flags);
        typename Container::value_type element{};
        Transfer(element, "data", flags);
        EndArrayTransfer();
    }
    template <class Container>
    void TransferSTLStyleMap(Container&, TransferMetaFlags flags = kNoTransferFlags)
    {
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", size, flags);
        typename serialize_detail::NonConstElement<Container>::type element{};
        Transfer(element, "data", flags);
        EndArrayTransfer();
    }

    // "m_FileID" ("int", at the reference's address) and "m_PathID" ("SInt64"), both flagged 0x1.
    template <class Ref>
    void TransferPPtr(Ref& reference)
    {
        BeginTransfer("m_FileID", "int", reinterpret_cast<char*>(&reference), kTransferMetaFlag0x1);
        CurrentNode().m_ByteSize = 4;
        EndTransfer();
        BeginTransfer("m_PathID", "SInt64", nullptr, kTransferMetaFlag0x1);
        CurrentNode().m_ByteSize = 8;
        EndTransfer();
    }

    void TransferTypeless(unsigned* byteCount, const char* name, TransferMetaFlags flags = kNoTransferFlags);
    void TransferTypelessData(unsigned, void*, int = 0) {}
    void TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void* = nullptr,
                               unsigned = 0);

    void BeginTransfer(const char* name, const char* typeName, char* data, TransferMetaFlags flags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags flags);
    void EndArrayTransfer();

    void SetVersion(int version);
    void Align();

private:
    struct OpenNode
    {
        uint32_t node;
        uint32_t lastChild; // kNoChild until a child is closed
    };
    static constexpr uint32_t kNoChild = 0xFFFFFFFFu;

    TypeTreeNode& CurrentNode() { return m_Tree.GetNode(m_Open.back().node); }

    TypeTree& m_Tree;
    char* m_ObjectBegin;
    int m_ObjectSize;
    char* m_ScriptingObjectBegin = nullptr;
    int m_ScriptingObjectSize = 0;
    int m_NextIndex = 0;
    dynamic_array<OpenNode> m_Open;
};
