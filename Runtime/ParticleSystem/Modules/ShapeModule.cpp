#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include "Runtime/Geometry/ComputionalGeometry.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kShapeTwoPi = 6.28318530718f;

Vector3f ShapeNormalize(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// A uniform point of the unit disc from an angle draw and a radius draw.
Vector2f DiscPoint(float angleDraw, float radiusDraw)
{
    const float theta = (1.0f - angleDraw) * kShapeTwoPi;
    const float rho = std::sqrt(1.0f - radiusDraw);
    return Vector2f(rho * std::cos(theta), rho * std::sin(theta));
}

Vector3f SpherePoint(float zDraw, float angleDraw)
{
    const float z = 1.0f - 2.0f * zDraw;
    const float theta = (1.0f - angleDraw) * kShapeTwoPi;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(s * std::cos(theta), s * std::sin(theta), z);
}

// The rim direction (cos, sin) of an angle draw, normalised.
Vector2f RimPoint(float angleDraw)
{
    const float theta = (1.0f - angleDraw) * kShapeTwoPi;
    const Vector2f c(std::cos(theta), std::sin(theta));
    const float length = std::sqrt(c.x * c.x + c.y * c.y);
    return length > 0.00001f ? Vector2f(c.x / length, c.y / length) : Vector2f(0.0f, 0.0f);
}


MeshSampleSource MakeShapeSource(const SharedMeshData& data, bool useColors, const SkinMeshInfo* skin)
{
    const VertexData& v = data.m_VertexData;
    MeshSampleSource source;
    source.vertexCount = v.GetVertexCount();
    const ChannelInfo& position = v.GetChannel(kShaderChannelVertex);
    if (position.format == kChannelFormatFloat && position.dimension >= 3)
        source.positions = v.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const ChannelInfo& normal = v.GetChannel(kShaderChannelNormal);
    if (normal.format == kChannelFormatFloat && normal.dimension >= 3)
        source.normals = v.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    const ChannelInfo& color = v.GetChannel(kShaderChannelColor);
    if (useColors && color.format == kChannelFormatColor && color.dimension >= 4)
        source.colors = v.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    if (source.positions.IsNull())
        source.vertexCount = 0;
    source.skin = skin;
    return source;
}

// The blended bone matrix of vertex v; false when the vertex is not to be skinned.
bool SkinMatrix(const SkinMeshInfo& skin, size_t v, Matrix4x4f& out)
{
    if (skin.cachedPose == nullptr || skin.compactSkin == nullptr || v >= size_t(std::max(0, skin.influenceCount)))
        return false;
    float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    int32_t bones[4] = {0, 0, 0, 0};
    int count = 0;
    // Only the three record forms exist; any other bones-per-vertex count leaves the vertex as it is
    // rather than blending matrices that were never written.
    switch (skin.bonesPerVertex)
    {
        case 1:
            bones[0] = static_cast<const int32_t*>(skin.compactSkin)[v];
            count = 1;
            break;
        case 2:
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(skin.compactSkin)[v];
            weights[0] = b.weight[0], weights[1] = b.weight[1];
            bones[0] = b.boneIndex[0], bones[1] = b.boneIndex[1];
            count = 2;
            break;
        }
        case 4:
        {
            const BoneInfluence& b = static_cast<const BoneInfluence*>(skin.compactSkin)[v];
            for (int k = 0; k < 4; ++k)
                weights[k] = b.weight[k], bones[k] = b.boneIndex[k];
            count = 4;
            break;
        }
        default: return false;
    }
    for (int k = 0; k < count; ++k)
        if (bones[k] < 0 || bones[k] >= skin.boneCount)
            return false;
    if (count == 1)
    {
        out = skin.cachedPose[bones[0]];
        return true;
    }
    for (int e = 0; e < 16; ++e)
    {
        float sum = 0.0f;
        for (int k = 0; k < count; ++k)
            sum += weights[k] * skin.cachedPose[bones[k]].GetPtr()[e];
        out.GetPtr()[e] = sum;
    }
    return true;
}

