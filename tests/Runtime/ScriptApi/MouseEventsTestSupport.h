#pragma once
// Shared by the mouse-event tests and benchmark: behaviours that record the mouse messages they get,
// a camera-list double over real camera components with ray queries the test decides, and the
// classes the dispatch needs beside the script-component world (cameras, the input manager, the
// build settings), registered before that world starts.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/ScriptApi/SendMouseEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace MouseEventsTests
{
using ObjectApiTests::Record;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ReravUveruv::HitInfo;
using ReravUveruv::Ray;
using ReravUveruv::Rect;
using ReravUveruv::SendMouseEvents;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Records "<game object>.<message>" for each of the seven messages.
class MouseTarget : public ObjectApiTests::VZ
{
    KORVO_SCRIPT_CLASS(MouseTarget, ObjectApiTests::VZ)
public:
    void OnMouseDown() { Note("OnMouseDown"); }
    void OnMouseUp() { Note("OnMouseUp"); }
    void OnMouseUpAsButton() { Note("OnMouseUpAsButton"); }
    void OnMouseEnter() { Note("OnMouseEnter"); }
    void OnMouseExit() { Note("OnMouseExit"); }
    void OnMouseOver() { Note("OnMouseOver"); }
    void OnMouseDrag() { Note("OnMouseDrag"); }

private:
    void Note(const char* message);
};

// A MouseTarget that destroys its game object on a click.
class ClickDestroysTarget : public MouseTarget
{
    KORVO_SCRIPT_CLASS(ClickDestroysTarget, MouseTarget)
public:
    void OnMouseUpAsButton();
};

// The game image of these classes, registered once after the engine image.
void RegisterMouseEventsGameImage();

// The engine's cameras as the dispatch would see them, with hit tests chosen per camera. The ray of
// a screen point starts at (x, y, 0), so the queries can tell where the pointer is.
class FakeMouseCameras : public ReravUveruv::MouseEventCameras
{
public:
    struct Entry
    {
        Ref<Camera> camera;
        Rect rect{0, 0, 640, 1136};
        int32_t eventMask = -1;
        int32_t cullingMask = -1;
        int32_t clearFlags = 1;
        float nearClip = 0.3f;
        float farClip = 1000.0f;
        Vector3 rayDirection{0, 0, 1};
        bool targetTexture = false;
        bool guiLayer = false;
        std::function<Ref<GameObject>(Vector3)> gui;
        std::function<Ref<GameObject>(const Ray&)> hit3D;
        std::function<Ref<GameObject>(const Ray&)> hit2D;
    };
    struct Query
    {
        const Camera* camera;
        float distance;
        int32_t layerMask;
        bool is2D;
    };

    int32_t allCamerasCount() override { return int32_t(entries.size()); }
    void GetAllCameras(const Ref<ScriptRuntime::Array<Ref<Camera>>>& cameras) override;
    bool HasLiveTargetTexture(const Ref<Camera>& camera) override { return Find(camera).targetTexture; }
    Rect pixelRect(const Ref<Camera>& camera) override { return Find(camera).rect; }
    int32_t eventMask(const Ref<Camera>& camera) override { return Find(camera).eventMask; }
    int32_t cullingMask(const Ref<Camera>& camera) override { return Find(camera).cullingMask; }
    int32_t clearFlags(const Ref<Camera>& camera) override { return Find(camera).clearFlags; }
    float nearClipPlane(const Ref<Camera>& camera) override { return Find(camera).nearClip; }
    float farClipPlane(const Ref<Camera>& camera) override { return Find(camera).farClip; }
    Ray ScreenPointToRay(const Ref<Camera>& camera, Vector3 position) override;
    bool GUILayerHitTest(const Ref<Camera>& camera, Vector3 position, Ref<GameObject>& element) override;
    Ref<GameObject> RaycastTry(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask) override;
    Ref<GameObject> RaycastTry2D(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask) override;

    Entry& Find(const Ref<Camera>& camera);

    std::vector<Entry> entries;
    std::vector<Query> queries;
};

// A game object with a camera component, as a script camera.
Ref<Camera> MakeCamera(const char* name);
}
