#pragma once
// Vertex declarations: a back end's object for one vertex layout, made once per distinct layout.

#include "Runtime/GfxDevice/VertexChannelsInfo.h"

#include <map>

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() {}
};

class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() {}

    // The cached declaration of the layout, created on first request.
    VertexDeclaration* GetVertexDecl(const VertexChannelsInfo& layout);
    // Destroys every declaration in layout order and empties the cache.
    void Clear();
    size_t Count() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    std::map<VertexChannelsInfo, VertexDeclaration*> m_Declarations;
};
