#include "tests/Runtime/ScriptApi/MouseEventsTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace MouseEventsTests
{
namespace
{
// Before the script-component world registers its classes (and stand-ins for the rest) at the
// first test: static initialisation runs before any test does.
const bool s_MouseEventClassesRegistered = [] {
    RegisterClass_Camera();
    RegisterClass_InputManager();
    RegisterClass_BuildSettings();
    RegisterScriptPhysicsClasses(); // the real ray casts of the script cameras
    return true;
}();

const char* const kMouseEventsGameImage = "MouseEventsGame.dll";

void RegisterMouseEventsGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MouseTarget>("Game", "MouseTarget").Messages();
    image.Class<ClickDestroysTarget>("Game", "ClickDestroysTarget").Method<&ClickDestroysTarget::OnMouseUpAsButton>("OnMouseUpAsButton");
}
} // namespace

void MouseTarget::Note(const char* message) { Record(get_gameObject()->get_name().ToUTF8() + "." + message); }

void ClickDestroysTarget::OnMouseUpAsButton()
{
    MouseTarget::OnMouseUpAsButton();
    ReravUveruv::Object::DestroyImmediate(get_gameObject());
}

void RegisterMouseEventsGameImage()
{
    (void)s_MouseEventClassesRegistered;
    if (!ScriptRuntime::FindImage(kMouseEventsGameImage))
        ScriptRuntime::RegisterImage(kMouseEventsGameImage, &RegisterMouseEventsGameClasses);
}

void FakeMouseCameras::GetAllCameras(const Ref<ScriptRuntime::Array<Ref<Camera>>>& cameras)
{
    for (size_t i = 0; i < entries.size() && i < cameras->GetLength(); ++i)
        (*cameras)[i] = entries[i].camera;
}

FakeMouseCameras::Entry& FakeMouseCameras::Find(const Ref<Camera>& camera)
{
    for (Entry& entry : entries)
        if (entry.camera.Get() == camera.Get())
            return entry;
    ADD_FAILURE() << "a camera the list does not hold";
    return entries.front();
}

Ray FakeMouseCameras::ScreenPointToRay(const Ref<Camera>& camera, Vector3 position)
{
    return Ray(Vector3(position.x, position.y, 0.0f), Find(camera).rayDirection);
}

bool FakeMouseCameras::GUILayerHitTest(const Ref<Camera>& camera, Vector3 position, Ref<GameObject>& element)
{
    Entry& entry = Find(camera);
    if (!entry.guiLayer)
        return false;
    element = entry.gui ? entry.gui(position) : nullptr;
    return true;
}

Ref<GameObject> FakeMouseCameras::RaycastTry(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask)
{
    queries.push_back({camera.Get(), distance, layerMask, false});
    Entry& entry = Find(camera);
    return entry.hit3D ? entry.hit3D(ray) : nullptr;
}

Ref<GameObject> FakeMouseCameras::RaycastTry2D(const Ref<Camera>& camera, const Ray& ray, float distance, int32_t layerMask)
{
    queries.push_back({camera.Get(), distance, layerMask, true});
    Entry& entry = Find(camera);
    return entry.hit2D ? entry.hit2D(ray) : nullptr;
}

Ref<Camera> MakeCamera(const char* name)
{
    Ref<GameObject> go = GameObject::New(String(name));
    Ref<Camera> camera = go->AddComponent<Camera>();
    EXPECT_TRUE(camera) << name;
    return camera;
}
}
