// The collection over scenes built in memory: what the roots keep, what nothing reaches, the
// never-walked classes, hide flag 32, bundles, prefabs, the script mode, the console lines and the
// queued operation.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace unloadtest;

namespace
{
class CollectorTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeUnloadTestWorld(); }
    void TearDown() override
    {
        GcAsset::s_CreateWhileWalked = false;
        DestroyAllObjects();
    }
    ConsoleCapture m_Console;
};

Korvo::Material* MakeMaterial(bool persistent, Object* texture)
{
    Korvo::Material* material = ProduceObject<Korvo::Material>();
    material->SetIsPersistent(persistent);
    if (texture != nullptr)
        material->GetSavedProperties().m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Texture.SetInstanceID(
                texture->GetInstanceID());
    return material;
}

GcTexture* MakeTexture(bool persistent)
{
    GcTexture* texture = ProduceObject<GcTexture>();
    texture->SetIsPersistent(persistent);
    return texture;
}
}

TEST_F(CollectorTest, ReachabilityTable)
{
    // Each row: what is built, what the collection must keep and destroy.
    // A file texture referenced only by an unreferenced material: both go.
    GcTexture* lostTexture = MakeTexture(true);
    Korvo::Material* lostMaterial = MakeMaterial(true, lostTexture);
    // The same pair reached from a scene component: both stay.
    GcTexture* usedTexture = MakeTexture(true);
    Korvo::Material* usedMaterial = MakeMaterial(true, usedTexture);
    Korvo::GameObject* sceneObject = MakeGameObject("scene");
    GcComponent* component = AddGcComponent(*sceneObject, usedMaterial);
    // Hide flag 32 keeps an unreferenced asset and what it references.
    GcAsset* keptLeaf = MakeAsset("keptLeaf", true);
    GcAsset* flagged = MakeAsset("flagged", true, {keptLeaf});
    flagged->SetHideFlags(32);
    // A chain with a cycle and a dangling reference, reached from the scene: marked once, no fault.
    GcAsset* cycleA = MakeAsset("cycleA", true);
    GcAsset* cycleB = MakeAsset("cycleB", true, {cycleA});
    cycleA->m_Refs.push_back(PPtr<Object>(cycleB));
    PPtr<Object> dangling;
    dangling.SetInstanceID(987654);
    cycleA->m_Refs.push_back(dangling);
    Korvo::GameObject* holder = MakeGameObject("holder");
    AddGcComponent(*holder, cycleA);
    // A run-time asset nobody references goes too.
    GcAsset* runtimeAsset = MakeAsset("runtime", false);

    const int lostTextureID = lostTexture->GetInstanceID(), lostMaterialID = lostMaterial->GetInstanceID();
    const int runtimeID = runtimeAsset->GetInstanceID();
    GarbageCollectSharedAssets(false);

    struct Row
    {
        const char* what;
        int id;
        bool alive;
    } rows[] = {
        {"unreferenced file texture", lostTextureID, false},
        {"unreferenced material", lostMaterialID, false},
        {"run-time asset", runtimeID, false},
        {"referenced texture", usedTexture->GetInstanceID(), true},
        {"referenced material", usedMaterial->GetInstanceID(), true},
        {"scene component", component->GetInstanceID(), true},
        {"scene game object", sceneObject->GetInstanceID(), true},
        {"hide flag 32", flagged->GetInstanceID(), true},
        {"referenced by hide flag 32", keptLeaf->GetInstanceID(), true},
        {"cycle A", cycleA->GetInstanceID(), true},
        {"cycle B", cycleB->GetInstanceID(), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.alive, IsAlive(row.id)) << row.what;
    EXPECT_EQ(3, GetLastGarbageCollectorStats().unloadedCount);
}

TEST_F(CollectorTest, NeverTraversedClassesAreMarkedButNotWalked)
{
    for (int id : {27, 28, 43, 78, 84, 89, 115, 117, 142, 147, 149, 150, 158, 171})
        EXPECT_TRUE(IsGarbageCollectorLeafClass(id)) << id;
    for (int id : {1, 4, 21, 23, 114, 29, 320})
        EXPECT_FALSE(IsGarbageCollectorLeafClass(id)) << id;

    // The texture is kept through the scene, but its own reference is never followed.
    GcAsset* behindTexture = MakeAsset("behind", true);
    GcTexture* texture = MakeTexture(true);
    texture->m_Ref = behindTexture;
    Korvo::GameObject* go = MakeGameObject("user");
    AddGcComponent(*go, texture);
    const int behindID = behindTexture->GetInstanceID();
    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(IsAlive(texture->GetInstanceID()));
    EXPECT_FALSE(IsAlive(behindID));
}

TEST_F(CollectorTest, BundlesStayTheirUnreferencedAssetsGo)
{
    AssetBundle* bundle = ProduceObject<AssetBundle>();
    bundle->SetIsPersistent(true);
    GcAsset* asset = MakeAsset("inBundle", true);
    AssetBundle::AssetInfo info;
    info.asset = asset;
    bundle->m_Container.emplace("inbundle", info);
    bundle->m_MainAsset = info;
    const int assetID = asset->GetInstanceID();
    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(IsAlive(bundle->GetInstanceID()));
    EXPECT_FALSE(IsAlive(assetID)) << "a bundle's table of contents keeps nothing";
}

TEST_F(CollectorTest, PrefabsGoUnlessReferenced)
{
    Korvo::GameObject* lostPrefab = MakeGameObject("lostPrefab", true);
    GcAsset* prefabAsset = MakeAsset("prefabAsset", true);
    GcComponent* lostComponent = AddGcComponent(*lostPrefab, prefabAsset);
    const int ids[] = {lostPrefab->GetInstanceID(), TransformOf(*lostPrefab).GetInstanceID(),
                       lostComponent->GetInstanceID(), prefabAsset->GetInstanceID()};

    Korvo::GameObject* keptPrefab = MakeGameObject("keptPrefab", true);
    Korvo::GameObject* keptChild = MakeGameObject("keptChild", true);
    TransformOf(*keptChild).SetParent(&TransformOf(*keptPrefab), Transform::kNoParentingMessages);
    GcComponent* childComponent = AddGcComponent(*keptChild, nullptr);
    Korvo::GameObject* spawner = MakeGameObject("spawner");
    AddGcComponent(*spawner, keptPrefab);

    GarbageCollectSharedAssets(false);
    for (int id : ids)
        EXPECT_FALSE(IsAlive(id)) << id;
    EXPECT_TRUE(IsAlive(keptPrefab->GetInstanceID()));
    EXPECT_TRUE(IsAlive(TransformOf(*keptPrefab).GetInstanceID()));
    EXPECT_TRUE(IsAlive(keptChild->GetInstanceID())) << "through the transform's children";
    EXPECT_TRUE(IsAlive(childComponent->GetInstanceID()));
}

namespace
{
int s_ExtraRoot = 0;
void MarkExtraRoot(GarbageCollectorThreadState& state)
{
    MarkInstanceIDAsRoot(s_ExtraRoot, state);
}
}

TEST_F(CollectorTest, ExtraRootsAndGlobalManagersAreRoots)
{
    GcAsset* extra = MakeAsset("extra", true);
    GcAsset* behindExtra = MakeAsset("behindExtra", true);
    extra->m_Refs.push_back(PPtr<Object>(behindExtra));
    s_ExtraRoot = extra->GetInstanceID();
    ASSERT_TRUE(GlobalCallbacks::Get().extraGarbageCollectionRoots.Register(&MarkExtraRoot));
    GarbageCollectSharedAssets(false);
    GlobalCallbacks::Get().extraGarbageCollectionRoots.Unregister(&MarkExtraRoot);
    EXPECT_TRUE(IsAlive(extra->GetInstanceID()));
    EXPECT_TRUE(IsAlive(behindExtra->GetInstanceID()));
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(IsAlive(s_ExtraRoot));
}

TEST_F(CollectorTest, ObjectsMadeWhileMarkingAreReported)
{
    Korvo::GameObject* go = MakeGameObject("user");
    AddGcComponent(*go, MakeAsset("walked", true));
    GcAsset::s_CreateWhileWalked = true;
    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(m_Console.Contains(
        "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."));
}

TEST_F(CollectorTest, ConsoleLinesGiveTheCountsAndPhases)
{
    MakeAsset("a", true);
    MakeAsset("b", false);
    MakeGameObject("scene");
    const int before = int(Object::GetLoadedObjectCount());
    m_Console.Clear();
    GarbageCollectSharedAssets(false);
    const std::string expected =
        "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(before - 2) + ".\n";
    EXPECT_TRUE(m_Console.Contains(expected)) << m_Console.Text();
    const std::string text = m_Console.Text();
    const size_t total = text.find("Total: ");
    ASSERT_NE(std::string::npos, total);
    EXPECT_NE(std::string::npos, text.find(" ms (FindLiveObjects: ", total));
    EXPECT_NE(std::string::npos, text.find(" ms CreateObjectMapping: ", total));
    EXPECT_NE(std::string::npos, text.find(" ms MarkObjects: ", total));
    EXPECT_NE(std::string::npos, text.find(" ms  DeleteObjects: ", total)) << "two spaces";
    EXPECT_EQ(std::string(" ms)\n\n"), text.substr(text.size() - 6));
}

TEST_F(CollectorTest, LongChainsNeedNoDeepStack)
{
    Korvo::GameObject* go = MakeGameObject("head");
    GcAsset* first = MakeAsset("chain", true);
    AddGcComponent(*go, first);
    GcAsset* last = first;
    for (int i = 0; i < 200000; ++i)
    {
        GcAsset* next = MakeAsset("link", true);
        last->m_Refs.push_back(PPtr<Object>(next));
        last = next;
    }
    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(IsAlive(last->GetInstanceID()));
    EXPECT_EQ(0, GetLastGarbageCollectorStats().unloadedCount);
}

// [SECTION] The queued operation

namespace
{
// Queued after an unloading: records, when the loading thread performs it, what the unloading
// had reached by then.
class ProbeOperation : public PreloadManagerOperation
{
public:
    explicit ProbeOperation(UnloadUnusedAssetsOperation* unloading) : m_Unloading(unloading) {}
    void Perform() override
    {
        unloadingProgress = m_Unloading->GetProgress();
        collectedBefore = GetLastGarbageCollectorStats().unloadedCount == 1;
        performed = true;
    }
    std::atomic<bool> performed{false};
    float unloadingProgress = -1.0f;
    bool collectedBefore = false;

private:
    UnloadUnusedAssetsOperation* m_Unloading;
};
}

TEST_F(CollectorTest, QueuedUnloadingHoldsTheLoadingThread)
{
    MakeAsset("lost", true);
    UnloadUnusedAssetsOperation* operation = CreateUnloadUnusedAssetsOperation(false);
    ProbeOperation* probe = new ProbeOperation(operation);
    GetPreloadManager().AddToQueue(probe);
    EXPECT_FALSE(operation->GetAllowParallelExecution());
    EXPECT_EQ(0.0f, operation->GetProgress());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_TRUE(probe->performed);
    EXPECT_TRUE(probe->collectedBefore) << "the loading thread performs nothing else until the collection has run";
    EXPECT_EQ(1.0f, probe->unloadingProgress);
    EXPECT_EQ(1, GetLastGarbageCollectorStats().unloadedCount);
    operation->Release();
    probe->Release();
    StopPreloadManager();
}
