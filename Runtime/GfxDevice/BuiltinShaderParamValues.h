#pragma once
// The values of the built-in shader parameters (BuiltinShaderParams.h) that the device keeps: the
// vectors, the matrices and the texture environments, by index.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct BuiltinShaderParamValues
{
    Vector4f vectors[kBuiltinVectorParamCount];
    Matrix4x4f matrices[kBuiltinMatrixParamCount];
    Vistrel::TexEnv texEnvs[kBuiltinTexEnvParamCount];

    BuiltinShaderParamValues();
};
