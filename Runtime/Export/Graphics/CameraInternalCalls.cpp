#include "Runtime/Export/Graphics/CameraInternalCalls.h"

#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <limits>
#include <vector>

static_assert(sizeof(ReravUveruv::Matrix4x4) == sizeof(Matrix4x4f), "a script Matrix4x4 is a Matrix4x4f");
static_assert(sizeof(ReravUveruv::Ray) == sizeof(Ray), "a script Ray is a Ray");
static_assert(sizeof(ReravUveruv::Rect) == sizeof(Rectf), "a script Rect is a Rectf");

namespace
{
ScriptCameraServices s_Services;

// Layer 2 is never picked by the pointer.
const uint32_t kIgnorePickingLayerBit = 1u << 2;

::Camera& CameraOf(ScriptingObject* self) { return ReadOnlyScriptingObjectOfType<::Camera>(self).GetReference(); }

void CameraLists(std::vector<::Camera*>& onscreen, std::vector<::Camera*>& offscreen)
{
    const RenderManager& manager = GetRenderManager();
    onscreen = manager.GetOnscreenCameras();
    offscreen = manager.GetOffscreenCameras();
}

// Writes the wrappers of both lists into the array (the first list from 0, the second after it,
// nulls after each); returns the count. The array holds at least that many elements.
int FillCameraArray(ScriptingArray* array)
{
    std::vector<::Camera*> onscreen, offscreen;
    CameraLists(onscreen, offscreen);
    const size_t length = GetScriptingArraySize(array);
    size_t i = 0;
    for (; i < onscreen.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, i, Scripting::ScriptingWrapperFor(onscreen[i]));
    for (size_t j = i; j < length; ++j)
        Scripting::SetScriptingArrayObjectElementImpl(array, j, nullptr);
    for (size_t k = 0; k < offscreen.size(); ++k, ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, i, Scripting::ScriptingWrapperFor(offscreen[k]));
    for (size_t j = i; j < length; ++j)
        Scripting::SetScriptingArrayObjectElementImpl(array, j, nullptr);
    return int(onscreen.size() + offscreen.size());
}

static_assert(std::is_trivially_copyable_v<ReravUveruv::Matrix4x4>, "copied as bytes");
void ToScript(const Matrix4x4f& m, ReravUveruv::Matrix4x4& out)
{
    std::memcpy(static_cast<void*>(&out), m.GetPtr(), sizeof(out));
}

Vector3f V3(const ReravUveruv::Vector3& v) { return Vector3f(v.x, v.y, v.z); }
ReravUveruv::Vector3 V3(const Vector3f& v) { return ReravUveruv::Vector3(v.x, v.y, v.z); }

// The pick ray normalised, or false for a distance or direction too small to cast.
bool PickRay(const ReravUveruv::Ray& scriptRay, float distance, Ray& ray)
{
    if (!(distance >= std::numeric_limits<float>::epsilon()))
        return false;
    const Vector3f direction = V3(scriptRay.m_Direction);
    const float length = Magnitude(direction);
    if (!(length > 0.00001f))
        return false;
    ray = Ray(V3(scriptRay.m_Origin), direction / length);
    return true;
}

uint32_t PickMask(const ::Camera& camera) { return camera.GetCullingMask() & camera.GetEventMask() & ~kIgnorePickingLayerBit; }
} // namespace

void SetScriptCameraServices(const ScriptCameraServices& services) { s_Services = services; }
const ScriptCameraServices& GetScriptCameraServices() { return s_Services; }

