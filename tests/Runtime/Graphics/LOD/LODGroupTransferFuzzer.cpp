// Mutated LODGroup bytes through the streamed reader in both byte orders and through the tolerant
// reader with the current type tree, then registration on an active game object beside a second
// group, selection for two cameras over several frames, transform changes and the fade of every
// renderer: no crash, no record past 8 LODs and no fade that is not a number.

#include "tests/Runtime/Graphics/LOD/LODWorld.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const TransferInstructionFlags kFlags = kTransferSkipHierarchyLinks;
const int kRendererCount = 4;

VirtualClock s_FuzzClock;
MeshRenderer* s_Renderers[kRendererCount] = {};
int s_CameraKeys[2] = {};

void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "LODGroupTransferFuzzer: %s\n", what);
        std::abort();
    }
}

Korvo::GameObject* MakeActiveObject(const char* name)
{
    return CreateGameObject(name, "Transform", nullptr);
}

template <class T>
T* AddTo(Korvo::GameObject& go)
{
    std::string error;
    return static_cast<T*>(AddComponent(go, T::GetClassIDStatic(), nullptr, &error));
}

void StartUp()
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        lodtest::StartWorld();
        SetGfxDevice(new RecordingGfxDevice());
        static_cast<RecordingGfxDevice&>(GetGfxDevice()).SetLogging(false);
        SetClock(&s_FuzzClock);
        InitializeLODGroupManager();
        for (int i = 0; i < kRendererCount; ++i)
            s_Renderers[i] = AddTo<MeshRenderer>(*MakeActiveObject("R"));
        Renderer::UpdateAllRenderersInternal(true);
        return true;
    }();
    (void)s_Started;
}

const TypeTree& GroupTree()
{
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        LODGroup* shape = ProduceObject<LODGroup>();
        ProxyTransfer proxy(*tree, kFlags, shape, int(sizeof(LODGroup)));
        shape->VirtualRedirectTransfer(proxy);
        DestroySingleObject(shape);
        return tree;
    }();
    return *s_Tree;
}

void Read(LODGroup& group, const dynamic_array<uint8_t>& bytes, int reader)
{
    MemoryCacheReader cacher(bytes);
    if (reader == 0)
    {
        StreamedBinaryRead<false> streamed(kFlags);
        streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
        group.VirtualRedirectTransfer(streamed);
    }
    else if (reader == 1)
    {
        StreamedBinaryRead<true> streamed(kFlags);
        streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
        group.VirtualRedirectTransfer(streamed);
    }
    else
    {
        SafeBinaryRead safe;
        safe.Init(GroupTree().Root(), 0, bytes.size(), kFlags | (reader == 3 ? kSwapByteOrderTransfer : 0))
            .InitRead(cacher, 0, bytes.size());
        group.VirtualRedirectTransfer(safe);
    }
}

// Stored references name objects of another run: odd IDs name one of the live renderers, even ones
// stay as they are (dead or of another class).
void MapReferences(LODGroup& group)
{
    std::vector<LODGroup::LOD> lods = group.GetLODs();
    for (LODGroup::LOD& lod : lods)
        for (LODGroup::LODRenderer& entry : lod.renderers)
        {
            const int id = entry.renderer.GetInstanceID();
            if ((id & 1) != 0)
                entry.renderer = PPtr<Renderer>(s_Renderers[unsigned(id) / 2u % kRendererCount]);
        }
    group.SetLODs(lods);
}

void CheckFrames(LODGroupManager& manager)
{
    CullingParameters views[2];
    views[0].lodPosition = Vector3f(0, 0, 3);
    views[1].isOrthographic = true;
    views[1].orthoSize = 0.75f;
    for (int frame = 0; frame < 4; ++frame)
    {
        s_FuzzClock.Advance(0.125);
        for (int c = 0; c < 2; ++c)
        {
            LODDataArray a = manager.CalculateLODDataArray(views[c], reinterpret_cast<const Camera*>(&s_CameraKeys[c]), 0.125f);
            Require(a.count == manager.GetSelectionDataCount(), "array count");
            for (int i = 0; i < a.count; ++i)
                Require(!std::isnan(a.fades[i]), "group fade is not a number");
            for (MeshRenderer* r : s_Renderers)
            {
                if (!r->IsInScene())
                    continue;
                const SceneNode& node = Korvo::GetRendererScene().GetNode(r->GetSceneHandle());
                Require(node.lodGroupIndex < a.count, "node names a missing slot");
                const float fade = LODGroupManager::CalculateLODFade(node.lodGroupIndex, node.lodIndexMask, a.masks, a.fades);
                Require(!std::isnan(fade), "renderer fade is not a number");
            }
        }
        views[0].lodPosition.z *= 2.0f;
    }
    for (int slot = 1; slot < manager.GetSelectionDataCount(); ++slot)
        Require(manager.GetSelectionData(slot).lodCount <= kMaximumLODLevels, "record past 8 LODs");
    manager.GarbageCollectCameraLODData();
}
} // namespace

// The first byte picks the reader (bits 0-1: 0 native, 1 swapped, 2 tolerant, 3 tolerant swapped)
// and whether the load's consistency check runs (bit 2).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartUp();
    if (size < 1)
        return 0;
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);

    LODGroup* loaded = ProduceObject<LODGroup>();
    Read(*loaded, bytes, data[0] & 3);
    if (data[0] & 4)
        loaded->CheckConsistency();
    MapReferences(*loaded);

    // A group that claims the first renderer first, then the loaded one on an active object.
    Korvo::GameObject* firstObject = MakeActiveObject("First");
    LODGroup* first = AddTo<LODGroup>(*firstObject);
    first->SetLODs({lodtest::MakeLOD(0.5f, 0.25f, {s_Renderers[0]})});
    first->SetFadeMode(1);
    first->AwakeFromLoad(kDefaultAwakeFromLoad);

    Korvo::GameObject* go = MakeActiveObject("Loaded");
    LODGroup* group = AddTo<LODGroup>(*go);
    group->SetLocalReferencePoint(loaded->GetLocalReferencePoint());
    group->SetSize(loaded->GetSize());
    group->SetFadeMode(loaded->GetFadeMode());
    group->SetAnimateCrossFading(loaded->GetAnimateCrossFading());
    group->SetEnabled(loaded->GetEnabled());
    group->SetLODs(loaded->GetLODs());
    DestroySingleObject(loaded);
    group->AwakeFromLoad(kDefaultAwakeFromLoad);
    Renderer::UpdateAllRenderersInternal(true);

    LODGroupManager& manager = GetLODGroupManager();
    CheckFrames(manager);
    Transform* transform = static_cast<Transform*>(go->QueryComponentTransform());
    transform->SetLocalPosition(Vector3f(1, 2, 3));
    transform->SetLocalScale(Vector3f(2, -3, 0.5f));
    CheckFrames(manager);

    DestroyObjectHighLevel(firstObject, true); // the loaded group moves into the first one's slot
    CheckFrames(manager);
    DestroyObjectHighLevel(go, true);
    Require(manager.GetSelectionDataCount() == 1, "records left behind");
    for (MeshRenderer* r : s_Renderers)
        Require(r->GetLODGroup() == nullptr, "renderer still claimed");
    return 0;
}