ColorRGBA32 ShapeMaterialColor(BaseRenderer* renderer, int subMesh)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (renderer == nullptr || subMesh >= renderer->GetMaterialCount())
        return white;
    Korvo::Material* material = renderer->GetMaterial(subMesh);
    if (material == nullptr)
        return white;
    static const Korvo::Material::FastPropertyName kColor("_Color"), kTintColor("_TintColor");
    ColorRGBA32 result = white;
    if (material->HasProperty(kColor))
        result.Set(material->GetColor(kColor));
    else if (material->HasProperty(kTintColor))
        result.Set(material->GetColor(kTintColor));
    return result;
}
} // namespace

// [SECTION] Mesh sampling

size_t BuildMeshAreaTable(MeshTriangleData* out, const uint16_t* indices, size_t triangleCount,
                          const MeshSampleSource& source, ColorRGBA32 color, float& totalArea)
{
    size_t written = 0;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint16_t* tri = indices + 3 * t;
        // A corner past the vertices skips the triangle.
        if (tri[0] >= source.vertexCount || tri[1] >= source.vertexCount || tri[2] >= source.vertexCount)
            continue;
        MeshTriangleData& entry = out[written++];
        entry.color = color;
        const float area = TriangleArea3D(source.positions[tri[0]], source.positions[tri[1]], source.positions[tri[2]]);
        // Non-finite corners give no area: the sort keeps a strict order and the walk a finite total.
        entry.area = std::isnan(area) ? 0.0f : area;
        entry.indices[0] = tri[0], entry.indices[1] = tri[1], entry.indices[2] = tri[2];
        totalArea += entry.area;
    }
    return written;
}

void BuildCumulativeAreas(const MeshTriangleData* table, size_t count, float* out)
{
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        out[i] = sum += table[i].area;
}

void CalculateVertexData(Vector3f& position, Vector3f& normal, ColorRGBA32& color, size_t v,
                         const MeshSampleSource& source)
{
    position = source.positions[v];
    normal = source.normals.IsNull() ? Vector3f(0.0f, 0.0f, 0.0f) : source.normals[v];
    color = source.colors.IsNull() ? ColorRGBA32(255, 255, 255, 255) : source.colors[v];
    Matrix4x4f m;
    if (source.skin != nullptr && SkinMatrix(*source.skin, v, m))
    {
        position = m.MultiplyPoint3(position);
        normal = m.MultiplyVector3(normal);
    }
}

void GetPositionMesh(Vector3f& position, Vector3f& normal, ColorRGBA32& color, const MeshTriangleData* table,
                     size_t count, float totalArea, const MeshSampleSource& source, int distribution, bool onEdges,
                     float normalOffset, Rand& random, const float* cumulativeAreas)
{
    if (distribution == 0)
    {
        const uint64_t k = uint64_t(random.Get()) % (3ull * count);
        const MeshTriangleData& entry = table[k / 3];
        CalculateVertexData(position, normal, color, entry.indices[k % 3], source);
        if (source.colors.IsNull())
            color = entry.color;
        position += normal * normalOffset;
        return;
    }
    const float target = (1.0f - random.GetFloat()) * totalArea;
    size_t chosen = 0;
    if (cumulativeAreas != nullptr)
    {
        // The sums never fall, so the first one reaching the target is the walk's pick; a NaN
        // target reaches none.
        const float* at = std::lower_bound(cumulativeAreas, cumulativeAreas + count, target,
                                           [](float sum, float t) { return sum < t; });
        chosen = at != cumulativeAreas + count && *at >= target ? size_t(at - cumulativeAreas) : 0;
    }
    else
    {
        float sum = 0.0f;
        for (size_t i = 0; i < count; ++i)
        {
            sum += table[i].area;
            if (sum >= target)
            {
                chosen = i;
                break;
            }
        }
    }
    const MeshTriangleData& entry = table[chosen];
    Vector3f p[3], n[3];
    ColorRGBA32 c[3];
    for (int k = 0; k < 3; ++k)
        CalculateVertexData(p[k], n[k], c[k], entry.indices[k], source);
    float w[3];
    w[0] = random.GetFloat();
    w[1] = random.GetFloat();
    if (w[0] + w[1] > 1.0f)
    {
        w[0] = 1.0f - w[0];
        w[1] = 1.0f - w[1];
    }
    w[2] = 1.0f - w[0] - w[1];
    if (onEdges)
    {
        const uint32_t opposite = random.Get() % 3;
        const float half = w[opposite] * 0.5f;
        w[opposite] = 0.0f;
        w[(opposite + 1) % 3] += half;
        w[(opposite + 2) % 3] += half;
    }
    position = w[0] * p[0] + w[1] * p[1] + w[2] * p[2];
    normal = w[0] * n[0] + w[1] * n[1] + w[2] * n[2];
    if (source.colors.IsNull())
        color = entry.color;
    else
    {
        ColorRGBAf blended;
        for (int ch = 0; ch < 4; ++ch)
            blended[ch] = (w[0] * c[0][ch] + w[1] * c[1][ch] + w[2] * c[2][ch]) / 255.0f;
        color.Set(blended);
    }
    position += normal * normalOffset;
}

