// The event system: which system is current, how input modules are elected and ticked, the
// selection and its guard, and the order of the hits of several raycasters.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Runtime/Camera/Camera.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;

// Records "<label>:<call>" for every slot the event system calls.
class RecordingModule final : public BaseInputModule
{
    KORVO_SCRIPT_CLASS(RecordingModule, BaseInputModule)
public:
    std::string label;
    bool supported = true;
    bool asks = true;

    void Process() override { ElementLog().push_back(label + ":Process"); }
    bool ShouldActivateModule() override { return asks && BaseInputModule::ShouldActivateModule(); }
    void DeactivateModule() override { ElementLog().push_back(label + ":Deactivate"); }
    void ActivateModule() override { ElementLog().push_back(label + ":Activate"); }
    bool IsModuleSupported() override { return supported; }
    bool IsPointerOverGameObject(int32_t pointerId) override { return pointerId == -1; }
};

// Appends its scripted hits, each with itself as the module.
class ScriptedRaycaster final : public BaseRaycaster
{
    KORVO_SCRIPT_CLASS(ScriptedRaycaster, BaseRaycaster)
public:
    Ref<ReravUveruv::Camera> camera;
    std::vector<RaycastResult> hits;
    int32_t sortOrder = INT32_MIN;

    void Raycast(PointerEventData*, std::vector<RaycastResult>& results) override
    {
        for (RaycastResult hit : hits)
        {
            hit.module = Ref<BaseRaycaster>(this);
            hit.index = float(results.size());
            results.push_back(hit);
        }
    }
    Ref<ReravUveruv::Camera> get_eventCamera() override { return camera; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
};

class SelectionRecorder final : public UIBehaviour, public ISelectHandler, public IDeselectHandler
{
    KORVO_SCRIPT_CLASS(SelectionRecorder, UIBehaviour)
public:
    std::function<void()> onSelect;
    void OnSelect(BaseEventData*) override
    {
        ElementLog().push_back(get_gameObject()->get_name().ToUTF8() + ":Select");
        if (onSelect)
            onSelect();
    }
    void OnDeselect(BaseEventData*) override { ElementLog().push_back(get_gameObject()->get_name().ToUTF8() + ":Deselect"); }
};

class EventSystemTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("EventSystemTests.dll"))
            ScriptRuntime::RegisterImage("EventSystemTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<RecordingModule>("UITests", "RecordingModule");
                image.Class<ScriptedRaycaster>("UITests", "ScriptedRaycaster");
                image.Class<SelectionRecorder>("UITests", "SelectionRecorder").Implements<ISelectHandler>().Implements<IDeselectHandler>();
            });
    }
    Ref<RecordingModule> Module(const Ref<GameObject>& go, const char* label, bool supported = true, bool asks = true)
    {
        Ref<RecordingModule> module = Add<RecordingModule>(go);
        module->label = label;
        module->supported = supported;
        module->asks = asks;
        return module;
    }
    RaycastResult Hit(const Ref<GameObject>& go, float distance, int32_t sortingOrder = 0)
    {
        RaycastResult hit;
        hit.m_GameObject = go;
        hit.distance = distance;
        hit.sortingOrder = sortingOrder;
        return hit;
    }
    Ref<ReravUveruv::Camera> CameraAtDepth(const char* name, float depth)
    {
        Ref<ReravUveruv::Camera> camera = Add<ReravUveruv::Camera>(Make(name));
        static_cast<::Camera*>(camera->GetCachedPtr())->SetDepth(depth);
        return camera;
    }
};
} // namespace

TEST_F(EventSystemTest, TheFirstEnabledSystemStaysCurrent)
{
    Ref<GameObject> firstObject = Make("First");
    Ref<EventSystem> first = Add<EventSystem>(firstObject);
    Module(firstObject, "first");
    Ref<GameObject> secondObject = Make("Second");
    Ref<EventSystem> second = Add<EventSystem>(secondObject);
    Module(secondObject, "second");
    EXPECT_EQ(EventSystem::get_current().Get(), first.Get());
    EXPECT_EQ(first->get_pixelDragThreshold(), 5);
    EXPECT_EQ(first->get_lastSelectedGameObject(), nullptr);

    loop->Frame();
    loop->Frame();
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"first:Activate", "first:Process"}));

    // Disabling the first promotes nobody; the second runs once it is enabled again.
    ElementLog().clear();
    first->set_enabled(false);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"first:Deactivate"}));
    EXPECT_EQ(EventSystem::get_current(), nullptr);
    loop->Frame();
    EXPECT_EQ(ElementLog().size(), 1u);
    second->set_enabled(false);
    second->set_enabled(true);
    loop->Frame();
    loop->Frame();
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"first:Deactivate", "second:Activate", "second:Process"}));
}

TEST_F(EventSystemTest, TheEarliestAskingModuleWinsAndTheChangeFrameProcessesNothing)
{
    Ref<GameObject> go = Make("Events");
    Ref<EventSystem> system = Add<EventSystem>(go);
    Module(go, "idle", true, false);
    Ref<RecordingModule> early = Module(go, "early");
    Ref<RecordingModule> late = Module(go, "late");
    Module(go, "unsupported", false);
    EXPECT_FALSE(system->IsPointerOverGameObject());

    loop->Frame();
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"early:Activate"}));
    loop->Frame();
    EXPECT_EQ(ElementLog().back(), "early:Process");
    EXPECT_TRUE(system->IsPointerOverGameObject());

    // With nobody asking, the current one stays; a supported module that never asks becomes
    // current through the fallback only when none is current.
    ElementLog().clear();
    early->asks = false;
    late->asks = false;
    loop->Frame();
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"early:Process"}));
    early->set_enabled(false);
    system->set_enabled(false);
    system->set_enabled(true);
    ElementLog().clear();
    loop->Frame();
    loop->Frame();
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"idle:Activate", "idle:Process"}));
}

