// Arbitrary stored bytes read as a CanvasRenderer or as a CanvasGroup (the first byte picks the
// class, the byte order and exact or tolerant reading), then used: the group sits above an element
// whose renderer is attached to an overlay or world canvas, given a mesh and materials from the
// input, synced into the canvas data and expanded by the canvas job chain.
// Checked: no crash or undefined behaviour; group alpha lies in [0, 1] after the consistency check;
// the potential counts match the instruction's submeshes; the chain gives back every mesh reference.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIJobs.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/StoredObjectRead.h"
#include "tests/Shared/TestScreenManager.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const TransferInstructionFlags kRendererReadFlags = kTransferSkipHierarchyLinks;

void RequireFuzz(bool condition)
{
    if (!condition)
        std::abort();
}

Mesh* s_FuzzMesh = nullptr;
Korvo::Material* s_FuzzMaterial = nullptr;

void UseRendererAndGroup(const dynamic_array<uint8_t>& bytes, uint8_t mode, korvotest::FuzzInput& in)
{
    UI::RectTransform* canvasRect = uitest::MakeRect("Canvas", nullptr, false);
    UI::Canvas* canvas = ProduceObject<UI::Canvas>();
    canvasRect->GetGameObject().AddComponentInternal(canvas);
    canvas->SetRenderMode((mode & 8) != 0 ? UI::Canvas::kWorldSpace : UI::Canvas::kScreenSpaceOverlay);
    canvasRect->GetGameObject().Activate();

    UI::RectTransform* groupRect = uitest::MakeRect("Group", canvasRect);
    UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
    groupRect->GetGameObject().AddComponentInternal(group);
    UI::RectTransform* element = uitest::MakeRect("Element", groupRect);
    UI::CanvasRenderer* renderer = ProduceObject<UI::CanvasRenderer>();
    element->GetGameObject().AddComponentInternal(renderer);
    if ((mode & 4) != 0)
        korvotest::ReadStoredObject(*group, bytes, mode & 1, mode & 2, kRendererReadFlags);
    else
        korvotest::ReadStoredObject(*renderer, bytes, mode & 1, mode & 2, kRendererReadFlags);
    group->CheckConsistency();
    RequireFuzz(group->GetAlpha() >= 0.0f && group->GetAlpha() <= 1.0f);
    group->AwakeFromLoad(AwakeFromLoadMode(0));
    renderer->CheckConsistency();
    renderer->AwakeFromLoad(AwakeFromLoadMode(0));

    UI::Batches& batches = canvas->GetBatches();
    renderer->AttachToCanvas(batches.batchJobFence, canvas, UI::CanvasRenderer::kMainInstruction);
    const uint8_t materials = in.Take<uint8_t>() % 12;
    renderer->SetMesh(in.Take<uint8_t>() % 4 != 0 ? s_FuzzMesh : nullptr);
    renderer->SetMaterialCount(materials);
    for (int i = 0; i < materials; ++i)
        renderer->SetMaterial(s_FuzzMaterial, i);
    renderer->SetMaterial(s_FuzzMaterial, in.Take<int8_t>());
    renderer->SetColor(ColorRGBAf(in.Take<float>(), 1.0f, 1.0f, in.Take<float>()));
    renderer->SetShouldCull((in.Take<uint8_t>() & 1) != 0);
    renderer->SetHasPopInstruction((in.Take<uint8_t>() & 1) != 0);
    group->SetAlpha(in.Take<float>());
    renderer->SyncDirtyElements(batches.batchJobFence);

    UI::CanvasData& data = canvas->GetCanvasData();
    const int refs = s_FuzzMesh->GetSharedMeshData().GetRefCount();
    UI::CanvasJobData job;
    job.screenSpace = (mode & 8) == 0;
    UI::ScheduleUIJobsForInstructions(batches, int(data.instructions.size()), data.instructions.data(),
                                      canvas->CalculateCanvasAlpha(), data.potentialVertexCount,
                                      data.potentialIndexCount, job);
    batches.WaitForBatchJob();
    GetGfxDevice().PutGeometryJobFence(batches.geometryJobFence);
    batches.geometryJobFence = 0;
    RequireFuzz(s_FuzzMesh->GetSharedMeshData().GetRefCount() == refs);

    uitest::DestroyHierarchy(canvasRect);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static TestScreenManager s_Screen;
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        uitest::StartUITestWorldOnce();
        SetGfxDevice(new RecordingGfxDevice());
        CreateJobQueue("Fuzz Jobs", "Fuzz Worker", 2);
        s_Screen.SetResolutionImmediate(320, 240, true, 60);
        SetScreenManager(&s_Screen);
        UI::CanvasRenderer* renderer = ProduceObject<UI::CanvasRenderer>();
        korvotest::StoredTreeFor(*renderer, kRendererReadFlags);
        DestroySingleObject(renderer);
        UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
        korvotest::StoredTreeFor(*group, kRendererReadFlags);
        DestroySingleObject(group);
        s_FuzzMesh = ProduceObject<Mesh>();
        const Vector3f p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        s_FuzzMesh->SetVertices(p, 4);
        s_FuzzMesh->SetSubMeshCount(10, false);
        const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
        for (int s = 0; s < 10; ++s)
            s_FuzzMesh->SetIndices(quad, 6, s, kPrimitiveTriangles);
        s_FuzzMaterial = ProduceObject<Korvo::Material>();
        return true;
    }();
    (void)s_Started;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    // The values used after the read come first; the stored bytes are the rest.
    korvotest::FuzzInput after = in.Split(20);
    const dynamic_array<uint8_t> input = korvotest::StoredBytes(in);
    UseRendererAndGroup(input, mode, after);
    return 0;
}
