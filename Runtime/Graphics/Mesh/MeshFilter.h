#pragma once
// MeshFilter: names the mesh of its game object and hands it to the game object's MeshRenderer
// whenever either changes.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeObject.h"

class Mesh;

class MeshFilter : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(MeshFilter, Korvo::Component, 33)
    KORVO_DECLARE_SERIALIZE
public:
    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    ~MeshFilter() override = default;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetInstantiatedMesh(Mesh* mesh);
    // Gives the game object's MeshRenderer this mesh when its own differs.
    void AssignMeshToRenderer();

    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshFilter();
