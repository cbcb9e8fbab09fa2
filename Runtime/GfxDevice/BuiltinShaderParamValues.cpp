#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Matrix4x4f& m : matrices)
        for (float& f : m.m_Data)
            f = 0.0f;
    for (int i = kShaderVecLightPosition0; i < kShaderVecLightPosition0 + 8; ++i)
        vectors[i] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
}