void EmitterStoreData(const Matrix4x4f& matrix, const Vector3f& scale, ParticleSystemParticles& p, size_t i,
                      Vector3f& position, Vector3f& direction, Rand& random, bool randomDirection, bool setAxis)
{
    if (randomDirection)
    {
        const float u1 = random.GetFloat();
        const float u2 = random.GetFloat();
        direction = SpherePoint(u1, u2);
    }
    direction = ShapeNormalize(direction);
    const Vector3f offset = matrix.MultiplyPoint3(Scale(scale, position)) - matrix.GetPosition();
    position = offset;
    p.position[i] += offset;
    p.velocity[i] = Magnitude(p.velocity[i]) * matrix.MultiplyVector3(direction);
    if (p.usesAxisOfRotation && setAxis)
    {
        const Vector3f up(0.0f, 0.0f, 1.0f);
        auto longEnough = [](const Vector3f& c) {
            return double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z > 0.01;
        };
        Vector3f c = Cross(up, direction);
        if (!longEnough(c))
            c = Cross(up, offset);
        if (!longEnough(c))
            c = Vector3f(0.0f, 1.0f, 0.0f);
        p.axisOfRotation[i] = Normalize(c);
    }
}

// [SECTION] Module

template <class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Radius, "radius");
    transfer.Transfer(m_Angle, "angle");
    transfer.Transfer(m_Length, "length");
    transfer.Transfer(m_BoxX, "boxX");
    transfer.Transfer(m_BoxY, "boxY");
    transfer.Transfer(m_BoxZ, "boxZ");
    transfer.Transfer(m_Arc, "arc");
    transfer.Transfer(m_PlacementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(m_RandomDirection, "randomDirection");
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1) && m_Type == kShapeCone)
        m_RandomDirection = true;
}

template void ShapeModule::Transfer(StreamedBinaryWrite<false>&);
template void ShapeModule::Transfer(StreamedBinaryRead<false>&);
template void ShapeModule::Transfer(StreamedBinaryRead<true>&);
template void ShapeModule::Transfer(RemapPPtrTransfer&);
template void ShapeModule::Transfer(ProxyTransfer&);
template void ShapeModule::Transfer(SafeBinaryRead&);

ShapeModule::ShapeModule() : ParticleSystemModule(true), m_Triangles(kMemParticles), m_CumulativeAreas(kMemParticles) {}

ShapeModule::ShapeModule(const ShapeModule& other)
    : ParticleSystemModule(other.m_Enabled), m_Triangles(kMemParticles), m_CumulativeAreas(kMemParticles)
{
    CopySettings(other);
}

