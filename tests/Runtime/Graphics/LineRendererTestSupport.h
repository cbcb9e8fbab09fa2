#pragma once
// Gives a line renderer a list of points as a loaded file would (the point count changes only
// through the stored form), then wakes it as loading does.

#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h" // Vector3f
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <vector>

namespace linetest
{
struct StoredPoints
{
    std::vector<Vector3f> m_Positions;
    static const char* GetTypeString() { return "LineRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Positions, "m_Positions");
    }
};

inline void SetPoints(LineRenderer& renderer, const std::vector<Vector3f>& points)
{
    const TransferInstructionFlags flags = kTransferSkipHierarchyLinks;
    StoredPoints stored;
    stored.m_Positions = points;
    TypeTree tree;
    serializetest::GenerateTree(stored, tree, flags);
    dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(stored, flags);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), flags).InitRead(cacher, 0, bytes.size());
    renderer.VirtualRedirectTransfer(reader);
    renderer.AwakeFromLoad(kDefaultAwakeFromLoad);
}
} // namespace linetest
