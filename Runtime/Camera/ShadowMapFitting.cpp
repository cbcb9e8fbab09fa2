#include "Runtime/Camera/ShadowMapFitting.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStandaloneRender.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderNodeUtility.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
Matrix4x4f MulShadowMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

bool IsEmptyFitBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return box.GetMin().x == inf || box.GetMax().x == -inf;
}

void GrowFitBox(MinMaxAABB& box, const AABB& with)
{
    box.Encapsulate(with.GetMin());
    box.Encapsulate(with.GetMax());
}

float LocalNear(const ShadowMapJobHeader& h) { return std::max(h.shadowNearPlane, std::min(0.01f * h.lightRange, 0.1f)); }

void GatherCasters(ShadowMapJobHeader& h)
{
    if (h.renderNodes == nullptr)
        return;
    const RenderNodeQueue& nodes = *h.renderNodes;
    const CullResults* results = h.cullResults;
    MinMaxAABB outside;
    for (int n = 0; n < nodes.GetNodeCount(); ++n)
    {
        const RenderNode& node = nodes.GetNode(n);
        if (node.userA < 0 || node.userA >= kVisibleListCount || results == nullptr)
            continue;
        const RendererCullData& list = results->sceneCullParameters.renderers[node.userA];
        if (list.bounds == nullptr || node.userB < 0 || uint32_t(node.userB) >= list.rendererCount)
            continue;
        const AABB& bounds = list.bounds[node.userB];
        const bool inView =
            h.lightType == kLightDirectional && IntersectAABBFrustumFull(bounds, h.cullData.cameraCullPlanes);
        const int partsBegin = int(h.casterParts.size());
        for (int m = 0; m < node.materialCount; ++m)
        {
            const RenderNodeMaterial& material = nodes.GetMaterial(node, m);
            SharedMaterialData* shared = material.sharedMaterialData;
            if (shared == nullptr || shared->shader == nullptr)
                continue;
            Shader* shader = h.replacementShader != nullptr ? h.replacementShader : shared->shader;
            const int sub = CalculateSubShaderIndexToUse(*shared->shader, h.replacementShader,
                                                         h.cullData.shaderReplace.tag, material.overrideTag);
            int passIndex = 0;
            if (sub < 0 || shader->GetShadowCasterPassToUse(sub, passIndex) == nullptr)
                continue;
            h.casterParts.push_back(ShadowCasterPartData{nodes.GetSubsetIndex(node, m), sub, shader, shared});
        }
        const int partsEnd = int(h.casterParts.size());
        if (partsEnd == partsBegin)
            continue;
        ShadowCasterData caster;
        caster.worldAABB = &bounds;
        caster.nodeIndex = n;
        caster.visibleCascades = 1;
        caster.partsBegin = partsBegin;
        caster.partsEnd = partsEnd;
        const SceneNode* scene = list.nodes != nullptr ? &list.nodes[node.userB] : nullptr;
        if (scene != nullptr && scene->lodIndexMask != 0 && scene->lodGroupCollection < results->lodDataArrays.size())
        {
            const LODDataArray& lod = results->lodDataArrays[scene->lodGroupCollection];
            if (lod.masks != nullptr && lod.fades != nullptr && int(scene->lodGroupIndex) < lod.count)
                caster.lodFade =
                    LODGroupManager::CalculateLODFade(scene->lodGroupIndex, scene->lodIndexMask, lod.masks, lod.fades);
        }
        h.casters.push_back(caster);
        GrowFitBox(inView ? h.casterBounds : outside, bounds);
    }
    if (IsEmptyFitBox(h.casterBounds) && !IsEmptyFitBox(outside))
        h.casterBounds = outside;
}

void PreparePointLight(ShadowMapJobHeader& h)
{
    const float nearPlane = LocalNear(h);
    for (int f = 0; f < 6; ++f)
    {
        Matrix4x4f basis;
        basis.SetBasisTransposed(kCubemapOrthoBases[f][0], kCubemapOrthoBases[f][1], kCubemapOrthoBases[f][2]);
        Matrix4x4f translate;
        translate.SetTranslate(-h.lightPosition);
        h.faceViews[f] = MulShadowMatrix(basis, translate);
        h.faceDirections[f] = -kCubemapOrthoBases[f][2];
        h.faceProjections[f].SetPerspective(90.0f, 1.0f, nearPlane, 1.01f * h.lightRange);
    }
}

void PrepareSpotLight(ShadowMapJobHeader& h, const SharedLightData& light)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    h.spotView = MulShadowMatrix(flip, light.m_WorldToLocal);
    h.spotProjection.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, LocalNear(h), h.lightRange);
    h.shadowMatrices[0] = MulShadowMatrix(GetShadowClipToTextureMatrix(), MulShadowMatrix(h.spotProjection, h.spotView));
}

void MakeDegenerate(ShadowCascadeInfo& c)
{
    c.lightToWorld.SetIdentity();
    c.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
    c.enabled = false;
}

