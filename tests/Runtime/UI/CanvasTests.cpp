// The Canvas component and the canvas manager: the stored layout, fitting to the screen and to a
// camera, the root, nested and sorting-root rules, the scale-factor and sorting-layer guards, canvas
// group alpha, the draw order of the manager's list, the dirty-renderer sets, the frame slots and
// the default UI material.
#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using UI::Canvas;
using UI::RectTransform;

namespace
{
class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        screen.width = 1024;
        screen.height = 768;
        SetScreenManager(&screen);
    }
    void TearDown() override
    {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            uitest::DestroyHierarchy(*it);
        SetScreenManager(nullptr);
    }

    // A canvas on its own game object under `parent` (a root when null), in `mode`.
    Canvas* MakeCanvas(const char* name, Transform* parent = nullptr, Canvas::RenderMode mode = Canvas::kScreenSpaceOverlay,
                       Camera* camera = nullptr)
    {
        RectTransform* rect = uitest::MakeRect(name, parent, false);
        Canvas* canvas = ProduceObject<Canvas>();
        rect->GetGameObject().AddComponentInternal(canvas);
        canvas->SetCamera(camera);
        if (parent == nullptr)
        {
            canvas->SetRenderMode(mode);
            roots.push_back(rect);
        }
        rect->GetGameObject().Activate();
        return canvas;
    }
    Camera* MakeCamera()
    {
        Camera* camera = cameratest::MakeCamera("Camera");
        roots.push_back(&cameratest::TransformOf(*camera));
        return camera;
    }
    UI::CanvasGroup* AddGroup(Transform& t, float alpha)
    {
        UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
        t.GetGameObject().AddComponentInternal(group);
        group->SetAlpha(alpha);
        return group;
    }
    static int ChangesOf(const Object* rect)
    {
        const auto& log = uitest::DimensionChanges();
        return int(std::count(log.begin(), log.end(), rect));
    }
    static float ZTestMode()
    {
        static const Vistrel::FastPropertyName kMode("korvo_GUIZTestMode");
        const ShaderPropertySheet& sheet = g_SharedPassContext.properties;
        const int index = sheet.FindPropertyIndex(kMode, ShaderPropertySheet::kFloat);
        return index < 0 ? -1.0f : sheet.GetFloatValueInsRGBSpace(index);
    }
    // A group that ignores its parents, as a load makes it (the flag has no run-time setter): the
    // stored alpha 0.25 is followed by interactable, blocks-raycasts and ignore-parent-groups.
    UI::CanvasGroup* AddIgnoringGroup(Transform& t)
    {
        UI::CanvasGroup* stored = ProduceObject<UI::CanvasGroup>();
        stored->SetAlpha(0.25f);
        dynamic_array<uint8_t> bytes = cameratest::WriteFile(*stored);
        DestroySingleObject(stored);
        const uint8_t pattern[] = {0x00, 0x00, 0x80, 0x3E, 0x01, 0x01, 0x00};
        auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
        EXPECT_NE(at, bytes.end());
        if (at != bytes.end())
            at[6] = 1;
        UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
        EXPECT_TRUE(cameratest::ReadFile(bytes, *group));
        t.GetGameObject().AddComponentInternal(group);
        return group;
    }
    static RectTransform& RectOf(const Canvas& canvas) { return *canvas.GetRectTransform(); }
    static UI::CanvasManager& Manager() { return UI::GetCanvasManager(); }

    TestScreenManager screen;
    std::vector<Transform*> roots;
};
} // namespace

// [SECTION] The stored layout and the defaults

