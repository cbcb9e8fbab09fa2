#include "Runtime/ScriptApi/SendMouseEvents.h"

#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace ReravUveruv
{
namespace
{
MouseEventCameras* s_MouseEventCameras = nullptr;

const char* const kMouseMessageNameTable[] = {
#define KORVO_MOUSE_MESSAGE_TEXT(name) #name,
    KORVO_MOUSE_MESSAGE_NAMES(KORVO_MOUSE_MESSAGE_TEXT)
#undef KORVO_MOUSE_MESSAGE_TEXT
};
static_assert(std::size(kMouseMessageNameTable) == size_t(MouseMessage::Drag) + 1, "one name per mouse message");

bool IsLiveMouseEventObject(const Object* object) { return object != nullptr && Object::IsNativeObjectAlive(object); }

bool PointerInCameraRect(const Vector3& p, const Rect& r)
{
    return r.m_XMin <= p.x && p.x < r.m_XMin + r.m_Width && r.m_YMin <= p.y && p.y < r.m_YMin + r.m_Height;
}

// Far minus near over the ray's z; a ray with no z reaches everything.
float MouseRayDistance(MouseEventCameras& cameras, const Ref<Camera>& camera, const Ray& ray)
{
    const float dz = ray.m_Direction.z;
    if (Mathf::Approximately(0.0f, dz))
        return std::numeric_limits<float>::infinity();
    return std::fabs((cameras.farClipPlane(camera) - cameras.nearClipPlane(camera)) / dz);
}

// Clear flags 1 (skybox) and 2 (solid colour) hide what the earlier cameras drew.
bool CameraClearsColour(int32_t clearFlags) { return clearFlags == 1 || clearFlags == 2; }

class ScriptMouseEventCameras final : public MouseEventCameras
{
public:
    int32_t allCamerasCount() override { return Camera::get_allCamerasCount(); }
    void GetAllCameras(const Ref<Array<Ref<Camera>>>& cameras) override { Camera::GetAllCameras(cameras); }
    bool HasLiveTargetTexture(const Ref<Camera>& camera) override
    {
        return IsLiveMouseEventObject(camera->get_targetTexture().Get());
    }
    Rect pixelRect(const Ref<Camera>& camera) override { return camera->get_pixelRect(); }
    int32_t eventMask(const Ref<Camera>& camera) override { return camera->get_eventMask(); }
    int32_t cullingMask(const Ref<Camera>& camera) override { return camera->get_cullingMask(); }
    int32_t clearFlags(const Ref<Camera>& camera) override { return int32_t(camera->get_clearFlags()); }
    float nearClipPlane(const Ref<Camera>& camera) override { return camera->get_nearClipPlane(); }
    float farClipPlane(const Ref<Camera>& camera) override { return camera->get_farClipPlane(); }
    Ray ScreenPointToRay(const Ref<Camera>& camera, Vector3 position) override
    {
        return camera->ScreenPointToRay(position);
    }
    bool GUILayerHitTest(const Ref<Camera>& camera, Vector3 position, Ref<GameObject>& element) override
    {
        Ref<GUILayer> layer = camera->GetComponent<GUILayer>();
        if (!IsLiveMouseEventObject(layer.Get()))
            return false;
        Ref<GameObject> hit = layer->HitTestGameObject(position);
        element = IsLiveMouseEventObject(hit.Get()) ? hit : Ref<GameObject>();
        return true;
    }
    Ref<GameObject> RaycastTry(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask) override
    {
        return camera->RaycastTry(ray, distance, layerMask);
    }
    Ref<GameObject> RaycastTry2D(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask) override
    {
        return camera->RaycastTry2D(ray, distance, layerMask);
    }
};
} // namespace

const char* MouseMessageName(MouseMessage message)
{
    const size_t index = size_t(message);
    return index < std::size(kMouseMessageNameTable) ? kMouseMessageNameTable[index] : "";
}

void SetMouseEventCameras(MouseEventCameras* cameras) { s_MouseEventCameras = cameras; }
MouseEventCameras* GetMouseEventCameras() { return s_MouseEventCameras; }

MouseEventCameras& GetScriptMouseEventCameras()
{
    static ScriptMouseEventCameras s_Cameras;
    return s_Cameras;
}

// [SECTION] HitInfo
bool HitInfo::IsValid() const { return IsLiveMouseEventObject(target.Get()) && IsLiveMouseEventObject(camera.Get()); }

void HitInfo::SendMessage(const char* name) const
{
    if (target.Get() == nullptr)
        Scripting::RaiseNullException("(null)");
    target->SendMessage(String(name), nullptr, SendMessageOptions::DontRequireReceiver);
}

bool HitInfo::Compare(const HitInfo& lhs, const HitInfo& rhs)
{
    return Object::CompareBaseObjects(lhs.target.Get(), rhs.target.Get()) &&
           Object::CompareBaseObjects(lhs.camera.Get(), rhs.camera.Get());
}

// [SECTION] SendMouseEvents
void SendMouseEvents::ResetState()
{
    s_MouseUsedByGui = false;
    for (int i = 0; i < kChannelCount; ++i)
        s_LastHits[i] = s_DownHits[i] = s_CurrentHits[i] = HitInfo();
    s_CameraBuffer = nullptr;
}

void SendMouseEvents::SetMouseMoved() { s_MouseUsedByGui = true; }

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras)
{
    const Vector3 p = Input::mousePosition();
    MouseEventCameras* cameras = s_MouseEventCameras;
    const int32_t count = cameras ? std::max(cameras->allCamerasCount(), 0) : 0;
    if (!s_CameraBuffer || s_CameraBuffer->GetLength() != size_t(count))
        s_CameraBuffer = ScriptRuntime::NewArray<Ref<Camera>>(size_t(count));
    if (cameras && count > 0)
        cameras->GetAllCameras(s_CameraBuffer);

    for (HitInfo& hit : s_CurrentHits)
        hit = HitInfo();

    if (!s_MouseUsedByGui && cameras)
    {
        // Later cameras overwrite the hits of earlier ones.
        for (size_t c = 0; c < s_CameraBuffer->GetLength(); ++c)
        {
            // A copy: a camera query may not hold on to the buffer's slot.
            const Ref<Camera> camera = (*s_CameraBuffer)[c];
            if (!IsLiveMouseEventObject(camera.Get()) || (skipRTCameras != 0 && cameras->HasLiveTargetTexture(camera)))
                continue;
            if (!PointerInCameraRect(p, cameras->pixelRect(camera)))
                continue;

            Ref<GameObject> element;
            if (cameras->GUILayerHitTest(camera, p, element))
                s_CurrentHits[kGUILayerChannel] = IsLiveMouseEventObject(element.Get()) ? HitInfo{element, camera} : HitInfo();

            const int32_t eventMask = cameras->eventMask(camera);
            if (eventMask == 0)
                continue;
            const Ray ray = cameras->ScreenPointToRay(camera, p);
            const float distance = MouseRayDistance(*cameras, camera, ray);
            const int32_t layers = cameras->cullingMask(camera) & eventMask;
            const bool hides = CameraClearsColour(cameras->clearFlags(camera));

            Ref<GameObject> hit = cameras->RaycastTry(camera, ray, distance, layers);
            if (IsLiveMouseEventObject(hit.Get()))
                s_CurrentHits[kPhysicsChannel] = HitInfo{hit, camera};
            else if (hides)
                s_CurrentHits[kPhysicsChannel] = HitInfo();

            hit = cameras->RaycastTry2D(camera, ray, distance, layers);
            if (IsLiveMouseEventObject(hit.Get()))
                s_CurrentHits[kPhysics2DChannel] = HitInfo{hit, camera};
            else if (hides)
                s_CurrentHits[kPhysics2DChannel] = HitInfo();
        }
    }

    for (int32_t i = 0; i < kChannelCount; ++i)
    {
        // A copy: a message handler may run another dispatch.
        const HitInfo current = s_CurrentHits[i];
        SendEvents(i, current);
    }
    s_MouseUsedByGui = false;
}