TEST_F(EventSystemTest, SelectionSendsDeselectThenSelectAndRefusesReentry)
{
    Ref<EventSystem> system = Add<EventSystem>(Make("Events"));
    Ref<GameObject> a = Make("A");
    Ref<SelectionRecorder> aRecorder = Add<SelectionRecorder>(a);
    Ref<GameObject> b = Make("B");
    Add<SelectionRecorder>(b);

    system->SetSelectedGameObject(a);
    system->SetSelectedGameObject(a);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"A:Select"}));
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"A:Select", "A:Deselect"}));
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);

    // A select handler that selects another object: one error, and the first selection stays.
    ElementLog().clear();
    aRecorder->onSelect = [&] { system->SetSelectedGameObject(b); };
    system->SetSelectedGameObject(a);
    EXPECT_EQ(system->get_currentSelectedGameObject().Get(), a.Get());
    EXPECT_FALSE(system->get_alreadySelecting());
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"A:Select"}));
    ASSERT_EQ(RecordingLogHandler::Entries().size(), 1u);
    EXPECT_EQ(RecordingLogHandler::Entries()[0].type, ReravUveruv::LogType::Error);
    EXPECT_NE(RecordingLogHandler::Entries()[0].message.find("B"), std::string::npos);

    // The event data's selected object goes through the same path.
    Ref<BaseEventData> data = BaseEventData::Create(system);
    EXPECT_EQ(data->get_selectedObject().Get(), a.Get());
    aRecorder->onSelect = nullptr;
    data->set_selectedObject(b);
    EXPECT_EQ(system->get_currentSelectedGameObject().Get(), b.Get());
}

TEST_F(EventSystemTest, RaycastAllOrdersHitsByCameraPriorityFieldsDistanceAndIndex)
{
    Ref<EventSystem> system = Add<EventSystem>(Make("Events"));
    Ref<GameObject> near = Make("Near");
    Ref<GameObject> far = Make("Far");
    Ref<GameObject> front = Make("Front");
    Ref<GameObject> back = Make("Back");
    Ref<PointerEventData> pointer = PointerEventData::Create(system);
    std::vector<RaycastResult> results;

    // One raycaster: equal fields, so the nearer first, and at equal distance the earlier appended.
    Ref<ScriptedRaycaster> world = Add<ScriptedRaycaster>(Make("World"));
    world->hits = {Hit(far, 5), Hit(near, 2), Hit(front, 2)};
    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].get_gameObject().Get(), near.Get());
    EXPECT_EQ(results[1].get_gameObject().Get(), front.Get());
    EXPECT_EQ(results[2].get_gameObject().Get(), far.Get());
    EXPECT_EQ(results[0].module.Get(), world.Get());

    // The deeper camera's hit first, though the other hit's sorting order is greater.
    world->hits = {Hit(back, 1, 10)};
    world->camera = CameraAtDepth("Main", 0);
    Ref<ScriptedRaycaster> overlay = Add<ScriptedRaycaster>(Make("Overlay"));
    overlay->camera = CameraAtDepth("Top", 1);
    overlay->hits = {Hit(front, 9)};
    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].get_gameObject().Get(), front.Get());

    // Without cameras, the greater sort-order priority first; a disabled or destroyed raycaster
    // takes no part.
    world->camera = nullptr;
    overlay->camera = nullptr;
    world->sortOrder = 2;
    overlay->sortOrder = 1;
    system->RaycastAll(pointer.Get(), results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].get_gameObject().Get(), back.Get());
    overlay->set_enabled(false);
    ReravUveruv::Object::DestroyImmediate(world->get_gameObject());
    system->RaycastAll(pointer.Get(), results);
    EXPECT_TRUE(results.empty());
}

TEST_F(EventSystemTest, RaycastResultClearsToAnUpNormalAndPrintsNothingWhenInvalid)
{
    RaycastResult hit;
    hit.m_GameObject = Make("Hit");
    hit.distance = 3;
    EXPECT_FALSE(hit.get_isValid());
    EXPECT_EQ(hit.ToString(), "");
    hit.Clear();
    EXPECT_EQ(hit.get_gameObject(), nullptr);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.worldNormal, ReravUveruv::Vector3(0, 1, 0));
    EXPECT_FALSE(hit.get_isValid());

    Ref<ScriptedRaycaster> raycaster = Add<ScriptedRaycaster>(Make("Caster"));
    EXPECT_EQ(raycaster->get_priority(), 0);
    EXPECT_EQ(raycaster->BaseRaycaster::get_sortOrderPriority(), INT32_MIN);
    EXPECT_EQ(raycaster->get_renderOrderPriority(), INT32_MIN);
    hit.m_GameObject = Make("Target");
    hit.module = raycaster;
    EXPECT_TRUE(hit.get_isValid());
    EXPECT_NE(hit.ToString().find("Target"), std::string::npos);
}
} // namespace UILibraryTests
