#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char* const kInstanceMatrixNames[kShaderInstanceMatrixCount] = {
    "glstate_matrix_mvp",  "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",       "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
};

const char* const kMatrixNames[kBuiltinMatrixParamCount] = {
    "korvo_MatrixV",   "glstate_matrix_projection", "korvo_MatrixVP",         "_WorldToCamera",
    "_CameraToWorld",  "_World2Shadow",             "_World2Shadow1",         "_World2Shadow2",
    "_World2Shadow3",  "korvo_LightmapMatrix",      "_Projector",             "_ProjectorDistance",
    "_ProjectorClip",  "_GUIClipTextureMatrix",     "_LightMatrix0",          "korvo_CameraProjection",
    "korvo_CameraInvProjection",
};

const char* const kTexEnvNames[kBuiltinTexEnvParamCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "korvo_Lightmap",
    "korvo_LightmapInd",
    "korvo_DynamicLightmap",
    "korvo_DynamicDirectionality",
    "korvo_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "korvo_RandomRotation16",
    "korvo_NHxRoughness",
    "korvo_SpecCube0",
    "korvo_SpecCube1",
    "_PlanarReflectionTex0",
    "_PlanarReflectionTex1",
    "_PlanarReflectionTex2",
};

const char* const kVectorNames[kBuiltinVectorParamCount] = {
    "korvo_LightColor0", "korvo_LightColor1", "korvo_LightColor2", "korvo_LightColor3", "korvo_LightColor4",
    "korvo_LightColor5", "korvo_LightColor6", "korvo_LightColor7", "korvo_LightPosition0", "korvo_LightPosition1",
    "korvo_LightPosition2", "korvo_LightPosition3", "korvo_LightPosition4", "korvo_LightPosition5",
    "korvo_LightPosition6", "korvo_LightPosition7", "korvo_SpotDirection0", "korvo_SpotDirection1",
    "korvo_SpotDirection2", "korvo_SpotDirection3", "korvo_SpotDirection4", "korvo_SpotDirection5",
    "korvo_SpotDirection6", "korvo_SpotDirection7", "korvo_LightAtten0", "korvo_LightAtten1", "korvo_LightAtten2",
    "korvo_LightAtten3", "korvo_LightAtten4", "korvo_LightAtten5", "korvo_LightAtten6", "korvo_LightAtten7",
    "korvo_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "korvo_WorldTransformParams", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "korvo_OrthoParams", "_LightPositionRange", "korvo_Ambient", "korvo_LightmapFade", "_ShadowOffsets0",
    "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData", "korvo_LightShadowBias",
    "_LightSplitsNear", "_LightSplitsFar", "korvo_ShadowSplitSpheres0", "korvo_ShadowSplitSpheres1",
    "korvo_ShadowSplitSpheres2", "korvo_ShadowSplitSpheres3", "korvo_ShadowSplitSqRadii",
    "korvo_ShadowCascadeScales", "korvo_ShadowFadeCenterAndType", "korvo_LODFade", "korvo_LightmapST",
    "korvo_DynamicLightmapST", "korvo_SHAr", "korvo_SHAg", "korvo_SHAb", "korvo_SHBr", "korvo_SHBg", "korvo_SHBb",
    "korvo_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime", "korvo_DeltaTime", "korvo_4LightPosX0",
    "korvo_4LightPosY0", "korvo_4LightPosZ0", "korvo_4LightAtten0", "korvo_FogStart", "korvo_FogEnd",
    "korvo_FogDensity", "korvo_FogColor", "korvo_FogParams", "korvo_ColorSpaceGrey", "korvo_ColorSpaceDouble",
    "korvo_ColorSpaceLuminance", "korvo_NPOTScale", "korvo_CameraWorldClipPlanes0", "korvo_CameraWorldClipPlanes1",
    "korvo_CameraWorldClipPlanes2", "korvo_CameraWorldClipPlanes3", "korvo_CameraWorldClipPlanes4",
    "korvo_CameraWorldClipPlanes5", "korvo_AmbientSky", "korvo_AmbientEquator", "korvo_AmbientGround",
    "korvo_ColorSpaceDielectricSpec", "_PlanarReflection0", "_PlanarReflection1", "_PlanarReflection2",
    "_PlanarReflectionTangent0", "_PlanarReflectionTangent1", "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0", "_PlanarReflectionBiTangent1", "_PlanarReflectionBiTangent2",
    "korvo_SpecCube0_HDR", "korvo_SpecCube0_BoxMax", "korvo_SpecCube0_BoxMin", "korvo_SpecCube0_ProbePosition",
    "korvo_SpecCube1_HDR", "korvo_SpecCube1_BoxMax", "korvo_SpecCube1_BoxMin", "korvo_SpecCube1_ProbePosition",
    "korvo_BillboardNormal", "korvo_BillboardTangent", "korvo_BillboardCameraParams",
};