ShapeModule::~ShapeModule()
{
    ReleaseMeshData();
}

ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    if (this != &other)
        CopySettings(other);
    return *this;
}

void ShapeModule::CopySettings(const ShapeModule& other)
{
    m_Type = other.m_Type;
    m_Radius = other.m_Radius;
    m_Angle = other.m_Angle;
    m_Length = other.m_Length;
    m_BoxX = other.m_BoxX, m_BoxY = other.m_BoxY, m_BoxZ = other.m_BoxZ;
    m_Arc = other.m_Arc;
    m_PlacementMode = other.m_PlacementMode;
    m_Mesh = other.m_Mesh;
    m_MeshRenderer = other.m_MeshRenderer;
    m_SkinnedMeshRenderer = other.m_SkinnedMeshRenderer;
    m_MeshMaterialIndex = other.m_MeshMaterialIndex;
    m_MeshNormalOffset = other.m_MeshNormalOffset;
    m_RandomDirection = other.m_RandomDirection;
    m_UseMeshMaterialIndex = other.m_UseMeshMaterialIndex;
    m_UseMeshColors = other.m_UseMeshColors;
    m_TotalArea = other.m_TotalArea;
    m_CachedMesh = other.m_CachedMesh;
    m_MeshBounds = other.m_MeshBounds;
    m_Triangles = other.m_Triangles;
    m_CumulativeAreas = other.m_CumulativeAreas;
    // The held data and skin are this module's own references.
    ReleaseMeshData();
    if (other.m_MeshData != nullptr)
    {
        other.m_MeshData->AddRef();
        m_MeshData = other.m_MeshData;
    }
}

void ShapeModule::ResetToDefaults()
{
    m_MeshNode.RemoveFromList();
    ParticleSystem* owner = m_Owner;
    CopySettings(ShapeModule());
    m_Enabled = true;
    m_Random = Rand(0);
    m_Owner = owner;
}

void ShapeModule::CheckConsistency()
{
    m_Type = std::clamp(m_Type, 0, int(kShapeTypeCount) - 1);
    m_PlacementMode = std::clamp(m_PlacementMode, 0, 2);
    m_Angle = m_Angle >= 0.0f ? std::min(m_Angle, 90.0f) : 0.0f;
    m_Radius = m_Radius > 0.01f ? m_Radius : 0.01f;
    m_Length = m_Length >= 0.0f ? m_Length : 0.0f;
    m_BoxX = m_BoxX >= 0.0f ? m_BoxX : 0.0f;
    m_BoxY = m_BoxY >= 0.0f ? m_BoxY : 0.0f;
    m_BoxZ = m_BoxZ >= 0.0f ? m_BoxZ : 0.0f;
    m_Arc = m_Arc >= 0.0f ? std::min(m_Arc, 360.0f) : 0.0f;
    if (m_CachedMesh != nullptr)
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, std::max(0, m_CachedMesh->GetSubMeshCount() - 1));
}

void ShapeModule::AwakeFromLoad(ParticleSystem& system, const ParticleSystemReadOnlyState& roState)
{
    m_MeshNode.RemoveFromList();
    m_Owner = &system;
    m_MeshNode.SetData(&system);
    UpdateCachedMesh();
    ResetSeed(roState);
}

void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(roState.randomSeed != 0 ? roState.randomSeed : GetGlobalRandomSeed());
}

void ShapeModule::MainThreadCleanup()
{
    m_MeshNode.RemoveFromList();
}

