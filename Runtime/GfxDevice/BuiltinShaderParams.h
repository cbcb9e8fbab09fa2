#pragma once
// Built-in shader parameters: the values the engine supplies to shaders by fixed names (lights,
// fog, time, camera and shadow values, transform matrices, standard textures), kept in the device
// (BuiltinShaderParamValues.h) and addressed by small indices; and the tables that map the names
// to those indices.

#include <cstdint>

enum
{
    kShaderInstanceMatrixCount = 6,
    kBuiltinMatrixParamCount = 17,
    kBuiltinTexEnvParamCount = 24,
    kBuiltinVectorParamCount = 118,
};

// Indices used by the device itself.
enum
{
    kShaderVecLightPosition0 = 8,
    kShaderVecProjectionParams = 38,
    kShaderVecLODFade = 60,
    kShaderVecCameraWorldClipPlanes0 = 88, // six planes: left, right, bottom, top, near, far
    kShaderVecBillboardNormal = 115,
    kShaderVecBillboardTangent = 116,
    kShaderVecBillboardCameraParams = 117,
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
};

// Flags of a built-in name interned as a property name.
enum : uint32_t
{
    kBuiltinVectorPropertyFlag = 0x40000000u,
    kBuiltinMatrixPropertyFlag = 0x80000000u,
    kBuiltinTexEnvPropertyFlag = 0xC0000000u,
};

// Where a bound program wants each per-draw instance matrix.
struct BuiltinShaderParamIndices
{
    struct MatrixParam
    {
        int32_t gpuIndex = -1;
        uint16_t rows = 0;
        uint16_t cols = 0;
        int32_t arraySize = 0;
    };
    MatrixParam mat[kShaderInstanceMatrixCount];

    // Stores the location when name is an instance-matrix name.
    bool CheckMatrixParam(const char* name, int gpuIndex, int rows, int columns, int arraySize);
};

// The lookup record exists between these two; initialising twice does nothing.
void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// True when name (synonyms included) is in the matching table; index then receives its index.
bool IsShaderInstanceMatrixParam(const char* name, int* index);
bool IsVectorBuiltinParam(const char* name, int* index);
bool IsMatrixBuiltinParam(const char* name, int* index);
bool IsTexEnvBuiltinParam(const char* name, int* index);

// The table's own name at an index (never a synonym); callers pass indices within the table.
const char* GetShaderInstanceMatrixParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);
