#include "Runtime/ScriptApi/EngineClasses.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv
{
namespace
{
InternalCall<float (*)(ScriptingObject*)> s_get_fieldOfView(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_fieldOfView));
InternalCall<void (*)(ScriptingObject*, float)> s_set_fieldOfView(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_fieldOfView));
InternalCall<float (*)(ScriptingObject*)> s_get_nearClipPlane(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_nearClipPlane));
InternalCall<float (*)(ScriptingObject*)> s_get_farClipPlane(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_farClipPlane));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_set_renderingPath(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_renderingPath));
InternalCall<uint8_t (*)(ScriptingObject*)> s_get_hdr(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_hdr));
InternalCall<float (*)(ScriptingObject*)> s_get_orthographicSize(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_orthographicSize));
InternalCall<void (*)(ScriptingObject*, float)> s_set_orthographicSize(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_orthographicSize));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_opaqueSortMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_opaqueSortMode));
InternalCall<float (*)(ScriptingObject*)> s_get_depth(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_depth));
InternalCall<float (*)(ScriptingObject*)> s_get_aspect(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_aspect));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_cullingMask(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_cullingMask));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_set_cullingMask(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_cullingMask));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_eventMask(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_eventMask));
InternalCall<void (*)(ScriptingObject*, Color&)> s_INTERNAL_get_backgroundColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_get_backgroundColor));
InternalCall<void (*)(ScriptingObject*, Color&)> s_INTERNAL_set_backgroundColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_set_backgroundColor));
InternalCall<void (*)(ScriptingObject*, Rect&)> s_INTERNAL_get_pixelRect(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_get_pixelRect));
InternalCall<ScriptingObject* (*)(ScriptingObject*)> s_get_targetTexture(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_targetTexture));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_set_targetTexture(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_targetTexture));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_pixelWidth(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_pixelWidth));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_pixelHeight(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_pixelHeight));
InternalCall<void (*)(ScriptingObject*, Matrix4x4&)> s_INTERNAL_get_worldToCameraMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_get_worldToCameraMatrix));
InternalCall<void (*)(ScriptingObject*, Matrix4x4&)> s_INTERNAL_get_projectionMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_get_projectionMatrix));
InternalCall<void (*)(ScriptingObject*, Matrix4x4&)> s_INTERNAL_set_projectionMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_set_projectionMatrix));
InternalCall<void (*)(ScriptingObject*)> s_INTERNAL_CALL_ResetProjectionMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_ResetProjectionMatrix));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_clearFlags(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_clearFlags));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_set_clearFlags(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_clearFlags));
InternalCall<void (*)(ScriptingObject*, Vector3&, Vector3&)> s_INTERNAL_CALL_WorldToScreenPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_WorldToScreenPoint));
InternalCall<void (*)(ScriptingObject*, Vector3&, Vector3&)> s_INTERNAL_CALL_WorldToViewportPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_WorldToViewportPoint));
InternalCall<void (*)(ScriptingObject*, Vector3&, Vector3&)> s_INTERNAL_CALL_ViewportToWorldPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_ViewportToWorldPoint));
InternalCall<void (*)(ScriptingObject*, Vector3&, Vector3&)> s_INTERNAL_CALL_ScreenToWorldPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_ScreenToWorldPoint));
InternalCall<void (*)(ScriptingObject*, Vector3&, Vector3&)> s_INTERNAL_CALL_ScreenToViewportPoint(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_ScreenToViewportPoint));
InternalCall<void (*)(ScriptingObject*, Vector3&, Ray&)> s_INTERNAL_CALL_ScreenPointToRay(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_ScreenPointToRay));
InternalCall<ScriptingObject* (*)()> s_get_main(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_main));
InternalCall<ScriptingObject* (*)()> s_get_current(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_current));
InternalCall<ScriptingArray* (*)()> s_get_allCameras(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_allCameras));
InternalCall<int32_t (*)()> s_get_allCamerasCount(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_allCamerasCount));
InternalCall<int32_t (*)(ScriptingArray*)> s_GetAllCameras(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_GetAllCameras));
InternalCall<void (*)(ScriptingObject*)> s_Render(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_Render));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_set_useOcclusionCulling(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_useOcclusionCulling));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_CopyFrom(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_CopyFrom));
InternalCall<int32_t (*)(ScriptingObject*)> s_get_depthTextureMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_get_depthTextureMode));
InternalCall<void (*)(ScriptingObject*, int32_t)> s_set_depthTextureMode(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_set_depthTextureMode));
InternalCall<ScriptingObject* (*)(ScriptingObject*, Ray&, float, int32_t, int32_t)> s_INTERNAL_CALL_RaycastTry(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_RaycastTry));
InternalCall<ScriptingObject* (*)(ScriptingObject*, Ray&, float, int32_t)> s_INTERNAL_CALL_RaycastTry2D(KORVO_ICALL_SIGNATURE(ReravUveruv_Camera_INTERNAL_CALL_RaycastTry2D));
InternalCall<ScriptingObject* (*)(ScriptingObject*, Vector3&)> s_GUILayerHitTest(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUILayer_INTERNAL_CALL_HitTest));
InternalCall<void (*)(ScriptingObject*)> s_CullingGroupDispose(KORVO_ICALL_SIGNATURE(ReravUveruv_CullingGroup_Dispose));
InternalCall<void (*)(ScriptingObject*)> s_CullingGroupFinalizerFailure(
    KORVO_ICALL_SIGNATURE(ReravUveruv_CullingGroup_FinalizerFailure));