TEST_F(CanvasTest, DefaultsAndTheStoredFieldsInOrder)
{
    Canvas* canvas = ProduceObject<Canvas>();
    EXPECT_EQ(canvas->GetStoredRenderMode(), Canvas::kWorldSpace);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_EQ(canvas->GetSortingBucketNormalizedSize(), 0.1f) << "0 stored means 0.1";
    EXPECT_TRUE(canvas->GetReceivesEvents());

    TypeTree tree;
    GenerateTypeTree(*canvas, &tree);
    EXPECT_EQ(korvotest::ChildNames(tree.Root()),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_RenderMode", "m_Camera", "m_PlaneDistance",
                                        "m_PixelPerfect", "m_ReceivesEvents", "m_OverrideSorting",
                                        "m_OverridePixelPerfect", "m_SortingBucketNormalizedSize", "m_SortingLayerID",
                                        "m_SortingOrder", "m_TargetDisplay"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
    {
        const std::string name = it.Name();
        const uint32_t flags = it.GetNode().m_MetaFlag;
        if (name == "m_SortingLayerID" || name == "m_SortingOrder" || name == "m_TargetDisplay")
        {
            EXPECT_EQ(flags & 1u, 1u) << name;
        }
        if (name == "m_Camera")
        {
            EXPECT_EQ(flags & 2048u, 2048u) << name;
        }
        if (name == "m_SortingOrder")
        {
            EXPECT_EQ(std::string(it.Type().c_str()), "SInt16");
        }
        if (name == "m_TargetDisplay")
        {
            EXPECT_EQ(std::string(it.Type().c_str()), "SInt8");
        }
    }

    canvas->SetPlaneDistance(42.0f);
    canvas->SetSortingOrder(-7);
    canvas->SetTargetDisplay(3);
    canvas->SetOverridePixelPerfect(true);
    Canvas* copy = ProduceObject<Canvas>();
    ASSERT_TRUE(cameratest::ReadFile(cameratest::WriteFile(*canvas), *copy));
    EXPECT_EQ(copy->GetPlaneDistance(), 42.0f);
    EXPECT_EQ(copy->GetSortingOrder(), -7);
    EXPECT_EQ(copy->GetTargetDisplay(), 3);
    EXPECT_TRUE(copy->GetOverridePixelPerfect());
    DestroySingleObject(copy);
    DestroySingleObject(canvas);
}

// [SECTION] Fitting

TEST_F(CanvasTest, AnOverlayFitsTheScreenAtItsScaleFactor)
{
    Canvas* canvas = MakeCanvas("Overlay");
    RectOf(*canvas).SetLocalRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    canvas->SetScaleFactor(2.0f);
    const RectTransform& rt = RectOf(*canvas);
    EXPECT_EQ(rt.GetSizeDelta(), Vector2f(512.0f, 384.0f));
    EXPECT_EQ(rt.GetLocalScale(), Vector3f(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(rt.GetAnchoredPosition(), Vector2f(512.0f, 384.0f));
    EXPECT_EQ(rt.GetAnchorMin(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rt.GetAnchorMax(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rt.GetPivot(), Vector2f(0.5f, 0.5f));
    const Quaternionf q = rt.GetLocalRotation();
    EXPECT_TRUE(q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f);

    Matrix4x4f expected;
    expected.SetOrtho(0.0f, 1024.0f, 0.0f, 768.0f, -1000.0f, 1000.0f);
    expected *= rt.GetLocalToWorldMatrix();
    const Matrix4x4f projection = canvas->GetProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection.GetPtr()[i], expected.GetPtr()[i], 1e-6f) << i;
    // A point at the canvas's centre lands in the middle of clip space.
    const Vector3f centre = projection.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);

    // The screen grows: the next rect update follows it.
    screen.width = 2048;
    Manager().UpdateCanvasRectTransform();
    EXPECT_EQ(rt.GetSizeDelta(), Vector2f(1024.0f, 384.0f));
}

TEST_F(CanvasTest, ACameraCanvasScalesToItsPlaneAndFollowsTheCamera)
{
    Camera* camera = MakeCamera();
    camera->SetFov(60.0f);
    Transform& cameraTransform = cameratest::TransformOf(*camera);
    cameraTransform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Canvas* canvas = MakeCanvas("CameraCanvas", nullptr, Canvas::kScreenSpaceCamera, camera);
    ASSERT_EQ(canvas->GetRenderMode(), Canvas::kScreenSpaceCamera);
    canvas->SetScaleFactor(1.5f);
    const float k = 2.0f * 100.0f * std::tan(30.0f * 3.14159265f / 180.0f) / 768.0f * 1.5f;
    const Vector3f scale = RectOf(*canvas).GetLocalScale();
    EXPECT_NEAR(scale.x, k, 1e-7f);
    EXPECT_NEAR(scale.y, k, 1e-7f);
    EXPECT_NEAR(scale.z, k, 1e-7f);
    EXPECT_EQ(RectOf(*canvas).GetSizeDelta(), Vector2f(1024.0f / 1.5f, 768.0f / 1.5f));
    const Vector3f position = RectOf(*canvas).GetPosition();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.z, 103.0f, 1e-4f);

    // The camera moves: the frame's align step brings the canvas along.
    cameraTransform.SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    Manager().AlignCanvasRectTransformWithCamera();
    EXPECT_NEAR(RectOf(*canvas).GetPosition().z, 90.0f, 1e-4f);

    // An orthographic camera: two orthographic sizes across the rect's height.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    canvas->UpdateCanvasRectTransform(true);
    EXPECT_NEAR(RectOf(*canvas).GetLocalScale().x, 10.0f / 768.0f * 1.5f, 1e-7f);

    // A camera below the canvas is not moved by alignment (nor the canvas).
    cameraTransform.SetParent(&RectOf(*canvas), Transform::kKeepWorldPose);
    const Vector3f before = RectOf(*canvas).GetPosition();
    Manager().AlignCanvasRectTransformWithCamera();
    EXPECT_EQ(RectOf(*canvas).GetPosition(), before);
    cameraTransform.SetParent(nullptr, Transform::kKeepWorldPose);
}

TEST_F(CanvasTest, NeutralResultsForMissingCamerasEmptyRectsAndBadScaleFactors)
{
    // A camera-mode root without a camera is an overlay.
    Canvas* orphan = MakeCanvas("NoCamera", nullptr, Canvas::kScreenSpaceCamera);
    EXPECT_EQ(orphan->GetStoredRenderMode(), Canvas::kScreenSpaceCamera);
    EXPECT_EQ(orphan->GetRenderMode(), Canvas::kScreenSpaceOverlay);
    EXPECT_EQ(RectOf(*orphan).GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));

    // A zero-height camera rect: one unit per pixel.
    Camera* camera = MakeCamera();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 0.0f));
    Canvas* flat = MakeCanvas("Flat", nullptr, Canvas::kScreenSpaceCamera, camera);
    flat->SetScaleFactor(2.0f);
    EXPECT_EQ(RectOf(*flat).GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));

    Canvas* canvas = MakeCanvas("Overlay");
    RectTransform& rt = RectOf(*canvas);
    uitest::DimensionChanges().clear();
    canvas->SetScaleFactor(0.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    canvas->SetScaleFactor(-3.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    canvas->SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f) << "NaN is ignored";
    canvas->SetScaleFactor(3.0f);
    const int once = ChangesOf(&rt);
    canvas->SetScaleFactor(3.0f);
    EXPECT_EQ(ChangesOf(&rt), once) << "the same value again tells nobody";
    EXPECT_GE(once, 1);
    canvas->SetScaleFactor(0.0f);
    canvas->CheckConsistency();
    EXPECT_EQ(canvas->GetScaleFactor(), 0.001f);
    EXPECT_TRUE(std::isfinite(rt.GetSizeDelta().x));
}