void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
                        ParticleSystemParticles& p, const Matrix4x4f& matrix, size_t first, float, bool setAxis)
{
    if (IsMeshType())
    {
        StartMesh(state, p, matrix, first, setAxis);
        return;
    }
    const float a = m_Angle / 360.0f * kShapeTwoPi;
    const float sinA = std::sin(a), cosA = std::cos(a);
    const float arc = m_Arc / 360.0f * kShapeTwoPi;
    const float r = m_Radius, length = m_Length;
    const Vector3f& scale = state.shapeScale;
    Rand& random = m_Random;
    const size_t n = p.array_size();
    for (size_t i = first; i < n; ++i)
    {
        Vector3f pos, dir;
        bool randomDirection = m_RandomDirection;
        switch (m_Type)
        {
            case kShapeSphere:
            case kShapeHemisphere:
            {
                const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
                pos = r * std::pow(u3, 0.33333334f) * SpherePoint(u1, u2);
                if (m_Type == kShapeHemisphere)
                    pos.z = std::fabs(pos.z);
                dir = pos;
                break;
            }
            case kShapeSphereShell:
            case kShapeHemisphereShell:
            {
                const float u1 = random.GetFloat(), u2 = random.GetFloat();
                pos = r * SpherePoint(u1, u2);
                if (m_Type == kShapeHemisphereShell)
                    pos.z = std::fabs(pos.z);
                dir = pos;
                break;
            }
            case kShapeCone:
            {
                const float u1 = random.GetFloat(), u2 = random.GetFloat();
                Vector2f disc = DiscPoint(u1, u2);
                pos = Vector3f(r * disc.x, r * disc.y, 0.0f);
                if (m_RandomDirection)
                {
                    const float u3 = random.GetFloat(), u4 = random.GetFloat();
                    disc = DiscPoint(u3, u4);
                }
                dir = Vector3f(sinA * disc.x, sinA * disc.y, cosA);
                randomDirection = false;
                break;
            }
            case kShapeBox:
            {
                const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
                pos = Vector3f(m_BoxX * 0.5f * (1.0f - 2.0f * u1), m_BoxY * 0.5f * (1.0f - 2.0f * u2),
                               m_BoxZ * 0.5f * (1.0f - 2.0f * u3));
                dir = Vector3f(0.0f, 0.0f, 1.0f);
                break;
            }
            case kShapeConeShell:
            {
                Vector2f rim = RimPoint(random.GetFloat());
                pos = Vector3f(r * rim.x, r * rim.y, 0.0f);
                if (m_RandomDirection)
                {
                    const float u2 = random.GetFloat(), u3 = random.GetFloat();
                    rim = DiscPoint(u2, u3);
                }
                dir = Vector3f(sinA * rim.x, sinA * rim.y, cosA);
                randomDirection = false;
                break;
            }
            case kShapeConeVolume:
            {
                const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
                const Vector2f disc = DiscPoint(u1, u2);
                dir = Vector3f(sinA * disc.x, sinA * disc.y, cosA);
                pos = Vector3f(r * disc.x, r * disc.y, 0.0f) + ShapeNormalize(dir) * length * u3;
                break;
            }
            case kShapeConeVolumeShell:
            {
                const Vector2f rim = RimPoint(random.GetFloat());
                const float u2 = random.GetFloat();
                dir = Vector3f(sinA * rim.x, sinA * rim.y, cosA);
                pos = Vector3f(r * rim.x, r * rim.y, 0.0f) + ShapeNormalize(dir) * length * u2;
                break;
            }
            case kShapeCircle:
            {
                const float u1 = random.GetFloat(), u2 = random.GetFloat();
                const float phi = (1.0f - u1) * arc;
                const float radius = 0.00001f * u2 + r * (1.0f - u2);
                pos = Vector3f(radius * std::cos(phi), radius * std::sin(phi), 0.0f);
                dir = pos;
                break;
            }
            case kShapeCircleEdge:
            {
                const float phi = (1.0f - random.GetFloat()) * arc;
                pos = Vector3f(r * std::cos(phi), r * std::sin(phi), 0.0f);
                dir = pos;
                break;
            }
            case kShapeEdge:
                pos = Vector3f(r * (1.0f - 2.0f * random.GetFloat()), 0.0f, 0.0f);
                dir = Vector3f(0.0f, 1.0f, 0.0f);
                break;
            default: return; // an unchecked type: the initial module's start stays
        }
        EmitterStoreData(matrix, scale, p, i, pos, dir, random, randomDirection, setAxis);
    }
}

