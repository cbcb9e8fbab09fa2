#pragma once
// The internal calls of the script Camera and CullingGroup. Instance calls unwrap the camera (a null
// or destroyed one raises NullReferenceException before the engine is touched). The camera lists
// are the render manager's on-screen and off-screen lists, and `hdr` is whether the camera renders
// in HDR now; a manual render goes through ScriptCameraServices.

#include "Runtime/ScriptApi/EngineClasses.h"

class Camera;

struct ScriptCameraServices
{
    // Null: nothing is rendered; the player installs the camera's standalone render.
    void (*standaloneRender)(Camera& camera, unsigned flags) = nullptr;
};
// Replaces the services (a default-constructed value puts the defaults back).
void SetScriptCameraServices(const ScriptCameraServices& services);
const ScriptCameraServices& GetScriptCameraServices();

namespace ReravUveruv
{
float Camera_Get_Custom_PropFieldOfView(ScriptingObject* self);
void Camera_Set_Custom_PropFieldOfView(ScriptingObject*, float);
float Camera_Get_Custom_PropNearClipPlane(ScriptingObject* self);
float Camera_Get_Custom_PropFarClipPlane(ScriptingObject* self);
void Camera_Set_Custom_PropRenderingPath(ScriptingObject*, int32_t);
uint8_t Camera_Get_Custom_PropHdr(ScriptingObject* self);
float Camera_Get_Custom_PropOrthographicSize(ScriptingObject* self);
void Camera_Set_Custom_PropOrthographicSize(ScriptingObject*, float);
int32_t Camera_Get_Custom_PropOpaqueSortMode(ScriptingObject* self);
float Camera_Get_Custom_PropDepth(ScriptingObject* self);
float Camera_Get_Custom_PropAspect(ScriptingObject* self);
int32_t Camera_Get_Custom_PropCullingMask(ScriptingObject* self);
void Camera_Set_Custom_PropCullingMask(ScriptingObject*, int32_t);
int32_t Camera_Get_Custom_PropEventMask(ScriptingObject* self);
void Camera_CUSTOM_INTERNAL_get_backgroundColor(ScriptingObject*, Color&);
void Camera_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObject*, Color&);
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObject*, Rect&);
ScriptingObject* Camera_Get_Custom_PropTargetTexture(ScriptingObject* self);
void Camera_Set_Custom_PropTargetTexture(ScriptingObject*, ScriptingObject*);
int32_t Camera_Get_Custom_PropPixelWidth(ScriptingObject* self);
int32_t Camera_Get_Custom_PropPixelHeight(ScriptingObject* self);
void Camera_CUSTOM_INTERNAL_get_worldToCameraMatrix(ScriptingObject*, Matrix4x4&);
void Camera_CUSTOM_INTERNAL_get_projectionMatrix(ScriptingObject*, Matrix4x4&);
void Camera_CUSTOM_INTERNAL_set_projectionMatrix(ScriptingObject*, Matrix4x4&);
void Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObject* self);
int32_t Camera_Get_Custom_PropClearFlags(ScriptingObject* self);
void Camera_Set_Custom_PropClearFlags(ScriptingObject*, int32_t);
void Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObject*, Vector3&, Vector3&);
void Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObject*, Vector3&, Vector3&);
void Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObject*, Vector3&, Vector3&);
void Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObject*, Vector3&, Vector3&);
void Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObject*, Vector3&, Vector3&);
void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObject*, Vector3&, Ray&);
ScriptingObject* Camera_Get_Custom_PropMain();
ScriptingObject* Camera_Get_Custom_PropCurrent();
ScriptingArray* Camera_Get_Custom_PropAllCameras();
int32_t Camera_Get_Custom_PropAllCamerasCount();
int32_t Camera_CUSTOM_GetAllCameras(ScriptingArray*);
void Camera_CUSTOM_Render(ScriptingObject* self);
void Camera_Set_Custom_PropUseOcclusionCulling(ScriptingObject*, uint8_t);
void Camera_CUSTOM_CopyFrom(ScriptingObject*, ScriptingObject*);
int32_t Camera_Get_Custom_PropDepthTextureMode(ScriptingObject* self);
void Camera_Set_Custom_PropDepthTextureMode(ScriptingObject*, int32_t);
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObject*, Ray&, float, int32_t, int32_t);
ScriptingObject* Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObject*, Ray&, float, int32_t);
// The wrapped element under the position's x and y, null when none; a released layer raises.
ScriptingObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObject* self, Vector3& screenPosition);
void CullingGroup_CUSTOM_Dispose(ScriptingObject* self);
void CullingGroup_CUSTOM_FinalizerFailure(ScriptingObject* self);
}