void FireCallback(const Camera::CameraCallback& callback, const Ref<Camera>& camera)
{
    if (callback)
        callback(camera);
}
} // namespace

Camera::CameraCallback Camera::onPreCull;
Camera::CameraCallback Camera::onPreRender;
Camera::CameraCallback Camera::onPostRender;

void Camera::FireOnPreCull(Ref<Camera> camera) { FireCallback(onPreCull, camera); }
void Camera::FireOnPreRender(Ref<Camera> camera) { FireCallback(onPreRender, camera); }
void Camera::FireOnPostRender(Ref<Camera> camera) { FireCallback(onPostRender, camera); }

float Camera::get_fieldOfView() { return s_get_fieldOfView(this); }
void Camera::set_fieldOfView(float value) { s_set_fieldOfView(this, value); }
float Camera::get_nearClipPlane() { return s_get_nearClipPlane(this); }
float Camera::get_farClipPlane() { return s_get_farClipPlane(this); }
void Camera::set_renderingPath(RenderingPath value) { s_set_renderingPath(this, int32_t(value)); }
bool Camera::get_hdr() { return s_get_hdr(this) != 0; }
float Camera::get_orthographicSize() { return s_get_orthographicSize(this); }
void Camera::set_orthographicSize(float value) { s_set_orthographicSize(this, value); }
int32_t Camera::get_opaqueSortMode() { return s_get_opaqueSortMode(this); }
float Camera::get_depth() { return s_get_depth(this); }
float Camera::get_aspect() { return s_get_aspect(this); }
int32_t Camera::get_cullingMask() { return s_get_cullingMask(this); }
void Camera::set_cullingMask(int32_t value) { s_set_cullingMask(this, value); }
int32_t Camera::get_eventMask() { return s_get_eventMask(this); }
Color Camera::get_backgroundColor()
{
    Color value(0, 0, 0, 0);
    s_INTERNAL_get_backgroundColor(this, value);
    return value;
}
void Camera::set_backgroundColor(Color value) { s_INTERNAL_set_backgroundColor(this, value); }
Rect Camera::get_pixelRect()
{
    Rect value;
    s_INTERNAL_get_pixelRect(this, value);
    return value;
}
Ref<RenderTexture> Camera::get_targetTexture()
{
    return Ref<RenderTexture>(static_cast<RenderTexture*>(s_get_targetTexture(this)));
}
void Camera::set_targetTexture(Ref<RenderTexture> texture) { s_set_targetTexture(this, texture.Get()); }
int32_t Camera::get_pixelWidth() { return s_get_pixelWidth(this); }
int32_t Camera::get_pixelHeight() { return s_get_pixelHeight(this); }
Matrix4x4 Camera::get_worldToCameraMatrix()
{
    Matrix4x4 value = Matrix4x4::zero();
    s_INTERNAL_get_worldToCameraMatrix(this, value);
    return value;
}
Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 value = Matrix4x4::zero();
    s_INTERNAL_get_projectionMatrix(this, value);
    return value;
}
void Camera::set_projectionMatrix(Matrix4x4 value) { s_INTERNAL_set_projectionMatrix(this, value); }
void Camera::ResetProjectionMatrix() { s_INTERNAL_CALL_ResetProjectionMatrix(this); }
CameraClearFlags Camera::get_clearFlags() { return CameraClearFlags(s_get_clearFlags(this)); }
void Camera::set_clearFlags(CameraClearFlags value) { s_set_clearFlags(this, int32_t(value)); }
Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    Vector3 result(0, 0, 0);
    s_INTERNAL_CALL_WorldToScreenPoint(this, position, result);
    return result;
}
Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    Vector3 result(0, 0, 0);
    s_INTERNAL_CALL_WorldToViewportPoint(this, position, result);
    return result;
}
Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    Vector3 result(0, 0, 0);
    s_INTERNAL_CALL_ViewportToWorldPoint(this, position, result);
    return result;
}
Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    Vector3 result(0, 0, 0);
    s_INTERNAL_CALL_ScreenToWorldPoint(this, position, result);
    return result;
}
Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    Vector3 result(0, 0, 0);
    s_INTERNAL_CALL_ScreenToViewportPoint(this, position, result);
    return result;
}
Ray Camera::ScreenPointToRay(Vector3 position)
{
    Ray result;
    result.m_Origin = Vector3(0, 0, 0);
    result.m_Direction = Vector3(0, 0, 0);
    s_INTERNAL_CALL_ScreenPointToRay(this, position, result);
    return result;
}
Ref<Camera> Camera::get_main() { return Ref<Camera>(static_cast<Camera*>(s_get_main())); }
Ref<Camera> Camera::get_current() { return Ref<Camera>(static_cast<Camera*>(s_get_current())); }
Ref<Array<Ref<Camera>>> Camera::get_allCameras()
{
    PrepareArrayOf<Camera>();
    return CastToArrayOf<Camera>(s_get_allCameras());
}
int32_t Camera::get_allCamerasCount() { return s_get_allCamerasCount(); }
int32_t Camera::GetAllCameras(Ref<Array<Ref<Camera>>> cameras) { return s_GetAllCameras(cameras.Get()); }
void Camera::Render() { s_Render(this); }
void Camera::set_useOcclusionCulling(bool value) { s_set_useOcclusionCulling(this, value ? 1 : 0); }
void Camera::CopyFrom(Ref<Camera> other) { s_CopyFrom(this, other.Get()); }
DepthTextureMode Camera::get_depthTextureMode() { return DepthTextureMode(s_get_depthTextureMode(this)); }
void Camera::set_depthTextureMode(DepthTextureMode value) { s_set_depthTextureMode(this, int32_t(value)); }
Ref<GameObject> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    return Ref<GameObject>(static_cast<GameObject*>(s_INTERNAL_CALL_RaycastTry(this, ray, distance, layerMask, 0)));
}
Ref<GameObject> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return Ref<GameObject>(static_cast<GameObject*>(s_INTERNAL_CALL_RaycastTry2D(this, ray, distance, layerMask)));
}