// [SECTION] Root, nested and sorting-root rules

TEST_F(CanvasTest, NestedCanvasesTakeModeAndScaleFromTheRootAndSortingFromTheSortingRoot)
{
    Canvas* root = MakeCanvas("Root", nullptr, Canvas::kWorldSpace);
    Canvas* nested = MakeCanvas("Nested", root->GetRectTransform());
    Canvas* deeper = MakeCanvas("Deeper", nested->GetRectTransform());
    ASSERT_EQ(nested->GetParentCanvas(), root);
    ASSERT_EQ(deeper->GetParentCanvas(), nested);
    EXPECT_EQ(&deeper->GetRootCanvas(), root);
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{nested});
    const int listed = Manager().GetRenderOrder(root);
    EXPECT_LT(listed, int(Manager().GetCanvasList().size()));
    EXPECT_EQ(Manager().GetRenderOrder(nested), int(Manager().GetCanvasList().size())) << "nested: not listed";

    // Setting the mode on a nested canvas changes the root's.
    root->SetSortingOrder(4);
    nested->SetRenderMode(Canvas::kScreenSpaceOverlay);
    EXPECT_EQ(root->GetStoredRenderMode(), Canvas::kScreenSpaceOverlay);
    EXPECT_EQ(deeper->GetRenderMode(), Canvas::kScreenSpaceOverlay);
    EXPECT_EQ(root->GetSortingLayerID(), 0) << "the Default layer";
    deeper->SetScaleFactor(3.0f);
    EXPECT_EQ(root->GetScaleFactor(), 3.0f);
    EXPECT_EQ(deeper->GetScaleFactor(), 3.0f);

    // Sorting: nested canvases without override ignore the setters and read the root's.
    nested->SetSortingOrder(9);
    EXPECT_EQ(nested->GetSortingOrder(), 4);
    nested->SetSortingLayerID(5);
    EXPECT_EQ(nested->GetSortingLayerID(), 0);
    nested->SetOverrideSorting(true);
    EXPECT_LT(Manager().GetRenderOrder(nested), int(Manager().GetCanvasList().size())) << "listed on its own now";
    EXPECT_TRUE(root->GetNestedCanvases().empty());
    nested->SetSortingOrder(9);
    EXPECT_EQ(deeper->GetSortingOrder(), 9) << "the sorting root is the overriding canvas";
    EXPECT_EQ(root->GetSortingOrder(), 4);
    nested->SetOverrideSorting(false);
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{nested});
    root->SetOverrideSorting(true);
    EXPECT_FALSE(root->GetOverrideSorting()) << "a root ignores it";

    // Pixel-perfect from the nearest overriding canvas, else the root.
    root->SetPixelPerfect(true);
    EXPECT_TRUE(deeper->GetPixelPerfect());
    nested->SetOverridePixelPerfect(true);
    EXPECT_FALSE(deeper->GetPixelPerfect());
}

