#pragma once
// Shadow maps of one camera's render: whether shadows are possible, the shadow keywords of a pass
// context, the size and format of each light's map within the video memory budget, the job header
// that gathers a light's casters and carries the fitted views (ShadowMapFitting.h), and the
// drawing of the casters into a temporary render texture per cube face, cascade tile or spot view.
//
// PrepareShadowMaps and RenderShadowMaps run on the main thread; the preparation job runs on a
// worker and writes only into its header, which the main thread reads after the prepare fence.

#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>
#include <vector>

struct ActiveLight;
struct CullResults;
struct GraphicsCaps;
class RenderNodeQueue;
class RenderTexture;
class Shader;
class SharedMaterialData;

enum
{
    kShadowHard = 1,
    kShadowSoft = 2,
};

// Shadow keyword ids of the built-in keyword set.
enum ShadowKeyword
{
    kKeywordShadowsOff = 5,
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
    kKeywordShadowsSoft = 9,
    kKeywordShadowsSplitSpheres = 10,
    kKeywordShadowsNative = 11,
    kKeywordShadowsSingleCascade = 12,
};

// Render texture formats of shadow maps beside ARGB32, depth and native shadow map.
enum
{
    kRTFormatRGFloatShadow = 12,
    kRTFormatRFloatShadow = 14,
    kRTFormatRHalfShadow = 15,
};

bool CheckPlatformSupportsShadows();
// The platform supports shadows and the quality level has them; with checkDistance its shadow
// distance is above 0 too.
bool ShouldUseShadows(bool checkDistance);
bool GetSoftShadowsEnabled();

void SetShadowsKeywords(ShaderPassContext& context, LightType light, int shadowType, bool screenSpace, bool allowSoft);
void SetNoShadowsKeywords(ShaderPassContext& context);

// One side of a light's map before the memory budget: viewSize is max(view width, view height),
// lightScreenSize the larger side of a local light's screen rectangle in pixels.
int CalculateShadowMapSize(LightType type, float viewSize, float lightScreenSize, int resolutionShift,
                           const GraphicsCaps& caps);
// The map's render texture format; -1 when the light cannot have a map on this device.
int ChooseShadowMapFormat(LightType type, const GraphicsCaps& caps);
// The budget in KB: 0.3 x (video memory - used).
int CalculateShadowMapBudgetKB(float videoMemoryMB, int usedKB);
// Halves the map until it is below the budget; false when it ends narrower than 5 or at most 4 high.
bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, int budgetKB);

// One drawn material of a caster.
struct ShadowCasterPartData
{
    int subsetIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    SharedMaterialData* sharedMaterial = nullptr;
};

// Sort entry of one caster part.
struct CompactCasterSortData
{
    uint32_t depthKey = 0;    // bits 0-13 clip depth x 16383, bits 16-31 the mesh ID
    uint32_t materialKey = 0; // bits 0-30 material hash, bit 31 two-sided
    int casterIndex = 0;
    int partIndex = 0;
};
struct CompactShadowCasterKeySorter
{
    bool operator()(const CompactCasterSortData& a, const CompactCasterSortData& b) const
    {
        if (a.materialKey != b.materialKey)
            return a.materialKey < b.materialKey;
        return a.depthKey < b.depthKey;
    }
};
uint32_t MakeCasterDepthKey(float clipDepth, uint32_t meshIDSmall);
uint32_t MakeCasterMaterialKey(uint32_t materialHash, bool twoSided);

struct alignas(16) ShadowMapJobHeader : public GfxDeviceAsyncCommand::Arg
{
    ShadowMapJobHeader();
    ~ShadowMapJobHeader();
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    const CullResults* cullResults = nullptr;
    const ActiveLight* activeLight = nullptr;
    ShadowCullData cullData;
    const MinMaxAABB* receiverBounds = nullptr;
    int shadowMapWidth = 0;
    int shadowMapHeight = 0;
    bool isCubeMap = false;
    int resolutionShift = 0;
    int shadowMapFormat = 0;
    MinMaxAABB casterBounds;
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> casterParts;
    int lightType = 0;
    float lightRange = 0.0f;
    int shadowType = 0;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    float shadowNearPlane = 0.0f;
    Vector3f lightPosition;
    Vector3f lightDirection;
    RenderNodeQueue* renderNodes = nullptr; // owned
    Shader* replacementShader = nullptr;
    Matrix4x4f shadowMatrices[kMaxShadowCascades];
    RenderTexture* shadowMap = nullptr;
    ShaderPassContext passContext;
    JobFence prepareFence;
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitPercentages[kMaxShadowCascades + 1] = {};
    int cascadeColumns = 1;
    int cascadeRows = 1;
    int cascadeWidth = 0;
    int cascadeHeight = 0;
    int cascadeCount = 0;
    int cascadeSetting = 1;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
    float cameraFov = 60.0f;
    float cameraAspect = 1.0f;
    // Copied from the quality level at preparation: read by the job.
    int shadowProjection = 1;
    float shadowNearPlaneOffset = 0.0f;
};

// Releases one reference to a header (null accepted).
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);

// The split distances and percentages of a cascade setting: near and far ends, inner splits from
// the quality level's fractions, entries above the count growing by 1.01 each.
void CalculateShadowSplits(int cascades, float nearClip, float shadowDistance, float split2, const Vector3f& split4,
                           float distances[5], float percentages[5]);

// Null when the light gets no map; otherwise a header with one reference and its job scheduled.
ShadowMapJobHeader* PrepareShadowMaps(const CullResults& cullResults, const ActiveLight& light,
                                      const MinMaxAABB& receiverBounds);
// The rendered map (a pool texture the caller releases), or null.
RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context);