struct NameIndex
{
    const char* name;
    int index;
};
const NameIndex kVectorSynonyms[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},        {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},        {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},      {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},   {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};
const NameIndex kMatrixSynonyms[] = {
    {"korvo_World2Shadow", 5}, {"korvo_World2Shadow0", 5}, {"korvo_World2Shadow1", 6},
    {"korvo_World2Shadow2", 7}, {"korvo_World2Shadow3", 8},
};

typedef std::vector<NameIndex> NameArray;

// The four sorted arrays: instance matrices, vectors, matrices, texture environments.
struct BuiltinNameLookup
{
    NameArray instanceMatrices, vectors, matrices, texEnvs;
};
BuiltinNameLookup* s_Lookup = nullptr;

bool ByName(const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; }

template <size_t N>
void Fill(NameArray& out, const char* const (&names)[N], const NameIndex* synonyms = nullptr, size_t synonymCount = 0)
{
    out.reserve(N + synonymCount);
    for (size_t i = 0; i < N; ++i)
        out.push_back({names[i], int(i)});
    out.insert(out.end(), synonyms, synonyms + synonymCount);
    std::sort(out.begin(), out.end(), ByName);
}

// Names are unique, so a search of the sorted array finds the one exact, case-sensitive match.
bool Find(const NameArray& array, const char* name, int* index)
{
    if (name == nullptr)
        return false;
    auto it = std::lower_bound(array.begin(), array.end(), NameIndex{name, 0}, ByName);
    if (it == array.end() || std::strcmp(it->name, name) != 0)
        return false;
    if (index)
        *index = it->index;
    return true;
}

const BuiltinNameLookup& Lookup()
{
    InitializeBuiltinShaderParamNames();
    return *s_Lookup;
}
} // namespace

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int gpuIndex, int rows, int columns, int arraySize)
{
    int index = -1;
    if (!IsShaderInstanceMatrixParam(name, &index))
        return false;
    mat[index].gpuIndex = gpuIndex;
    mat[index].rows = uint16_t(rows);
    mat[index].cols = uint16_t(columns);
    mat[index].arraySize = arraySize;
    return true;
}

void InitializeBuiltinShaderParamNames()
{
    if (s_Lookup)
        return;
    s_Lookup = new BuiltinNameLookup();
    Fill(s_Lookup->instanceMatrices, kInstanceMatrixNames);
    Fill(s_Lookup->vectors, kVectorNames, kVectorSynonyms, std::size(kVectorSynonyms));
    Fill(s_Lookup->matrices, kMatrixNames, kMatrixSynonyms, std::size(kMatrixSynonyms));
    Fill(s_Lookup->texEnvs, kTexEnvNames);
}

void CleanupBuiltinShaderParamNames()
{
    delete s_Lookup;
    s_Lookup = nullptr;
}

bool IsShaderInstanceMatrixParam(const char* name, int* index) { return Find(Lookup().instanceMatrices, name, index); }
bool IsVectorBuiltinParam(const char* name, int* index) { return Find(Lookup().vectors, name, index); }
bool IsMatrixBuiltinParam(const char* name, int* index) { return Find(Lookup().matrices, name, index); }
bool IsTexEnvBuiltinParam(const char* name, int* index) { return Find(Lookup().texEnvs, name, index); }

const char* GetShaderInstanceMatrixParamName(int index) { return kInstanceMatrixNames[index]; }
const char* GetBuiltinMatrixParamName(int index) { return kMatrixNames[index]; }
const char* GetBuiltinVectorParamName(int index) { return kVectorNames[index]; }
const char* GetBuiltinTexEnvParamName(int index) { return kTexEnvNames[index]; }
