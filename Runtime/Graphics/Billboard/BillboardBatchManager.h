#pragma once
// The view values that billboard shaders read: "korvo_BillboardNormal", "korvo_BillboardTangent",
// "korvo_BillboardCameraParams" (camera position and the view's angle about the y axis), and the
// keyword "BILLBOARD_FACE_CAMERA_POS" that turns billboards toward the camera's position rather
// than along its direction. The camera sets them per view; shadow views set them inside a scope
// that puts the camera's values back. Main thread, or the shadow job with its own values.

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// From the world-to-camera matrix: the tangent (the camera's forward axis crossed with world up,
// or the camera's x axis when it looks straight up or down), the normal (up crossed with the
// tangent) and the tangent's angle about y in [0, 2 pi).
void CalculateBillboardProperties(const Matrix4x4f& worldToCamera, Vector3f& tangent, Vector3f& normal, float& angle);

class BillboardBatchManager
{
public:
    // The keyword, created at runtime initialisation (or on first use before it).
    static ShaderKeyword GetFaceCameraPositionKeyword();

    static void SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params,
                                        bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                                        const Vector3f& cameraPosition);

    // Saves the three vectors and the keyword's state; when Apply ran, the destructor puts them back.
    class AutoBillboardShaderProps
    {
    public:
        AutoBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params);
        ~AutoBillboardShaderProps();
        AutoBillboardShaderProps(const AutoBillboardShaderProps&) = delete;
        AutoBillboardShaderProps& operator=(const AutoBillboardShaderProps&) = delete;

        void Apply(bool faceCameraPosition, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition);

    private:
        ShaderKeywordSet& m_Keywords;
        BuiltinShaderParamValues& m_Params;
        Vector4f m_Normal, m_Tangent, m_CameraParams;
        bool m_KeywordWasEnabled;
        bool m_Applied = false;
    };
};