void FitCascade(ShadowMapJobHeader& h, int i, const Vector3f& right, const Vector3f& up, const Vector3f& forward)
{
    ShadowCascadeInfo& c = h.cascades[i];
    c = ShadowCascadeInfo();
    c.shadowMatrix.SetIdentity();
    c.sphereCenter = Vector3f(0, 0, 0);
    c.sphereRadius = -1e9f;
    const ShadowCullData& cull = h.cullData;
    const Camera* camera = cull.camera;
    if (IsEmptyFitBox(h.casterBounds) || camera == nullptr)
    {
        MakeDegenerate(c);
        return;
    }
    const float D = cull.shadowDistance;
    const float pn = cull.projectionNear, pf = cull.projectionFar;
    const bool closeFit = h.shadowProjection == 0;
    const bool stableFit = h.shadowProjection == 1;

    Matrix4x4f implicitProjection, inverseImplicit;
    camera->GetImplicitProjectionMatrix(pn, pf, h.cameraFov, h.cameraAspect, implicitProjection);
    InvertMatrix4x4_Full(implicitProjection.GetPtr(), inverseImplicit.GetPtr());
    float z = D;
    if (stableFit)
    {
        const Vector4f corner = inverseImplicit.MultiplyVector4(Vector4f(1, 1, 1, 1));
        float f = 1.0f;
        if (std::fabs(corner.w) > 1e-7f)
        {
            const Vector3f p(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
            const float r = Magnitude(p) / pf;
            const float k = CalculateShadowSphereOffset(*camera, h.cameraFov);
            f = (k + std::sqrt(k * k + r * r * ((1 - k) * (1 - k) - k * k))) / (r * r);
        }
        z = f * D;
    }
    const float frac = (z - pn) / (pf - pn);
    if (!(frac > Vector3f::epsilon))
    {
        MakeDegenerate(c);
        return;
    }

    Vector3f corners[8], slice[8];
    GetFrustumPoints(stableFit ? inverseImplicit : cull.cameraClipToWorld, corners);
    const float a = frac * h.splitPercentages[i], b = frac * h.splitPercentages[i + 1];
    c.nearDistance = pn + (pf - pn) * a;
    c.farDistance = pn + (pf - pn) * b;
    GetFrustumPortion(corners, a, b, slice);

    std::vector<Vector3f> hull;
    if (closeFit)
    {
        CalculateFocusedLightHull(slice, forward, *h.receiverBounds, hull);
        if (hull.empty())
        {
            MakeDegenerate(c);
            return;
        }
    }

    const Vector3f cmin = h.casterBounds.GetMin(), cmax = h.casterBounds.GetMax();
    const float e = Magnitude(cmax - cmin);
    const Vector3f center = (cmin + cmax) * 0.5f;
    Vector3f position = center - forward * (e / 2.0f * 1.2f);

    MinMaxAABB depthBox = h.casterBounds;
    if (h.receiverBounds != nullptr && !IsEmptyFitBox(*h.receiverBounds))
    {
        depthBox.Encapsulate(h.receiverBounds->GetMin());
        depthBox.Encapsulate(h.receiverBounds->GetMax());
    }
    Vector3f boxCorners[8];
    AABB(depthBox).CalculateVertices(boxCorners);
    float zMin = std::numeric_limits<float>::infinity(), zMax = -zMin;
    for (const Vector3f& p : boxCorners)
    {
        const float d = Dot(p - position, forward);
        zMin = std::min(zMin, d);
        zMax = std::max(zMax, d);
    }
    const float zCenter = (zMin + zMax) * 0.5f, halfDepth = (zMax - zMin) * 0.5f;

    float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
    auto extend = [&](const Vector3f& p) {
        const float x = Dot(p - position, right), y = Dot(p - position, up);
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    if (closeFit)
        for (const Vector3f& p : hull)
            extend(p);
    else if (stableFit)
    {
        Vector3f sphere;
        float radius = 0.0f;
        CalculateBoundingSphereFromFrustumPoints(slice, sphere, radius);
        c.farDistance = std::min(std::fabs(sphere.z) + radius, D);
        c.sphereCenter = camera->GetCameraToWorldMatrix().MultiplyPoint3(sphere);
        c.sphereRadius = radius;
        const float x = Dot(c.sphereCenter - position, right), y = Dot(c.sphereCenter - position, up);
        xMin = x - radius;
        xMax = x + radius;
        yMin = y - radius;
        yMax = y + radius;
    }
    else
        for (const Vector3f& p : slice)
            extend(p);

    float width = xMax - xMin, height = yMax - yMin;
    if (h.cascadeSetting > 1)
    {
        width += 10.0f * width / float(h.cascadeWidth);
        height += 10.0f * height / float(h.cascadeHeight);
    }
    c.texelSizeX = width / float(h.cascadeWidth);
    c.texelSizeY = height / float(h.cascadeHeight);

    Vector3f snapped =
        position + right * ((xMin + xMax) * 0.5f) + up * ((yMin + yMax) * 0.5f) + forward * zCenter;
    if (c.texelSizeX > 0.0f && c.texelSizeY > 0.0f)
    {
        const double dx = std::fmod(double(Dot(snapped, right)), double(c.texelSizeX));
        const double dy = std::fmod(double(Dot(snapped, up)), double(c.texelSizeY));
        snapped -= right * float(dx) + up * float(dy);
    }
    position = snapped - forward * (1.1f * halfDepth);
    c.lightToWorld.SetPositionAndOrthoNormalBasis(position, right, up, forward);

    c.projectionNear = 0.1f * halfDepth - std::max(h.shadowNearPlaneOffset, 0.0f);
    c.projectionFar = 2.2f * halfDepth;
    c.projection.SetOrtho(-width / 2, width / 2, -height / 2, height / 2, c.projectionNear, c.projectionFar);
    Matrix4x4f inverse;
    InvertMatrix4x4_General3D(c.lightToWorld.GetPtr(), inverse.GetPtr());
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    c.worldToView = MulShadowMatrix(flip, inverse);
    c.viewProjection = MulShadowMatrix(c.projection, c.worldToView);
    c.shadowMatrix = MulShadowMatrix(GetShadowClipToTextureMatrix(), c.viewProjection);
    c.enabled = true;
}

} // namespace

void PrepareDirectionalShadowCascades(ShadowMapJobHeader& h, const SharedLightData& light)
{
    const int cascades = h.cascadeSetting;
    h.cascadeColumns = cascades == 4 || cascades == 2 ? 2 : 1;
    h.cascadeRows = cascades == 4 ? 2 : 1;
    h.cascadeWidth = h.shadowMapWidth / h.cascadeColumns;
    h.cascadeHeight = h.shadowMapHeight / h.cascadeRows;
    const Vector3f right = NormalizeSafe(light.m_LocalToWorld.GetAxisX(), Vector3f(1, 0, 0));
    const Vector3f up = NormalizeSafe(light.m_LocalToWorld.GetAxisY(), Vector3f(0, 1, 0));
    const Vector3f forward = h.lightDirection;
    h.cascadeCount = 0;
    for (int i = 0; i < h.cascadeRows * h.cascadeColumns && i < cascades; ++i)
    {
        FitCascade(h, i, right, up, forward);
        const ShadowCascadeInfo& c = h.cascades[i];
        h.shadowMatrices[i] = c.shadowMatrix;
        h.splitSpheres[i] = Vector4f(c.sphereCenter.x, c.sphereCenter.y, c.sphereCenter.z, c.sphereRadius * c.sphereRadius);
        ++h.cascadeCount;
    }
    CullDirectionalCascades(h.casters, h.cascades, h.cascadeCount, light.m_LocalToWorld, forward, h.cullData);

    bool filled[kMaxShadowCascades] = {};
    int firstEnabled = -1;
    int index = 0;
    for (int r = 0; r < h.cascadeRows; ++r)
        for (int col = 0; col < h.cascadeColumns; ++col, ++index)
        {
            if (index >= h.cascadeCount)
                continue;
            if (!h.cascades[index].enabled)
            {
                h.shadowMatrices[index].SetZero();
                continue;
            }
            Matrix4x4f tile;
            tile.SetScale(Vector3f(1.0f / float(h.cascadeColumns), 1.0f / float(h.cascadeRows), 1.0f));
            tile.Get(0, 3) = float(col) / float(h.cascadeColumns);
            tile.Get(1, 3) = float(r) / float(h.cascadeRows);
            h.shadowMatrices[index] = MulShadowMatrix(tile, h.cascades[index].shadowMatrix);
            filled[index] = true;
            if (firstEnabled < 0)
                firstEnabled = index;
        }
    const Matrix4x4f fill = h.shadowMatrices[firstEnabled >= 0 ? firstEnabled : kMaxShadowCascades - 1];
    for (int i = 0; i < kMaxShadowCascades; ++i)
        if (!filled[i])
            h.shadowMatrices[i] = fill;
}

Matrix4x4f GetShadowClipToTextureMatrix()
{
    Matrix4x4f m;
    m.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    m.Get(0, 3) = 0.5f;
    m.Get(1, 3) = 0.5f;
    m.Get(2, 3) = 0.5f;
    return m;
}

void PrepareShadowMapsJob(void* userData)
{
    ShadowMapJobHeader& h = *static_cast<ShadowMapJobHeader*>(userData);
    if (h.activeLight == nullptr || h.activeLight->light == nullptr)
        return;
    const SharedLightData& light = *h.activeLight->light;
    h.lightType = light.m_Type;
    h.lightPosition = light.m_LocalToWorld.GetPosition();
    h.lightDirection = NormalizeSafe(light.m_LocalToWorld.GetAxisZ(), Vector3f(0, 0, 1));
    h.lightRange = light.m_Range;
    h.shadowType = light.m_Shadows.m_Type;
    h.shadowBias = light.m_Shadows.m_Bias;
    h.shadowNormalBias = light.m_Shadows.m_NormalBias;
    h.shadowNearPlane = light.m_Shadows.m_NearPlane;

    GatherCasters(h);
    if (h.casters.empty())
        return;
    switch (h.lightType)
    {
    case kLightPoint: PreparePointLight(h); break;
    case kLightSpot: PrepareSpotLight(h, light); break;
    case kLightDirectional: PrepareDirectionalShadowCascades(h, light); break;
    default: break;
    }
}