// [SECTION] GUILayer

Ref<GUIElement> GUILayer::HitTest(Vector3 screenPosition)
{
    ScriptingObject* hit = s_GUILayerHitTest(this, screenPosition);
    // An element class without a GUIElement front of its own is not handed out as one.
    if (hit == nullptr ||
        !scripting_class_is_subclass_of(scripting_object_get_class(hit), ScriptRuntime::ClassOf<GUIElement>()))
        return nullptr;
    return Ref<GUIElement>(static_cast<GUIElement*>(hit));
}

Ref<GameObject> GUILayer::HitTestGameObject(Vector3 screenPosition)
{
    // The wrapper of an element component is a component front whatever its script class.
    ScriptingObject* hit = s_GUILayerHitTest(this, screenPosition);
    return hit != nullptr ? Ref<Component>(static_cast<Component*>(hit))->get_gameObject() : nullptr;
}

// [SECTION] CullingGroup

CullingGroup::~CullingGroup()
{
    if (m_Ptr == nullptr)
        return;
    try
    {
        FinalizerFailure();
    }
    catch (...)
    {
    }
}

void CullingGroup::Dispose() { s_CullingGroupDispose(this); }
void CullingGroup::FinalizerFailure() { s_CullingGroupFinalizerFailure(this); }

void CullingGroup::SendEvents(Ref<CullingGroup> group, void* events, int32_t count)
{
    if (!group)
        Scripting::RaiseNullException("%s", "");
    if (!group->m_OnStateChanged || count <= 0)
        return;
    const CullingGroupEvent* records = static_cast<const CullingGroupEvent*>(events);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0 && !group->m_OnStateChanged)
            Scripting::RaiseNullException("%s", "");
        group->m_OnStateChanged(records[i]);
    }
}

void RegisterCameraClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<RenderingPath>(ns, "RenderingPath");
    image.Enum<CameraClearFlags>(ns, "CameraClearFlags");
    image.Enum<DepthTextureMode>(ns, "DepthTextureMode");
    image.Class<Camera>(ns, "Camera")
        .Method<&Camera::FireOnPreCull>("FireOnPreCull")
        .Method<&Camera::FireOnPreRender>("FireOnPreRender")
        .Method<&Camera::FireOnPostRender>("FireOnPostRender")
        .Method<&Camera::get_fieldOfView>("get_fieldOfView")
        .Method<&Camera::set_fieldOfView>("set_fieldOfView")
        .Method<&Camera::get_cullingMask>("get_cullingMask")
        .Method<&Camera::set_cullingMask>("set_cullingMask")
        .Method<&Camera::get_main>("get_main")
        .Method<&Camera::get_allCameras>("get_allCameras")
        .Method<&Camera::Render>("Render")
        .Property("fieldOfView", "get_fieldOfView", "set_fieldOfView")
        .Property("cullingMask", "get_cullingMask", "set_cullingMask")
        .Property("main", "get_main")
        .Property("allCameras", "get_allCameras");
    image.Class<FlareLayer>(ns, "FlareLayer");
    image.Class<GUIElement>(ns, "GUIElement");
    image.Class<GUILayer>(ns, "GUILayer").TypeAttributes(kTypeAttributeSealed).Method<&GUILayer::HitTest>("HitTest");
    image.ValueType<CullingGroupEvent>(ns, "CullingGroupEvent")
        .Field("m_Index", &CullingGroupEvent::m_Index, kFieldAttributePrivate)
        .Field("m_PrevState", &CullingGroupEvent::m_PrevState, kFieldAttributePrivate)
        .Field("m_ThisState", &CullingGroupEvent::m_ThisState, kFieldAttributePrivate);
    // An undisposed group is released by its finaliser on the main thread, where culling uses it.
    image.Class<CullingGroup>(ns, "CullingGroup")
        .TypeAttributes(kTypeAttributeSealed)
        .FinalizeOnMainThread()
        .Field("m_Ptr", &CullingGroup::m_Ptr, kFieldAttributePrivate)
        .Method<&CullingGroup::Dispose>("Dispose")
        .Method<&CullingGroup::SendEvents>("SendEvents");
    ScriptRuntime::RegisterResetHook("Camera.callbacks", [] {
        Camera::onPreCull = nullptr;
        Camera::onPreRender = nullptr;
        Camera::onPostRender = nullptr;
    });
}
}
