// Arbitrary stored bytes read as a RectTransform or as a Canvas (the first byte picks the class,
// the byte order and exact or tolerant reading), then used: the rect transform lays out under a
// parent whose size the input picks, and lays out a child; the canvas joins the manager, fits
// itself to a screen whose size the input picks and goes through the frame's canvas steps.
// Checked: no crash or undefined behaviour; the cached rectangle is the computed one; a canvas's
// render mode is one of the three, its scale factor at least 0.001 after the consistency check,
// and it leaves the manager's list when its object is destroyed.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/RectTransform.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/StoredObjectRead.h"
#include "tests/Shared/TestScreenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Read in place on the game object: the links to the game object and the hierarchy are not read.
const TransferInstructionFlags kReadFlags = kTransferSkipHierarchyLinks;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Equal, or both not numbers.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void UseRectTransform(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    UI::RectTransform* parent = uitest::MakeRect("Parent");
    parent->SetSizeDelta(Vector2f(in.Take<float>(), in.Take<float>()));
    UI::RectTransform* rect = uitest::MakeRect("Read", parent);
    korvotest::ReadStoredObject(*rect, bytes, mode & 1, mode & 2, kReadFlags);
    rect->CheckConsistency();
    rect->AwakeFromLoad(AwakeFromLoadMode(0));
    UI::RectTransform* child = uitest::MakeRect("Child", rect);
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));

    const Rectf cached = rect->GetRect();
    const Rectf computed = rect->CalculateRectInParentSpace();
    Require(Same(cached.width, computed.width) && Same(cached.height, computed.height));
    (void)child->GetRect();
    parent->SetSizeDelta(Vector2f(in.Take<float>(), in.Take<float>()));
    rect->SetLocalPosition(rect->GetLocalPosition() + Vector3f(1.0f, 0.0f, 0.0f));
    (void)child->GetRect();
    uitest::DestroyHierarchy(parent);
}

void UseCanvas(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    static TestScreenManager s_Screen;
    s_Screen.SetResolutionImmediate(in.Take<uint8_t>() * 8, in.Take<uint8_t>() * 8, true, 60);
    SetScreenManager(&s_Screen);

    const bool nested = (mode & 8) != 0;
    UI::RectTransform* parent = uitest::MakeRect("Parent");
    UI::RectTransform* rect = uitest::MakeRect("Canvas", nested ? parent : nullptr, false);
    UI::Canvas* canvas = ProduceObject<UI::Canvas>();
    rect->GetGameObject().AddComponentInternal(canvas);
    korvotest::ReadStoredObject(*canvas, bytes, mode & 1, mode & 2, kReadFlags);
    canvas->CheckConsistency();
    Require(canvas->GetScaleFactor() >= 0.001f);
    rect->GetGameObject().Activate();
    canvas->AwakeFromLoad(AwakeFromLoadMode(1));
    const int renderMode = canvas->GetRenderMode();
    Require(renderMode >= UI::Canvas::kScreenSpaceOverlay && renderMode <= UI::Canvas::kWorldSpace);
    canvas->SetScaleFactor(in.Take<float>());
    Require(canvas->GetScaleFactor() >= 0.0001f);
    (void)canvas->GetProjectionMatrix();
    (void)canvas->GetSortingBucketNormalizedSize();
    UI::CanvasManager& manager = UI::GetCanvasManager();
    manager.SortList();
    manager.UpdateCanvasRectTransform();
    manager.AlignCanvasRectTransformWithCamera();
    manager.WillRenderCanvases();
    manager.EmitWorldGeometry();
    manager.EmitScreenSpaceCamerasGeometry();
    manager.RenderOverlays(canvas->GetTargetDisplay());
    (void)rect->GetRect();

    uitest::DestroyHierarchy(parent);
    if (!nested)
        uitest::DestroyHierarchy(rect);
    const auto& list = manager.GetCanvasList();
    Require(std::find(list.begin(), list.end(), canvas) == list.end());
    SetScreenManager(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        uitest::StartUITestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
        UI::RectTransform* rect = uitest::MakeRect("Shape", nullptr, false);
        korvotest::StoredTreeFor(*rect, kReadFlags);
        UI::Canvas* canvas = ProduceObject<UI::Canvas>();
        korvotest::StoredTreeFor(*canvas, kReadFlags);
        DestroySingleObject(canvas);
        uitest::DestroyHierarchy(rect);
        return true;
    }();
    (void)s_Started;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    // The values used after the read come first; the stored bytes are the rest.
    korvotest::FuzzInput after = in.Split(16);
    const dynamic_array<uint8_t> input = korvotest::StoredBytes(in);
    if ((mode & 4) == 0)
        UseRectTransform(input, mode, after);
    else
        UseCanvas(input, mode, after);
    return 0;
}
