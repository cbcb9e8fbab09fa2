#pragma once
// CompressedMesh: the quantised, bit-packed stored form of a mesh's vertices, indices and skin.

#include "Runtime/Graphics/Mesh/PackedVectors/PackedBitVector.h"

#include <cstdint>

class Mesh;

struct CompressedMeshQuality
{
    int32_t positionBits;
    int32_t normalBits; // also tangents
    int32_t uvBits;
    int32_t colorBits;
};

class CompressedMesh
{
public:
    static const char* GetTypeString() { return "CompressedMesh"; }

    // The bit counts of a mesh compression setting (0 none, 1 low, 2 medium, 3 high; others: none).
    static CompressedMeshQuality GetQuality(int setting);

    void Compress(const Mesh& mesh, const CompressedMeshQuality& quality);
    // Rebuilds the mesh's vertices, index buffer and bone weights. Returns false, reporting
    // "Corrupt compressed mesh" and leaving the mesh untouched, when Validate fails.
    bool Decompress(Mesh& mesh) const;
    // Every packed length agrees with its bit size and the vertex count, every index is below the
    // vertex count and the bone-index list covers the weights.
    bool Validate() const;
    unsigned GetVertexCount() const { return m_Vertices.m_NumItems / 3; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;

private:
    // The texture-coordinate channels to decode: per channel 0..3 its dimension, 0 when absent.
    void GetUVDimensions(unsigned n, int dims[4]) const;
};