void SendMouseEvents::SendEvents(int32_t channel, const HitInfo& hit)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    HitInfo& down = s_DownHits[channel];
    HitInfo& last = s_LastHits[channel];
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);

    if (pressed)
    {
        if (hit.IsValid())
        {
            down = hit;
            down.SendMessage(MouseMessage::Down);
        }
    }
    else if (held)
    {
        if (down.IsValid())
            down.SendMessage(MouseMessage::Drag);
    }
    else if (down.IsValid())
    {
        // Released: over the pressed object again it was a click. A click handler may destroy its
        // object; the release then has no receiver left.
        const HitInfo released = down;
        down = HitInfo();
        if (HitInfo::Compare(hit, released))
            released.SendMessage(MouseMessage::UpAsButton);
        if (released.IsValid())
            released.SendMessage(MouseMessage::Up);
    }

    if (HitInfo::Compare(hit, last))
    {
        if (hit.IsValid())
            hit.SendMessage(MouseMessage::Over);
    }
    else
    {
        if (last.IsValid())
            last.SendMessage(MouseMessage::Exit);
        if (hit.IsValid())
        {
            hit.SendMessage(MouseMessage::Enter);
            if (hit.IsValid())
                hit.SendMessage(MouseMessage::Over);
        }
    }
    last = hit;
}

void RegisterSendMouseEventsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SendMouseEvents>(kEngineNameSpace, "SendMouseEvents")
        .Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents")
        .Method<&SendMouseEvents::SetMouseMoved>("SetMouseMoved");
    image.ValueType<HitInfo>(kEngineNameSpace, "HitInfo")
        .DeclaringType<SendMouseEvents>()
        .Field("target", &HitInfo::target)
        .Field("camera", &HitInfo::camera);
    ScriptRuntime::RegisterResetHook("SendMouseEvents", &SendMouseEvents::ResetState);
}
}