void ShapeModule::StartMesh(const ParticleSystemState& state, ParticleSystemParticles& p, const Matrix4x4f& matrix,
                            size_t first, bool setAxis)
{
    if (m_CachedMesh == nullptr || m_MeshData == nullptr || m_Triangles.empty())
        return;
    const MeshSampleSource source = MakeShapeSource(*m_MeshData, m_UseMeshColors, m_Skin);
    // A table built from other data than the one held is read only within its vertices.
    for (const MeshTriangleData& t : m_Triangles)
        if (t.indices[0] >= source.vertexCount || t.indices[1] >= source.vertexCount ||
            t.indices[2] >= source.vertexCount)
            return;
    const int distribution = m_PlacementMode == kMeshPlacementVertex ? 0 : 1;
    const bool onEdges = m_PlacementMode == kMeshPlacementEdge;
    const size_t n = p.array_size();
    for (size_t i = first; i < n; ++i)
    {
        Vector3f pos, normal;
        ColorRGBA32 color;
        GetPositionMesh(pos, normal, color, m_Triangles.data(), m_Triangles.size(), m_TotalArea, source, distribution,
                        onEdges, m_MeshNormalOffset, m_Random, m_CumulativeAreas.data());
        EmitterStoreData(matrix, state.shapeScale, p, i, pos, normal, m_Random, m_RandomDirection, setAxis);
        p.color[i] = p.color[i] * color;
    }
}

void ShapeModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& scale, Vector2f speedRange) const
{
    const float r = m_Radius;
    const float a = m_Angle / 360.0f * kShapeTwoPi;
    const float sinA = std::sin(a);
    Vector3f pMin = bounds.m_Min, pMax = bounds.m_Max;
    switch (m_Type)
    {
        case kShapeSphere:
        case kShapeSphereShell: pMin = Vector3f(-r, -r, -r), pMax = Vector3f(r, r, r); break;
        case kShapeHemisphere:
        case kShapeHemisphereShell: pMin = Vector3f(-r, -r, 0.0f), pMax = Vector3f(r, r, r); break;
        case kShapeCone:
        case kShapeConeShell: pMin = Vector3f(-r, -r, -0.0f), pMax = Vector3f(r, r, 0.0f); break;
        case kShapeBox:
            pMax = Vector3f(m_BoxX, m_BoxY, m_BoxZ) * 0.5f;
            pMin = -pMax;
            break;
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
        {
            // A particle from the disc's centre travels the whole length along z, not L cos a.
            const float reach = r + m_Length * sinA;
            pMin = Vector3f(-reach, -reach, -0.0f), pMax = Vector3f(reach, reach, m_Length);
            break;
        }
        case kShapeCircle:
        case kShapeCircleEdge: pMin = Vector3f(-r, -r, -0.1f), pMax = Vector3f(r, r, 0.1f); break;
        case kShapeEdge: pMin = Vector3f(-r, -0.1f, -0.1f), pMax = Vector3f(r, 0.1f, 0.1f); break;
        case kShapeMesh:
        case kShapeMeshRenderer:
        case kShapeSkinnedMeshRenderer:
            pMin = m_MeshBounds.GetMin();
            pMax = m_MeshBounds.GetMax();
            break;
        default: break;
    }
    bounds.m_Min = Scale(pMin, scale);
    bounds.m_Max = Scale(pMax, scale);

    const bool cone = m_Type == kShapeCone || m_Type == kShapeConeShell;
    Vector3f dMin(-1.0f, -1.0f, -1.0f), dMax(1.0f, 1.0f, 1.0f);
    if (m_RandomDirection && !cone)
    {
        speedRange.x = std::fabs(speedRange.x);
        speedRange.y = std::fabs(speedRange.y);
    }
    else if (m_Type == kShapeHemisphere || m_Type == kShapeHemisphereShell)
        dMin.z = 0.0f;
    else if (cone || m_Type == kShapeConeVolume || m_Type == kShapeConeVolumeShell)
        dMin = Vector3f(-sinA, -sinA, 0.0f), dMax = Vector3f(sinA, sinA, 1.0f);
    else if (m_Type == kShapeBox)
        dMin = Vector3f(0.0f, 0.0f, 0.0f), dMax = Vector3f(0.0f, 0.0f, 1.0f);
    else if (m_Type == kShapeEdge)
        dMin = Vector3f(0.0f, 0.0f, 0.0f), dMax = Vector3f(0.0f, 1.0f, 0.0f);

    for (int axis = 0; axis < 3; ++axis)
    {
        float& lo = bounds.m_Min[axis];
        float& hi = bounds.m_Max[axis];
        hi = std::max(hi, hi + dMax[axis] * speedRange.y);
        lo = std::min(lo, lo + dMin[axis] * speedRange.y);
        const float p0 = dMin[axis] * speedRange.x, p1 = dMax[axis] * speedRange.x;
        lo = std::min(lo, std::min(p0, p1));
        hi = std::max(hi, std::max(p0, p1));
    }
}

