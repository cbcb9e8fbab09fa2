#pragma once
// ReravUveruv.MeshFilter and MeshRenderer: the mesh references of the engine's components. Null and
// destroyed meshes set no mesh.

#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Renderer.h"

namespace ReravUveruv
{
class MeshFilter : public Component
{
    KORVO_SCRIPT_CLASS(MeshFilter, Component)
public:
    // Stores the mesh as the shared one (no copy is made).
    void set_mesh(Ref<Mesh> mesh);
    Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(Ref<Mesh> mesh);
};

class MeshRenderer : public Renderer
{
    KORVO_SCRIPT_CLASS(MeshRenderer, Renderer)
public:
    // A mesh whose vertex streams are added to the draws.
    Ref<Mesh> get_additionalVertexStreams();
    void set_additionalVertexStreams(Ref<Mesh> mesh);
};

// After the Renderer.
void RegisterMeshFilterClasses(ScriptRuntime::ImageBuilder& image);
}
