#pragma once
// Game objects and components.
//
// Index
// [SECTION] Component
// [SECTION] Transform hierarchy access
// [SECTION] GameObject
// [SECTION] Active game-object lists

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/ConstantString.h"

#include <string>

enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kWillDestroySingleComponentDeactivate = 1,
    kDeprecatedDeactivateToggleForLevelLoad = 2,
    kWillDestroyGameObjectDeactivate = 3,
};

// Supported-message mask bits: set when a script implements the named messages.
enum SupportedMessageMask
{
    kHasCollisionStay = 0x1,
    kHasCollisionEnterExit = 0x2,
    kWillRenderObject = 0x10,
    kHasOnAnimatorMove = 0x40,
    kHasOnAnimatorIK = 0x80,
    kHasCollision2D = 0x100,
    kHasOnTriggerStay = 0x200,
};

// Transfer instruction flag: component and hierarchy links are left out.
const int kTransferSkipHierarchyLinks = 0x4000;
// Meta flags of the component and game-object links.
const int kComponentLinkMetaFlags = 0x10041;

namespace Korvo
{
class GameObject;
class ComponentAwakeQueue;

// [SECTION] Component

class Component : public EditorExtension
{
    KORVO_DECLARE_OBJECT(Component, EditorExtension, 2)
    KORVO_DECLARE_SERIALIZE
public:
    Component(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~Component() override = default;

    void AwakeFromLoad(AwakeFromLoadMode) override {}
    void CheckConsistency() override;
    // The game object's name, or the class name when detached.
    const char* GetName() const override;
    void SetName(const char* name) override;

    virtual int CalculateSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(int mask) {}
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(DeactivateOperation operation) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    bool IsActive() const;
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    int GetGameObjectInstanceID() const;
    // Marks the owning game object (instance ID 0 when detached) for the unused-asset collector.
    template <class MarkFunction>
    void MarkGameObjectAndComponentDependencies(MarkFunction mark) const
    {
        mark(GetGameObjectInstanceID());
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kTransferSkipHierarchyLinks) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", kComponentLinkMetaFlags);
    }

    ImmediatePtr<GameObject> m_GameObject;
};

// [SECTION] Transform hierarchy access
//
// The transform component (class 4, and 224 derived from it) lives in its own module. The game
// object reaches the hierarchy through these functions, which that module installs; with none
// installed every game object is a root and transforms are never merged or added.
struct TransformHierarchyAccess
{
    // The father transform, or null.
    Component* (*getFather)(Component& transform) = nullptr;
    int (*getChildCount)(Component& transform) = nullptr;
    Component* (*getChild)(Component& transform, int index) = nullptr;
    // Merges `loser` into `survivor` (children, father, optionally the local values).
    void (*merge)(Component& loser, Component& survivor, bool copyValues) = nullptr;
    // The unchecked add of a new Transform; returns it or null.
    Component* (*addTransform)(GameObject& gameObject) = nullptr;
};

void SetTransformHierarchyAccess(const TransformHierarchyAccess& access);
const TransformHierarchyAccess& GetTransformHierarchyAccess();

inline bool IsTransformClassID(ClassIDType id)
{
    return id == 4 || id == 224;
}

// [SECTION] GameObject

struct ComponentPair
{
    ClassIDType typeID;
    ImmediatePtr<Component> component;

    static const char* GetTypeString() { return "pair"; }

    static ComponentPair FromComponent(Component* c)
    {
        ComponentPair pair;
        pair.typeID = c != nullptr ? c->GetClassID() : 0;
        pair.component = c;
        return pair;
    }
    ClassIDType GetTypeID() const { return typeID; }
    Component* GetComponentPtr() const { return component; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(typeID, "first");
        transfer.Transfer(component, "second");
    }
};

struct ActiveGameObjectNode
{
    GameObject* previous = nullptr;
    GameObject* next = nullptr;
    struct GameObjectList* list = nullptr;
};

class GameObject : public EditorExtension
{
    KORVO_DECLARE_OBJECT(GameObject, EditorExtension, 1)
    KORVO_DECLARE_SERIALIZE
public:
    typedef dynamic_array<ComponentPair> Container;