namespace ReravUveruv
{
float Camera_Get_Custom_PropFieldOfView(ScriptingObject* self) { return CameraOf(self).GetFov(); }
void Camera_Set_Custom_PropFieldOfView(ScriptingObject* self, float value) { CameraOf(self).SetFov(value); }
float Camera_Get_Custom_PropNearClipPlane(ScriptingObject* self) { return CameraOf(self).GetNear(); }
float Camera_Get_Custom_PropFarClipPlane(ScriptingObject* self) { return CameraOf(self).GetFar(); }
void Camera_Set_Custom_PropRenderingPath(ScriptingObject* self, int32_t value)
{
    CameraOf(self).SetRenderingPath(::RenderingPath(value));
}
uint8_t Camera_Get_Custom_PropHdr(ScriptingObject* self)
{
    return ToScriptingBool(CameraOf(self).CalculateUsingHDR());
}
float Camera_Get_Custom_PropOrthographicSize(ScriptingObject* self) { return CameraOf(self).GetOrthographicSize(); }
void Camera_Set_Custom_PropOrthographicSize(ScriptingObject* self, float value) { CameraOf(self).SetOrthographicSize(value); }
int32_t Camera_Get_Custom_PropOpaqueSortMode(ScriptingObject* self) { return CameraOf(self).GetOpaqueSortMode(); }
float Camera_Get_Custom_PropDepth(ScriptingObject* self) { return CameraOf(self).GetDepth(); }
float Camera_Get_Custom_PropAspect(ScriptingObject* self) { return CameraOf(self).GetAspect(); }
int32_t Camera_Get_Custom_PropCullingMask(ScriptingObject* self) { return int32_t(CameraOf(self).GetCullingMask()); }
void Camera_Set_Custom_PropCullingMask(ScriptingObject* self, int32_t value) { CameraOf(self).SetCullingMask(uint32_t(value)); }
int32_t Camera_Get_Custom_PropEventMask(ScriptingObject* self) { return int32_t(CameraOf(self).GetEventMask()); }
void Camera_CUSTOM_INTERNAL_get_backgroundColor(ScriptingObject* self, Color& value)
{
    const ColorRGBAf& c = CameraOf(self).GetBackgroundColor();
    value = Color(c.r, c.g, c.b, c.a);
}
void Camera_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObject* self, Color& value)
{
    CameraOf(self).SetBackgroundColor(ColorRGBAf(value.r, value.g, value.b, value.a));
}
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObject* self, Rect& value)
{
    const Rectf r = CameraOf(self).GetCameraRect(true);
    value = Rect(r.x, r.y, r.width, r.height);
}
ScriptingObject* Camera_Get_Custom_PropTargetTexture(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(CameraOf(self).GetTargetTexture());
}
void Camera_Set_Custom_PropTargetTexture(ScriptingObject* self, ScriptingObject* texture)
{
    ::Camera& camera = CameraOf(self);
    ::Object* object = static_cast<::Object*>(Scripting::GetCachedPtrFromScriptingWrapper(texture));
    camera.SetTargetTexture(object != nullptr && object->Is<::RenderTexture>() ? static_cast<::RenderTexture*>(object) : nullptr);
}
int32_t Camera_Get_Custom_PropPixelWidth(ScriptingObject* self) { return CameraOf(self).GetScreenViewportRectInt().width; }
int32_t Camera_Get_Custom_PropPixelHeight(ScriptingObject* self) { return CameraOf(self).GetScreenViewportRectInt().height; }
void Camera_CUSTOM_INTERNAL_get_worldToCameraMatrix(ScriptingObject* self, Matrix4x4& value)
{
    ToScript(CameraOf(self).GetWorldToCameraMatrix(), value);
}
void Camera_CUSTOM_INTERNAL_get_projectionMatrix(ScriptingObject* self, Matrix4x4& value)
{
    ToScript(CameraOf(self).GetProjectionMatrix(), value);
}
void Camera_CUSTOM_INTERNAL_set_projectionMatrix(ScriptingObject* self, Matrix4x4& value)
{
    CameraOf(self).SetProjectionMatrix(ReravUveruv::ToNative(value));
}
void Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObject* self) { CameraOf(self).ResetProjectionMatrix(); }
int32_t Camera_Get_Custom_PropClearFlags(ScriptingObject* self) { return int32_t(CameraOf(self).GetClearFlags()); }
void Camera_Set_Custom_PropClearFlags(ScriptingObject* self, int32_t value) { CameraOf(self).SetClearFlags(unsigned(value)); }
void Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObject* self, Vector3& position, Vector3& result)
{
    result = V3(CameraOf(self).WorldToScreenPoint(V3(position)));
}
void Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObject* self, Vector3& position, Vector3& result)
{
    result = V3(CameraOf(self).WorldToViewportPoint(V3(position)));
}
void Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObject* self, Vector3& position, Vector3& result)
{
    result = V3(CameraOf(self).ViewportToWorldPoint(V3(position)));
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObject* self, Vector3& position, Vector3& result)
{
    result = V3(CameraOf(self).ScreenToWorldPoint(V3(position)));
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObject* self, Vector3& position, Vector3& result)
{
    result = V3(CameraOf(self).ScreenToViewportPoint(V3(position)));
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObject* self, Vector3& position, Ray& result)
{
    const ::Ray ray = CameraOf(self).ScreenPointToRay(Vector2f(position.x, position.y));
    result.m_Origin = V3(ray.m_Origin);
    result.m_Direction = V3(ray.m_Direction);
}
ScriptingObject* Camera_Get_Custom_PropMain() { return Scripting::ScriptingWrapperFor(FindMainCamera()); }
ScriptingObject* Camera_Get_Custom_PropCurrent() { return Scripting::ScriptingWrapperFor(GetCurrentCamera()); }
ScriptingArray* Camera_Get_Custom_PropAllCameras()
{
    ScriptingClass* cameraClass = ClassOf<Camera>();
    ScriptingArray* array = scripting_array_new(cameraClass, sizeof(void*), size_t(Camera_Get_Custom_PropAllCamerasCount()));
    FillCameraArray(array);
    return array;
}
int32_t Camera_Get_Custom_PropAllCamerasCount()
{
    std::vector<::Camera*> onscreen, offscreen;
    CameraLists(onscreen, offscreen);
    return int32_t(onscreen.size() + offscreen.size());
}
int32_t Camera_CUSTOM_GetAllCameras(ScriptingArray* cameras)
{
    if (cameras == nullptr)
        Scripting::RaiseNullException("(null)");
    if (GetScriptingArraySize(cameras) < size_t(Camera_Get_Custom_PropAllCamerasCount()))
        Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of "
                                          "cameras. Use Camera.allCamerasCount to get the needed size.");
    return FillCameraArray(cameras);
}
void Camera_CUSTOM_Render(ScriptingObject* self)
{
    ::Camera& camera = CameraOf(self);
    if (s_Services.standaloneRender)
        s_Services.standaloneRender(camera, 2);
}
void Camera_Set_Custom_PropUseOcclusionCulling(ScriptingObject* self, uint8_t value)
{
    CameraOf(self).SetOcclusionCulling(value != 0);
}
void Camera_CUSTOM_CopyFrom(ScriptingObject* self, ScriptingObject* other)
{
    ::Object* source = static_cast<::Object*>(Scripting::GetCachedPtrFromScriptingWrapper(other));
    if (source == nullptr || !source->Is<::Camera>())
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    CameraOf(self).CopyFrom(*static_cast<::Camera*>(source));
}
int32_t Camera_Get_Custom_PropDepthTextureMode(ScriptingObject* self) { return CameraOf(self).GetDepthTextureMode(); }
void Camera_Set_Custom_PropDepthTextureMode(ScriptingObject* self, int32_t value) { CameraOf(self).SetDepthTextureMode(value); }
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObject* self, Ray& ray, float distance, int32_t,
                                                        int32_t queryTriggerInteraction)
{
    const ::Camera& camera = CameraOf(self);
    IRaycast* physics = GetRaycastInterface();
    ::Ray pick;
    if (physics == nullptr || !PickRay(ray, distance, pick))
        return nullptr;
    RaycastHit hit;
    if (!physics->Raycast(pick, distance, int(PickMask(camera)), queryTriggerInteraction, hit))
        return nullptr;
    return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
}
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObject* self, Ray& ray, float distance, int32_t)
{
    const ::Camera& camera = CameraOf(self);
    IPhysics2D* physics = GetIPhysics2D();
    ::Ray pick;
    if (physics == nullptr || !PickRay(ray, distance, pick))
        return nullptr;
    RaycastHit2D hit;
    if (!physics->Raycast(pick, distance, int(PickMask(camera)), hit))
        return nullptr;
    return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
}

ScriptingObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObject* self, Vector3& screenPosition)
{
    ::GUILayer& layer = ReadOnlyScriptingObjectOfType<::GUILayer>(self).GetReference();
    ::GUIElement* element = layer.HitTest(Vector2f(screenPosition.x, screenPosition.y));
    return element != nullptr ? Scripting::ScriptingWrapperFor(&element->GetElementComponent()) : nullptr;
}

void CullingGroup_CUSTOM_Dispose(ScriptingObject* self)
{
    if (::CullingGroup* group = ScriptingObjectWithIntPtrField<::CullingGroup>(self).Release())
        delete group;
}
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObject* self)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will "
                "likely result in a crash.");
    CullingGroup_CUSTOM_Dispose(self);
}
}
