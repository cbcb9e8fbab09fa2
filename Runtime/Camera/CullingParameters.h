#pragma once
// CullingParameters: what a camera's cull is asked with (projection, LOD camera, planes, layer mask
// and layer cull distances); SceneCullingParameters adds the five renderer lists, the LOD data and
// the options of a scene cull; CullingOutput holds its five visible lists.

#include "Runtime/Camera/IndexList.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct LODDataArray;

enum
{
    kMaxCullingPlanes = 10,
    kOptimizedCullingPlaneVectors = 12,
    kNumLayers = 32,
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullingParameters
{
    bool isOrthographic = false;
    Vector3f lodPosition;
    float lodFieldOfView = 60.0f;
    float orthoSize = 5.0f;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes]; // a camera's 6: left, right, bottom, top, near, far
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[kNumLayers] = {}; // 0: no limit
    int layerCull = kLayerCullNone;            // LayerCullMode
    Vector4f optimizedCullingPlanes[kOptimizedCullingPlaneVectors];
    int optimizedPlaneCount = 0; // planes prepared, a multiple of 4
    Matrix4x4f worldToClipMatrix;
    Vector3f position; // what spherical layer culling measures from
};

// Copies at most kMaxCullingPlanes planes and prepares their vector layout.
void SetCullingPlanes(CullingParameters& parameters, const Plane* planes, int count);

// Removes further entries of a job's list (nodes and bounds of the list being culled).
typedef void (*SceneCullFilter)(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    const LODDataArray* lodDataArrays = nullptr;
    int lodDataArrayCount = 0; // entries lodDataArrays holds
    bool excludeLightmappedShadowCasters = false;
    bool cullLights = false;
    int renderPath = 0;
    struct CullingOutput* sceneCullingOutput = nullptr;
    const void* umbraTome = nullptr; // set only when the camera culls with occlusion data
    void* umbraQuery = nullptr;
    int umbraSingleJob = 0;
    int umbraQueryFlags = 0;
    SceneCullFilter cullFilter = nullptr;
    void* cullFilterUserData = nullptr;
};

struct CullingOutput
{
    IndexList visible[kVisibleListCount];
    bool useUmbraOcclusionCulling = false;
    void* umbraOcclusionBuffer = nullptr;
};

// Each visible list gets room for its whole renderer list.
void CreateCullingOutput(const RendererCullData* renderers, CullingOutput& output);
void DestroyCullingOutput(CullingOutput& output);
