#pragma once
// Renderable: something a camera draws at a render queue of its own (the halo manager is one). The
// render loops give it a node in their queue, then call it back to draw when the node's turn comes.

#include "Runtime/Camera/RenderNodeQueue.h"

struct CullResults;
class ShaderPassContext;

class Renderable
{
public:
    // Appends a zeroed node whose first integer is value, marked as a renderable's and pointing here.
    virtual void AddAsRenderNode(RenderNodeQueue& queue, int value);
    virtual void RenderRenderable(const CullResults& cullResults, ShaderPassContext& passContext) = 0;

protected:
    ~Renderable() = default;
};

// The renderable of a renderable's node; null for a renderer's node.
inline Renderable* GetRenderable(const RenderNode& node)
{
    return node.isRenderable != 0 ? reinterpret_cast<Renderable*>(node.renderer) : nullptr;
}
