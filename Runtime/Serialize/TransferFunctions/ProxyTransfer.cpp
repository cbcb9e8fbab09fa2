#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"

ProxyTransfer::ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, void* objectData, int objectSize)
    : TransferBase(flags), m_Tree(tree), m_ObjectBegin(static_cast<char*>(objectData)), m_ObjectSize(objectSize),
      m_Open(kMemTypeTree)
{
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, char* data, TransferMetaFlags flags)
{
    TypeTreeIterator node;
    uint32_t metaFlags = flags;
    if (!m_Open.empty())
    {
        metaFlags = (flags | CurrentNode().m_MetaFlag) & ~uint32_t(kChildAlignsMetaFlag);
        node = m_Tree.AddChild(TypeTreeIterator(&m_Tree, m_Open.back().node));
    }
    else
        node = m_Tree.Root();

    m_Tree.AssignTypeString(node, typeName);
    m_Tree.AssignNameString(node, name);
    TypeTreeNode& stored = m_Tree.GetNode(node);
    stored.m_MetaFlag = metaFlags;
    stored.m_ByteSize = 0;
    if ((metaFlags & kDebugOnlyMetaFlag) && (m_Flags & kSkipDebugOnlyIndex))
        stored.m_Index = -1;
    else
        stored.m_Index = m_NextIndex++;

    if (data != nullptr && m_ObjectBegin != nullptr)
    {
        const ptrdiff_t offset = data - m_ObjectBegin;
        const ptrdiff_t scriptOffset = m_ScriptingObjectBegin != nullptr ? data - m_ScriptingObjectBegin : -1;
        if (offset >= 0 && offset < m_ObjectSize)
            m_Tree.AssignByteOffset(node, uint32_t(offset));
        else if (scriptOffset >= 0 && scriptOffset < m_ScriptingObjectSize)
            m_Tree.AssignByteOffset(node, uint32_t(scriptOffset) | 0x80000000u);
    }
    m_Open.push_back(OpenNode{uint32_t(node.GetNodeIndex()), kNoChild});
}

void ProxyTransfer::EndTransfer()
{
    const uint32_t child = m_Open.back().node;
    m_Open.pop_back();
    if (m_Open.empty())
        return;
    m_Open.back().lastChild = child;
    const TypeTreeNode& childNode = m_Tree.GetNode(child);
    TypeTreeNode& parent = CurrentNode();
    if (parent.m_ByteSize != -1 && childNode.m_ByteSize != -1)
        parent.m_ByteSize += childNode.m_ByteSize;
    else
        parent.m_ByteSize = -1;
    if (childNode.m_MetaFlag & kChildAlignsMetaFlag)
        parent.m_MetaFlag |= kChildAlignsMetaFlag;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t&, TransferMetaFlags flags)
{
    BeginTransfer(name, typeName, nullptr, flags);
    CurrentNode().m_TypeFlags |= TypeTreeNode::kFlagIsArray;
    BeginTransfer("size", "int", nullptr, kNoTransferFlags);
    CurrentNode().m_ByteSize = 4;
    EndTransfer();
}

void ProxyTransfer::EndArrayTransfer()
{
    CurrentNode().m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::SetVersion(int version)
{
    if (!m_Open.empty())
        CurrentNode().m_Version = uint16_t(int16_t(version));
}

void ProxyTransfer::Align()
{
    if (m_Open.empty() || m_Open.back().lastChild == kNoChild)
        return;
    m_Tree.GetNode(m_Open.back().lastChild).m_MetaFlag |= kAlignAfterMetaFlag;
    CurrentNode().m_MetaFlag |= kChildAlignsMetaFlag;
}

void ProxyTransfer::TransferTypeless(unsigned*, const char* name, TransferMetaFlags flags)
{
    int32_t size = 0;
    BeginArrayTransfer(name, "TypelessData", size, flags);
    BeginTransfer("data", "UInt8", nullptr, flags);
    CurrentNode().m_ByteSize = 1;
    EndTransfer();
    EndArrayTransfer();
    Align();
}

void ProxyTransfer::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, unsigned)
{
    BeginTransfer(name, "StreamingInfo", reinterpret_cast<char*>(&info), kNoTransferFlags);
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    Transfer(info.path, "path");
    EndTransfer();
}