    GameObject(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GameObject() override;

    // Unlinks the game object from the active lists before it is freed.
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str() != nullptr ? m_Name.c_str() : ""; }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Components.
    void AddComponentInternal(Component* component);
    static void AddComponentInternal(GameObject& gameObject, Component& component);
    void RemoveComponentAtIndex(int index);
    int GetComponentIndex(Component* component) const;
    int GetComponentCount() const { return int(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[size_t(index)].component; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[size_t(index)].component; }
    ClassIDType GetComponentClassIDAtIndex(int index) const { return m_Component[size_t(index)].typeID; }
    const Container& GetComponentContainer() const { return m_Component; }
    Container& GetComponentContainerInternal() { return m_Component; }
    Component* QueryComponentImplementation(int classID) const;
    Component* QueryComponentExactTypeImplementation(int classID) const;
    Component* QueryComponentTransform() const;
    template <class T>
    T* QueryComponent() const { return static_cast<T*>(QueryComponentImplementation(T::GetClassIDStatic())); }
    int CountDerivedComponents(int classID) const;
    Component* FindConflictingComponentPtr(int classID) const;

    // Activation. Active in the hierarchy: the cached answer, computed when there is none.
    bool IsActive() const { return m_IsActiveCached <= 1 ? m_IsActiveCached != 0 : ComputeIsActive(); }
    // The last answer of IsActive without computing one: false when there is none to give.
    bool GetCachedIsActive(bool& active) const
    {
        active = m_IsActiveCached == 1;
        return m_IsActiveCached <= 1;
    }
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetSelfActive(bool active);
    void TransformParentHasChanged();
    void ActivateAwakeRecursively(DeactivateOperation operation);

    // Layer, tag, name.
    void SetLayer(int layer);
    int GetLayer() const { return int(m_Layer); }
    void SetTag(unsigned tag);
    unsigned GetTag() const { return m_Tag; }

    // Messages.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);
    void SetSupportedMessagesDirty();
    int GetSupportedMessagesRecalculate();
    int GetSupportedMessages() const { return int(m_SupportedMessages); }

    void WillDestroyGameObject();
    bool IsDestroying() const { return m_IsDestroying; }
    // True while activation or deactivation runs over this game object.
    bool IsActivating() const { return m_IsActivating; }
    // True while any game object's components are being activated or deactivated. Outside that, a
    // behaviour added to its managers is on an existing, active game object.
    static bool IsAnyActivationInProgress() { return s_ActivationsInProgress != 0; }
    void UpdateActiveGONode();
    bool EnsureUniqueTransform(bool keepLaterTransform, bool allowOnPersistent);
    void CopyProperties(GameObject& target);
    bool IsStaticBatchable() const { return false; }
    // Marks every component as a root for the unused-asset collector.
    template <class MarkFunction>
    void MarkGameObjectAndComponentDependencies(MarkFunction mark) const
    {
        for (const ComponentPair& pair : m_Component)
            mark(pair.component.GetInstanceID());
    }

    const ActiveGameObjectNode& GetActiveGONode() const { return m_ActiveGONode; }

    static void InitializeClass();
    static void CleanupClass();
    static void InitializeMessageIdentifiers();
    static void InitializeMessageHandlers();
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessagePtr handler,
                                       int parameter);
    static void RegisterAllMessagesHandler(int classID, MessagePtr handler, CanHandleMessagePtr canHandle);
    static MessageHandler& GetMessageHandler();
    static void CleanupMessageHandlers();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(4);
        if ((transfer.GetFlags() & kTransferSkipHierarchyLinks) == 0)
            transfer.Transfer(m_Component, "m_Component", kComponentLinkMetaFlags);
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");
        // Data of version 3 or older (only the type-tree reader knows an old version) loads persistent
        // game objects active.
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
            m_IsActive = true;
    }

    static MessageHandler* s_MessageHandler;
    static inline int s_ActivationsInProgress = 0;

private:
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, ComponentAwakeQueue& queue);
    void MarkActiveInternal();

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool ComputeIsActive() const;

    bool m_IsActive;
    mutable uint8_t m_IsActiveCached;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    ConstantString m_Name;
    ActiveGameObjectNode m_ActiveGONode;

    friend class GameObjectManager;
};

// [SECTION] Active game-object lists

struct GameObjectList
{
    GameObject* first = nullptr;
    GameObject* last = nullptr;
    size_t count = 0;
};

class GameObjectManager
{
public:
    GameObjectList m_TaggedNodes;
    GameObjectList m_ActiveNodes;

    static void Link(GameObjectList& list, GameObject& gameObject);
    static void Unlink(GameObject& gameObject);

    static GameObjectManager* s_Instance;
};

GameObjectManager& GetGameObjectManager();

void RegisterClass_Component();
void RegisterClass_GameObject();
}
