#pragma once
// The world of the scene and unloading tests: the object model with transforms, materials and
// bundles, a few small asset and component classes whose references the collector walks, a
// per-scene manager class, and helpers that build scenes and assets in memory.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <vector>

namespace unloadtest
{
// An asset with references.
class GcAsset : public NamedObject
{
    KORVO_DECLARE_OBJECT(GcAsset, NamedObject, 320)
    KORVO_DECLARE_SERIALIZE
public:
    GcAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<PPtr<Object>> m_Refs;
    // Set: walking this asset's references creates an object.
    static bool s_CreateWhileWalked;
};

// A texture-classed asset (class 28): marked, never walked, though it stores a reference.
class GcTexture : public NamedObject
{
    KORVO_DECLARE_OBJECT(GcTexture, NamedObject, 28)
    KORVO_DECLARE_SERIALIZE
public:
    GcTexture(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Ref, "m_Ref");
    }
    PPtr<Object> m_Ref;
};

// A scene component with one reference.
class GcComponent : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(GcComponent, Korvo::Component, 325)
    KORVO_DECLARE_SERIALIZE
public:
    GcComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Target, "m_Target");
    }
    PPtr<Object> m_Target;
};

// A script-hosting component (class 114) with nothing serialized but its game object.
class GcBehaviour : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(GcBehaviour, Korvo::Component, 114)
    KORVO_DECLARE_SERIALIZE
public:
    GcBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// A per-scene manager of slot 24.
class RenderSettings : public LevelGameManager
{
    KORVO_DECLARE_OBJECT(RenderSettings, LevelGameManager, 104)
public:
    RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};

template <class TransferFunction>
void GcAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Refs, "m_Refs");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        if (s_CreateWhileWalked)
            ProduceObject<GcAsset>();
}

// Registers and initialises the classes once per process.
void InitializeUnloadTestWorld();

// A game object with a transform (and the components given), not persistent unless asked.
Korvo::GameObject* MakeGameObject(const char* name, bool persistent = false);
Transform& TransformOf(Korvo::GameObject& go);
GcComponent* AddGcComponent(Korvo::GameObject& go, Object* target);
GcAsset* MakeAsset(const char* name, bool persistent, std::vector<Object*> refs = {});
// Destroys every object still registered.
void DestroyAllObjects();
bool IsAlive(int instanceID);
}