TEST_F(CanvasTest, SortingLayersOnOverlaysAndInvalidIDsStayNeutral)
{
    Canvas* overlay = MakeCanvas("Overlay");
    overlay->SetSortingLayerID(12345);
    EXPECT_EQ(overlay->GetSortingLayerID(), 0) << "an overlay ignores the call";
    Canvas* world = MakeCanvas("World", nullptr, Canvas::kWorldSpace);
    world->SetSortingLayerID(12345);
    EXPECT_EQ(world->GetSortingLayerID(), 0) << "an unknown ID is stored as 0";
    EXPECT_EQ(world->GetSortingLayerValue(), 0);
}

TEST_F(CanvasTest, CanvasGroupsMultiplyUntilOneIgnoresItsParents)
{
    Canvas* root = MakeCanvas("Root", nullptr, Canvas::kWorldSpace);
    RectTransform* middle = uitest::MakeRect("Middle", root->GetRectTransform());
    Canvas* nested = MakeCanvas("Nested", middle);
    AddGroup(*root->GetRectTransform(), 0.5f);
    UI::CanvasGroup* middleGroup = AddGroup(*middle, 0.4f);
    EXPECT_FLOAT_EQ(root->CalculateCanvasAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(nested->CalculateCanvasAlpha(), 0.2f);

    middleGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(nested->CalculateCanvasAlpha(), 0.5f) << "a disabled group contributes nothing";
    middleGroup->SetEnabled(true);

    // A group that ignores its parents stops the 0.5 above it.
    RectTransform* inner = uitest::MakeRect("Inner", root->GetRectTransform());
    Canvas* innerCanvas = MakeCanvas("InnerCanvas", inner);
    UI::CanvasGroup* ignoring = AddIgnoringGroup(*inner);
    ASSERT_TRUE(ignoring->GetIgnoreParentGroups());
    EXPECT_FLOAT_EQ(innerCanvas->CalculateCanvasAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(UI::CalculateNestedAlpha(inner, nullptr, 0.1f), 0.25f) << "parentAlpha is not applied either";
    middleGroup->SetAlpha(2.0f);
    EXPECT_EQ(middleGroup->GetAlpha(), 1.0f) << "clamped";
}

// [SECTION] The manager's list

TEST_F(CanvasTest, TheListKeepsOverlaysBySortingOrderAndCameraCanvasesByDistance)
{
    const size_t before = Manager().GetCanvasList().size();
    ASSERT_EQ(before, 0u) << "every test leaves the list empty";
    Canvas* five = MakeCanvas("Five");
    five->SetSortingOrder(5);
    Manager().RemoveCanvas(five);
    Manager().AddCanvas(five);
    Canvas* minusOne = nullptr;
    {
        RectTransform* rect = uitest::MakeRect("MinusOne", nullptr, false);
        minusOne = ProduceObject<Canvas>();
        rect->GetGameObject().AddComponentInternal(minusOne);
        minusOne->SetRenderMode(Canvas::kScreenSpaceOverlay);
        minusOne->SetSortingOrder(-1);
        roots.push_back(rect);
        rect->GetGameObject().Activate();
    }
    Canvas* three = nullptr;
    {
        RectTransform* rect = uitest::MakeRect("Three", nullptr, false);
        three = ProduceObject<Canvas>();
        rect->GetGameObject().AddComponentInternal(three);
        three->SetRenderMode(Canvas::kScreenSpaceOverlay);
        three->SetSortingOrder(3);
        roots.push_back(rect);
        rect->GetGameObject().Activate();
    }
    EXPECT_EQ(Manager().GetCanvasList(), (std::vector<Canvas*>{minusOne, three, five}));

    Camera* camera = MakeCamera();
    Canvas* near = MakeCanvas("Near", nullptr, Canvas::kScreenSpaceCamera, camera);
    near->SetPlaneDistance(50.0f);
    EXPECT_EQ(Manager().GetCanvasList().back(), near) << "a camera canvas goes to the end";
    Canvas* far = MakeCanvas("Far", nullptr, Canvas::kScreenSpaceCamera, camera);
    far->SetPlaneDistance(200.0f);
    Manager().SortList();
    const auto& list = Manager().GetCanvasList();
    EXPECT_LT(std::find(list.begin(), list.end(), far), std::find(list.begin(), list.end(), near));
    EXPECT_LT(std::find(list.begin(), list.end(), minusOne), std::find(list.begin(), list.end(), five));
    EXPECT_LT(std::find(list.begin(), list.end(), three), std::find(list.begin(), list.end(), five));

    // Sorting order changes on an overlay re-sort the list at once.
    five->SetSortingOrder(-5);
    EXPECT_LT(std::find(list.begin(), list.end(), five), std::find(list.begin(), list.end(), minusOne));
    EXPECT_FALSE(UI::CompareFunc(near, five)) << "different modes are not ordered";
    EXPECT_FALSE(UI::CompareFunc(five, near));
}

TEST_F(CanvasTest, DirtyRenderersAreKeptPerActiveCanvas)
{
    Canvas* active = MakeCanvas("Active");
    Canvas* inactive = MakeCanvas("Inactive");
    inactive->GetGameObject().Deactivate(kNormalDeactivate);
    auto* a = reinterpret_cast<UI::CanvasRenderer*>(uintptr_t(0x100));
    auto* b = reinterpret_cast<UI::CanvasRenderer*>(uintptr_t(0x200));

    Manager().AddDirtyRenderer(inactive, a);
    EXPECT_EQ(Manager().GetDirtyRenderers(inactive), nullptr);
    Manager().AddDirtyRenderer(nullptr, a);
    Manager().RemoveDirtyRenderer(nullptr, a);
    Manager().RemoveAllDirtyRenderers(nullptr);
    Manager().AddDirtyRenderer(active, b);
    Manager().AddDirtyRenderer(active, a);
    Manager().AddDirtyRenderer(active, a);
    ASSERT_NE(Manager().GetDirtyRenderers(active), nullptr);
    EXPECT_EQ(*Manager().GetDirtyRenderers(active), (UI::CanvasManager::DirtyList{a, b})) << "once each, in address order";
    Manager().RemoveDirtyRenderer(active, a);
    EXPECT_EQ(Manager().GetDirtyRenderers(active)->size(), 1u);
    Manager().RemoveCanvas(active);
    EXPECT_EQ(Manager().GetDirtyRenderers(active), nullptr) << "removing the canvas drops its set";
    Manager().AddCanvas(active);
}

// [SECTION] Frame slots, modes of the shared pass context and the default material

TEST_F(CanvasTest, TheManagerFillsTheSixCanvasSlotsAndTheStandaloneCameraStep)
{
    EXPECT_NE(gPlayerLoopCallbacks.UpdateCanvasRectTransform, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.WillRenderCanvases, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry, nullptr);
    EXPECT_NE(gPlayerLoopCallbacks.CanvasManagerRenderOverlays, nullptr);
    auto& standalone = GlobalCallbacks::Get().cameraStandaloneRender;
    const unsigned registered = standalone.Count();
    EXPECT_GE(registered, 1u);

    // A full list refuses the registration with the fixed message.
    auto filler = +[](Camera*) {};
    while (standalone.Count() < 64)
        standalone.Register(filler);
    {
        LogCapture log;
        UI::InitializeCanvasManager();
        bool refused = false;
        for (const auto& entry : log.Entries())
            refused |= entry.message.find("Callback registration failed. Increase kMaxCallback.") != std::string::npos;
        EXPECT_TRUE(refused);
    }
    while (standalone.Count() > registered)
        standalone.Unregister(filler);
    EXPECT_EQ(standalone.Count(), registered);
}

TEST_F(CanvasTest, OverlaysAndCameraCanvasesSetTheirZTestMode)
{
    Manager().RenderOverlays(0);
    EXPECT_EQ(ZTestMode(), 8.0f);
    Manager().EmitScreenSpaceCamerasGeometry();
    EXPECT_EQ(ZTestMode(), 4.0f);
    Manager().RenderOverlays(1);
    Manager().EmitWorldGeometry();
    EXPECT_EQ(ZTestMode(), 4.0f);
    Manager().RenderOverlays(0);
    UI::EmitDataForCamera(nullptr);
    EXPECT_EQ(ZTestMode(), 4.0f);
}

TEST_F(CanvasTest, TheDefaultMaterialUsesTheUIShaderByName)
{
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader* shader = ProduceObject<Shader>();
    mapper->GetShaders().Add(shader, "UI/Default");

    Korvo::Material* material = UI::GetDefaultUIMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_EQ(material->GetHideFlags(), 61);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    EXPECT_EQ(UI::GetDefaultUIMaterial(), material) << "made once";
    SetManagerPtrInContext(kScriptMapper, nullptr);
}

TEST_F(CanvasTest, OverlaysDrawOnTheirOwnDisplayOnly)
{
    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetGfxDevice(device);
    Canvas* first = MakeCanvas("First");
    Canvas* second = MakeCanvas("Second");
    second->SetTargetDisplay(1);
    MakeCanvas("World", nullptr, Canvas::kWorldSpace);

    device->Log().Clear();
    Manager().RenderOverlays(0);
    // Canvases without content set no matrices (content is drawn per display in CanvasContentTests).
    EXPECT_EQ(device->Log().Filter({"SetProjectionMatrix"}).Size(), 0u);
    EXPECT_EQ(device->Log().Filter({"SetViewport"}).Size(), 1u);
    EXPECT_EQ(device->Log().Calls().front().op, "SetViewport");
    EXPECT_NE(device->Log().Calls().front().args.find("1024, 768"), std::string::npos) << device->Log().Calls().front().args;

    device->Log().Clear();
    Manager().RenderOverlays(1);
    EXPECT_EQ(device->Log().Filter({"SetViewport"}).Size(), 1u) << "display 1";
    device->Log().Clear();
    Manager().RenderOverlays(2);
    EXPECT_EQ(device->Log().Filter({"SetProjectionMatrix"}).Size(), 0u);
    (void)first;
    SetGfxDevice(nullptr);
    delete device;
}

TEST_F(CanvasTest, NestedCanvasesOutliveADisabledOrDestroyedParentCanvas)
{
    Canvas* root = MakeCanvas("Root", nullptr, Canvas::kWorldSpace);
    Canvas* middle = MakeCanvas("Middle", root->GetRectTransform());
    Canvas* leaf = MakeCanvas("Leaf", middle->GetRectTransform());
    ASSERT_EQ(leaf->GetParentCanvas(), middle);

    middle->SetEnabled(false);
    EXPECT_EQ(leaf->GetParentCanvas(), root) << "the next canvas up";
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{leaf});
    middle->SetEnabled(true);
    EXPECT_EQ(leaf->GetParentCanvas(), middle);

    root->SetEnabled(false);
    middle->SetEnabled(false);
    EXPECT_EQ(leaf->GetParentCanvas(), nullptr) << "no canvas above: a root";
    EXPECT_LT(Manager().GetRenderOrder(leaf), int(Manager().GetCanvasList().size()));

    // The middle canvas goes away for good while the leaf stays: nothing points at it afterwards.
    root->SetEnabled(true);
    middle->SetEnabled(true);
    ASSERT_EQ(leaf->GetParentCanvas(), middle);
    Korvo::GameObject& go = middle->GetGameObject();
    middle->SetEnabled(false);
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (go.GetComponentPtrAtIndex(i) == middle)
            go.RemoveComponentAtIndex(i);
    DestroySingleObject(middle);
    EXPECT_EQ(leaf->GetParentCanvas(), root);
    leaf->UpdateCanvasRectTransform(true);
    EXPECT_EQ(&leaf->GetRootCanvas(), root);
}
