#pragma once
// SendMouseEvents: once a frame the frame loop calls DoSendMouseEvents, which finds the objects under
// the pointer on three channels (0 the GUI layer of a camera, 1 3D physics, 2 2D physics) and sends
// them the mouse messages; HitInfo is one channel's hit, a target and the camera that found it.
// The cameras and their ray queries come through MouseEventCameras. Main thread only.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>

namespace ReravUveruv
{
// The seven messages, in the order of KORVO_MOUSE_MESSAGE_NAMES (the runtime's message table).
enum class MouseMessage : int32_t
{
    Down,       // button 0 went down over the target
    Up,         // button 0 went up after going down over the target
    UpAsButton, // ... and the pointer is over the same target again
    Enter,
    Exit,
    Over, // every frame the pointer stays over the target
    Drag, // every frame button 0 stays down after going down over the target
};
const char* MouseMessageName(MouseMessage message);

// What the dispatch asks of the engine's cameras and physics, camera by camera: the script
// Camera's members and the ray queries behind them.
class MouseEventCameras
{
public:
    virtual ~MouseEventCameras() = default;

    virtual int32_t allCamerasCount() = 0;
    // Fills the array (allCamerasCount elements) with the cameras in the engine's camera order.
    virtual void GetAllCameras(const Ref<Array<Ref<Camera>>>& cameras) = 0;
    virtual bool HasLiveTargetTexture(const Ref<Camera>& camera) = 0;
    virtual Rect pixelRect(const Ref<Camera>& camera) = 0;
    virtual int32_t eventMask(const Ref<Camera>& camera) = 0;
    virtual int32_t cullingMask(const Ref<Camera>& camera) = 0;
    virtual int32_t clearFlags(const Ref<Camera>& camera) = 0;
    virtual float nearClipPlane(const Ref<Camera>& camera) = 0;
    virtual float farClipPlane(const Ref<Camera>& camera) = 0;
    virtual Ray ScreenPointToRay(const Ref<Camera>& camera, Vector3 position) = 0;
    // False when the camera has no live GUI layer; otherwise element is the game object of the GUI
    // element under the position, or null.
    virtual bool GUILayerHitTest(const Ref<Camera>& camera, Vector3 position, Ref<GameObject>& element) = 0;
    // The game object of the nearest collider hit within the distance on the layers, or null.
    virtual Ref<GameObject> RaycastTry(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask) = 0;
    virtual Ref<GameObject> RaycastTry2D(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask) = 0;
};
// Null (the start): no cameras, so nothing is ever under the pointer. The script runtime's start
// installs the script Camera's.
void SetMouseEventCameras(MouseEventCameras* cameras);
MouseEventCameras* GetMouseEventCameras();
// The engine's cameras through the script Camera: Camera.allCameras in its order, each camera's own
// members, its GUI layer's hit test and ray casts.
MouseEventCameras& GetScriptMouseEventCameras();

struct HitInfo
{
    Ref<GameObject> target;
    Ref<Camera> camera;

    // Both set and both native objects alive.
    bool IsValid() const;
    // Without an argument and without requiring a receiver; a null target raises NullReferenceException.
    void SendMessage(const char* name) const;
    void SendMessage(MouseMessage message) const { SendMessage(MouseMessageName(message)); }
    // Targets and cameras equal under the engine's object comparison (a destroyed object equals null).
    static bool Compare(const HitInfo& lhs, const HitInfo& rhs);
};

class SendMouseEvents : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SendMouseEvents, ScriptingObject)
public:
    enum
    {
        kGUILayerChannel = 0,
        kPhysicsChannel = 1,
        kPhysics2DChannel = 2,
        kChannelCount = 3,
    };

    // skipRTCameras non-zero: cameras drawing into a live target texture are not asked.
    static void DoSendMouseEvents(int32_t skipRTCameras);
    // The immediate-mode GUI used the pointer: the next dispatch runs no hit test.
    static void SetMouseMoved();
    static void SendEvents(int32_t channel, const HitInfo& hit);

    // The state of the script domain's life; ResetState is its start (and the tests' reset).
    static void ResetState();
    static const HitInfo& LastHit(int32_t channel) { return s_LastHits[channel]; }
    static const HitInfo& DownHit(int32_t channel) { return s_DownHits[channel]; }
    static const HitInfo& CurrentHit(int32_t channel) { return s_CurrentHits[channel]; }

private:
    static inline bool s_MouseUsedByGui = false;
    static inline HitInfo s_LastHits[kChannelCount];
    static inline HitInfo s_DownHits[kChannelCount];
    static inline HitInfo s_CurrentHits[kChannelCount];
    static inline Ref<Array<Ref<Camera>>> s_CameraBuffer;
};

void RegisterSendMouseEventsClasses(ScriptRuntime::ImageBuilder& image);
}