// [SECTION] Mesh cache

void ShapeModule::ClearMesh()
{
    m_CachedMesh = nullptr;
    m_MeshBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    m_Triangles.clear();
    m_CumulativeAreas.clear();
    m_TotalArea = 0.0f;
}

void ShapeModule::UpdateCachedMesh()
{
    Mesh* mesh = nullptr;
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (m_Type == kShapeMeshRenderer)
    {
        if (MeshRenderer* renderer = m_MeshRenderer)
        {
            mesh = renderer->GetMeshUsedForRendering();
            renderer->GetLocalAABB(bounds);
        }
    }
    else if (m_Type == kShapeSkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer)
        {
            mesh = renderer->GetMesh();
            renderer->GetLocalAABB(bounds);
        }
    }
    else if ((mesh = m_Mesh) != nullptr)
    {
        // A mesh without sub-meshes has the bounds of all its vertices.
        bounds = mesh->GetSubMeshCount() > 0 ? mesh->GetSubMeshFast(0).localAABB : mesh->GetLocalAABB();
    }
    m_CachedMesh = mesh;
    m_MeshBounds = mesh != nullptr ? bounds : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (mesh != nullptr)
    {
        if (m_Owner != nullptr)
        {
            m_MeshNode.RemoveFromList();
            mesh->AddObjectUser(m_MeshNode);
        }
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, std::max(0, mesh->GetSubMeshCount() - 1));
    }
    DidModifyMeshData();
}

