#pragma once
// A camera renderable: something that draws inside a camera's render queue without being a scene
// renderer (the halos). The render loop adds it as a render node at its queue, then calls it to draw.

struct CullResults;
class ShaderPassContext;

class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void AddAsRenderNode(int queue, int index) = 0;
    virtual void RenderRenderable(const CullResults& cullResults, ShaderPassContext& passContext) = 0;
};
