#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cmath>
#include <cstring>

namespace
{
const char* const kFaceCameraPositionKeyword = "BILLBOARD_FACE_CAMERA_POS";
ShaderKeyword s_FaceCameraPosition = -1;

void InitializeBillboardKeyword(void*) { s_FaceCameraPosition = keywords::Create(kFaceCameraPositionKeyword); }
void CleanupBillboardKeyword(void*) { s_FaceCameraPosition = -1; }

RegisterRuntimeInitializeAndCleanup s_BillboardRegistrar(&InitializeBillboardKeyword, &CleanupBillboardKeyword, 1);

// v / |v|, or zero for a vector without length.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

void CalculateBillboardProperties(const Matrix4x4f& worldToCamera, Vector3f& tangent, Vector3f& normal, float& angle)
{
    const Vector3f up(0, 1, 0);
    const Vector3f forward(worldToCamera.Get(2, 0), worldToCamera.Get(2, 1), worldToCamera.Get(2, 2));
    const Vector3f right(worldToCamera.Get(0, 0), worldToCamera.Get(0, 1), worldToCamera.Get(0, 2));
    const Vector3f c = Cross(forward, up);
    tangent = SqrMagnitude(c) <= 1e-6f ? right : c / Magnitude(c);
    normal = NormalizedOrZero(Cross(up, tangent));
    angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += 6.2831855f;
}

ShaderKeyword BillboardBatchManager::GetFaceCameraPositionKeyword()
{
    // A registry started again since (tests) may have given the id to another name.
    if (s_FaceCameraPosition < 0 || std::strcmp(keywords::GetKeywordName(s_FaceCameraPosition), kFaceCameraPositionKeyword) != 0)
        InitializeBillboardKeyword(nullptr);
    return s_FaceCameraPosition;
}

void BillboardBatchManager::SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params,
                                                    bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                                                    const Vector3f& cameraPosition)
{
    const ShaderKeyword keyword = GetFaceCameraPositionKeyword();
    if (faceCameraPosition)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
    Vector3f tangent, normal;
    float angle = 0.0f;
    CalculateBillboardProperties(worldToCamera, tangent, normal, angle);
    params.vectors[kShaderVecBillboardNormal] = Vector4f(normal.x, normal.y, normal.z, 0.0f);
    params.vectors[kShaderVecBillboardTangent] = Vector4f(tangent.x, tangent.y, tangent.z, 0.0f);
    params.vectors[kShaderVecBillboardCameraParams] =
        Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle);
}

BillboardBatchManager::AutoBillboardShaderProps::AutoBillboardShaderProps(ShaderKeywordSet& keywords,
                                                                          BuiltinShaderParamValues& params)
    : m_Keywords(keywords), m_Params(params), m_Normal(params.vectors[kShaderVecBillboardNormal]),
      m_Tangent(params.vectors[kShaderVecBillboardTangent]),
      m_CameraParams(params.vectors[kShaderVecBillboardCameraParams]),
      m_KeywordWasEnabled(keywords.IsEnabled(GetFaceCameraPositionKeyword()))
{
}

BillboardBatchManager::AutoBillboardShaderProps::~AutoBillboardShaderProps()
{
    if (!m_Applied)
        return;
    const ShaderKeyword keyword = GetFaceCameraPositionKeyword();
    if (m_KeywordWasEnabled)
        m_Keywords.Enable(keyword);
    else
        m_Keywords.Disable(keyword);
    m_Params.vectors[kShaderVecBillboardNormal] = m_Normal;
    m_Params.vectors[kShaderVecBillboardTangent] = m_Tangent;
    m_Params.vectors[kShaderVecBillboardCameraParams] = m_CameraParams;
}

void BillboardBatchManager::AutoBillboardShaderProps::Apply(bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                                                             const Vector3f& cameraPosition)
{
    SetBillboardShaderProps(m_Keywords, m_Params, faceCameraPosition, worldToCamera, cameraPosition);
    m_Applied = true;
}