void ShapeModule::DidModifyMeshData()
{
    m_Triangles.clear();
    m_CumulativeAreas.clear();
    m_TotalArea = 0.0f;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    // Data held for this update is swapped for the mesh's current data the table is built from.
    if (m_MeshData != nullptr && m_MeshData != &mesh->GetSharedMeshData())
    {
        m_MeshData->Release(kMemVertexData);
        m_MeshData = mesh->AcquireSharedMeshData();
    }
    const SharedMeshData& data = mesh->GetSharedMeshData();
    const int subMeshes = mesh->GetSubMeshCount();
    auto used = [this](int s) { return !m_UseMeshMaterialIndex || s == m_MeshMaterialIndex; };
    // The 16-bit indices of sub-mesh s within the index buffer, or null.
    auto indicesOf = [&data, mesh](int s, size_t& count) -> const uint16_t* {
        const uint16_t* indices = mesh->GetSubMeshBuffer16(s);
        const SubMesh& sub = data.m_SubMeshes[size_t(s)];
        count = indices != nullptr ? std::min<size_t>(sub.indexCount, (data.m_IndexBuffer.size() - sub.firstByte) / 2) : 0;
        return indices;
    };
    size_t total = 0;
    for (int s = 0; s < subMeshes; ++s)
    {
        if (!used(s))
            continue;
        const SubMesh& sub = data.m_SubMeshes[size_t(s)];
        size_t count = 0;
        const uint16_t* indices = indicesOf(s, count);
        if ((indices == nullptr && sub.indexCount > 0) ||
            (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip))
        {
            ClearMesh();
            return;
        }
        total += sub.topology == kPrimitiveTriangles ? count / 3 : size_t(std::max(0, CountTrianglesInStrip(indices, int(count))));
    }
    m_Triangles.resize_uninitialized(total);
    const MeshSampleSource source = MakeShapeSource(data, false, nullptr);
    BaseRenderer* renderer = nullptr;
    if (m_UseMeshColors && m_Type == kShapeMeshRenderer)
        renderer = static_cast<MeshRenderer*>(m_MeshRenderer);
    else if (m_UseMeshColors && m_Type == kShapeSkinnedMeshRenderer)
        renderer = static_cast<SkinnedMeshRenderer*>(m_SkinnedMeshRenderer);
    size_t written = 0;
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    for (int s = 0; s < subMeshes; ++s)
    {
        if (!used(s))
            continue;
        size_t count = 0;
        const uint16_t* indices = indicesOf(s, count);
        if (indices == nullptr)
            continue;
        size_t triangleCount = count / 3;
        if (data.m_SubMeshes[size_t(s)].topology == kPrimitiveTriangleStrip)
        {
            triangleCount = size_t(std::max(0, CountTrianglesInStrip(indices, int(count))));
            triangles.resize_uninitialized(triangleCount * 3);
            Destripify(indices, int(count), triangles.data(), int(triangles.size()));
            indices = triangles.data();
        }
        written += BuildMeshAreaTable(m_Triangles.data() + written, indices, triangleCount, source,
                                      ShapeMaterialColor(renderer, s), m_TotalArea);
    }
    m_Triangles.resize_uninitialized(written);
    std::sort(m_Triangles.begin(), m_Triangles.end(), CompareMeshTriangleData);
    m_CumulativeAreas.resize_uninitialized(written);
    BuildCumulativeAreas(m_Triangles.data(), written, m_CumulativeAreas.data());
}

void ShapeModule::DidDeleteMesh()
{
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
}

const Transform* ShapeModule::GetRendererTransform() const
{
    if (m_Type == kShapeMeshRenderer)
        if (const MeshRenderer* renderer = m_MeshRenderer)
            if (const Korvo::GameObject* go = renderer->GetGameObjectPtr())
                return static_cast<const Transform*>(go->QueryComponentTransform());
    if (m_Type == kShapeSkinnedMeshRenderer)
        if (const SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer)
            return renderer->GetActualRootBone();
    return nullptr;
}

void ShapeModule::AcquireMeshData(const Matrix4x4f& matrix)
{
    if (!IsMeshType() || m_MeshData != nullptr)
        return;
    if ((m_Type == kShapeMeshRenderer && static_cast<MeshRenderer*>(m_MeshRenderer) == nullptr) ||
        (m_Type == kShapeSkinnedMeshRenderer && static_cast<SkinnedMeshRenderer*>(m_SkinnedMeshRenderer) == nullptr))
        ClearMesh();
    if (m_CachedMesh == nullptr)
        UpdateCachedMesh();
    if (m_CachedMesh == nullptr)
        return;
    m_MeshData = m_CachedMesh->AcquireSharedMeshData();
    if (m_Type == kShapeSkinnedMeshRenderer)
        if (SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer)
            m_Skin = renderer->PrepareSkinCustom(matrix);
}

void ShapeModule::ReleaseMeshData()
{
    if (m_MeshData != nullptr)
    {
        m_MeshData->Release(kMemVertexData);
        m_MeshData = nullptr;
    }
    if (m_Skin != nullptr)
    {
        SkinMeshInfo::Deallocate(m_Skin);
        m_Skin = nullptr;
    }
}
