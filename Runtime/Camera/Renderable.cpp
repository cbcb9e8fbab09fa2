#include "Runtime/Camera/Renderable.h"

#include <cstring>
#include <type_traits>

void Renderable::AddAsRenderNode(RenderNodeQueue& queue, int value)
{
    static_assert(std::is_trivially_copyable_v<RenderNode>, "a render node is zeroed bytewise");
    RenderNode& node = queue.GetNode(queue.AddNode());
    std::memset(static_cast<void*>(&node), 0, sizeof(RenderNode));
    node.userA = value;
    node.isRenderable = 1;
    // The node's renderer field carries the renderable; GetRenderable reads it back.
    node.renderer = reinterpret_cast<BaseRenderer*>(this);
}
