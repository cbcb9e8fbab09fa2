#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ScriptExecutionOrder.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{
ScriptExecutionOrderQuery s_ExecutionOrderQuery = nullptr;
}

void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query)
{
    s_ExecutionOrderQuery = query;
}

int GetScriptExecutionOrderOf(Object& object)
{
    if (s_ExecutionOrderQuery == nullptr || !object.IsDerivedFrom(kScriptBehaviourClassID))
        return 0;
    return s_ExecutionOrderQuery(object);
}

namespace Korvo
{
KORVO_IMPLEMENT_CLASS(Component, false)
KORVO_IMPLEMENT_CLASS_INIT(GameObject, false, &GameObject::InitializeClass, nullptr, &GameObject::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Component)
KORVO_IMPLEMENT_SERIALIZE(GameObject)

namespace
{
TransformHierarchyAccess s_TransformAccess;

Component* FatherOf(Component& transform)
{
    return s_TransformAccess.getFather ? s_TransformAccess.getFather(transform) : nullptr;
}

}

// Collects components to awaken and awakens them in the fixed order by class: managers, other
// objects, canvases, rect transforms, rigid bodies, 2D colliders, other components, animators, and
// scripts last. Within a group the order of collection holds, except for the scripts, which awaken
// by execution order and then highest instance ID first. Queues are reused (an activation inside
// an awakening takes another), so activating after the first few allocates nothing.
class ComponentAwakeQueue
{
public:
    static std::unique_ptr<ComponentAwakeQueue> Take()
    {
        std::vector<std::unique_ptr<ComponentAwakeQueue>>& pool = Pool();
        if (pool.empty())
            return std::make_unique<ComponentAwakeQueue>();
        std::unique_ptr<ComponentAwakeQueue> queue = std::move(pool.back());
        pool.pop_back();
        return queue;
    }
    static void Return(std::unique_ptr<ComponentAwakeQueue> queue)
    {
        for (std::vector<int>& ids : queue->m_Queues)
            ids.clear();
        Pool().push_back(std::move(queue));
    }

    void Add(Object& object) { m_Queues[size_t(GroupOf(object.GetClassID()))].push_back(object.GetInstanceID()); }

    void AwakeFromLoad(AwakeFromLoadMode mode)
    {
        SortScripts(m_Queues[kScriptQueue]);
        for (const std::vector<int>& queue : m_Queues)
            for (int id : queue)
                if (Object* object = Object::IDToPointer(id)) // still alive
                    object->AwakeFromLoad(mode);
    }

private:
    static int GroupOf(ClassIDType id)
    {
        if (Object::IsDerivedFromClassID(id, 9))
            return 0;
        if (!Object::IsDerivedFromClassID(id, Component::GetClassIDStatic()) && id != GameObject::GetClassIDStatic())
            return 2;
        if (id == 223)
            return 3;
        if (id == 224)
            return 4;
        if (id == 54 || id == 50)
            return 5;
        if (Object::IsDerivedFromClassID(id, 53))
            return 6;
        if (id == 95)
            return 8;
        if (id == 114)
            return kScriptQueue;
        return 7;
    }

    static std::vector<std::unique_ptr<ComponentAwakeQueue>>& Pool()
    {
        static thread_local std::vector<std::unique_ptr<ComponentAwakeQueue>> s_Pool;
        return s_Pool;
    }

    void SortScripts(std::vector<int>& ids)
    {
        if (ids.size() < 2)
            return;
        std::vector<std::pair<int, int>>& keyed = m_Keyed; // (execution order, instance ID)
        keyed.clear();
        for (int id : ids)
        {
            Object* object = Object::IDToPointer(id);
            keyed.emplace_back(object != nullptr ? GetScriptExecutionOrderOf(*object) : 0, id);
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return ScriptAwakensBefore(a.first, a.second, b.first, b.second);
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            ids[i] = keyed[i].second;
    }

    static const int kScriptQueue = 9;

    std::array<std::vector<int>, 10> m_Queues;
    std::vector<std::pair<int, int>> m_Keyed;
};

namespace
{
void SendToAll(GameObject& go, const MessageIdentifier& message)
{
    MessageData empty;
    go.SendMessageAny(message, empty);
}
}

void SetTransformHierarchyAccess(const TransformHierarchyAccess& access)
{
    s_TransformAccess = access;
}

const TransformHierarchyAccess& GetTransformHierarchyAccess()
{
    return s_TransformAccess;
}

// [SECTION] Component

void Component::CheckConsistency()
{
    GameObject* go = m_GameObject;
    if (go == nullptr || go->GetComponentIndex(this) != -1)
        return;
    ErrorStringObjectID(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
                        go->GetInstanceID());
    go->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
}

int Component::GetGameObjectInstanceID() const
{
    return m_GameObject.GetInstanceID();
}

// [SECTION] GameObject: life cycle

GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(false),
      m_IsActiveCached(0xFF), m_IsDestroying(false), m_IsActivating(false), m_SupportedMessages(0)
{
}

GameObject::~GameObject() = default;

void GameObject::MainThreadCleanup()
{
    // Deactivation unlinks a game object; one deleted while listed must not stay in the list.
    GameObjectManager::Unlink(*this);
    Super::MainThreadCleanup();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetSupportedMessagesDirty();
    UpdateActiveGONode();
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Object::SetHideFlags(flags);
    for (const ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
}

void GameObject::InitializeClass()
{
    if (GameObjectManager::s_Instance == nullptr)
        GameObjectManager::s_Instance = new GameObjectManager();
}

void GameObject::CleanupClass()
{
    delete GameObjectManager::s_Instance;
    GameObjectManager::s_Instance = nullptr;
    CleanupMessageHandlers();
}

// [SECTION] GameObject: components

void GameObject::AddComponentInternal(Component* component)
{
    AddComponentInternal(*this, *component);
    component->SetHideFlags(GetHideFlags());
    component->AwakeFromLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    SetSupportedMessagesDirty();
}

void GameObject::AddComponentInternal(GameObject& gameObject, Component& component)
{
    gameObject.m_Component.push_back(ComponentPair::FromComponent(&component));
    component.m_GameObject = &gameObject;
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    Component* removed = m_Component[size_t(index)].component;
    m_Component.erase(m_Component.begin() + index);
    if (removed != nullptr)
    {
        removed->m_GameObject = nullptr;
        MessageData data = MessageData::FromObject(removed, Component::GetClassIDStatic());
        SendMessageAny(kDidRemoveComponent, data);
    }
    SetSupportedMessagesDirty();
}

int GameObject::GetComponentIndex(Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == component)
            return int(i);
    return -1;
}

Component* GameObject::QueryComponentImplementation(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFromClassID(pair.typeID, classID))
            return pair.component;
    return nullptr;
}

Component* GameObject::QueryComponentExactTypeImplementation(int classID) const
{
    for (const ComponentPair& pair : m_Component)
        if (pair.typeID == classID)
            return pair.component;
    return nullptr;
}

Component* GameObject::QueryComponentTransform() const
{
    for (const ComponentPair& pair : m_Component)
        if (IsTransformClassID(pair.typeID))
            return pair.component;
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& pair : m_Component)
        count += Object::IsDerivedFromClassID(pair.typeID, classID) ? 1 : 0;
    return count;
}

Component* GameObject::FindConflictingComponentPtr(int classID) const
{
    const ClassIDSet& conflicts = FindConflictingComponents(classID);
    if (conflicts.empty())
        return nullptr;
    for (const ComponentPair& pair : m_Component)
        for (ClassIDType conflict : conflicts)
            if (Object::IsDerivedFromClassID(pair.typeID, conflict))
                return pair.component;
    return nullptr;
}

// [SECTION] GameObject: activation

bool GameObject::ComputeIsActive() const
{
    bool result = m_IsActive && !IsPersistent();
    m_IsActiveCached = result ? 1 : 0;
    if (Component* transform = QueryComponentTransform())
    {
        Component* father = FatherOf(*transform);
        if (father != nullptr && father->GetGameObjectPtr() != nullptr)
        {
            if (!result)
                return false;
            result = father->GetGameObject().IsActive();
            m_IsActiveCached = result ? 1 : 0;
            return result;
        }
    }
    return result;
}

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    std::unique_ptr<ComponentAwakeQueue> queue = ComponentAwakeQueue::Take();
    ActivateAwakeRecursivelyInternal(operation, *queue);
    queue->AwakeFromLoad(kActivateAwakeFromLoad);
    ComponentAwakeQueue::Return(std::move(queue));
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, ComponentAwakeQueue& queue)
{
    if (m_IsActivating)
    {
        ErrorStringObjectID("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    m_IsActivating = true;
    ++s_ActivationsInProgress;

    const uint8_t old = m_IsActiveCached;
    m_IsActiveCached = 0xFF;
    const bool active = IsActive();
    const bool changed = old == 0xFF || (old != 0) != active;

    if (Component* transform = QueryComponentTransform())
    {
        const int children = s_TransformAccess.getChildCount ? s_TransformAccess.getChildCount(*transform) : 0;
        for (int i = 0; i < children; ++i)
        {
            Component* child = s_TransformAccess.getChild(*transform, i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObject().ActivateAwakeRecursivelyInternal(operation, queue);
        }
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                component->m_GameObject = this;
                queue.Add(*component);
            }
            else
                component->Deactivate(operation);
        }
        if (active)
            UpdateActiveGONode();
        else
            GameObjectManager::Unlink(*this);
    }
    --s_ActivationsInProgress;
    m_IsActivating = false;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (!IsActive())
    {
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    ActivateAwakeRecursively(operation);
}

void GameObject::SetSelfActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::TransformParentHasChanged()
{
    if (m_IsActiveCached != 0xFF)
        ActivateAwakeRecursively(kNormalDeactivate);
}

// [SECTION] GameObject: layer, tag, messages

void GameObject::SetLayer(int layer)
{
    if (unsigned(layer) > 31u)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = uint32_t(layer);
    SendToAll(*this, kLayerChanged);
}

void GameObject::SetTag(unsigned tag)
{
    m_Tag = uint16_t(tag);
    UpdateActiveGONode();
    SendToAll(*this, kLayerChanged);
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int self = GetInstanceID();
    // The count is re-read after each delivery: a handler may change the list, or end this game
    // object, which ends the delivery.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ClassIDType classID = m_Component[i].typeID;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        const uint32_t removed = Object::GetRemovedFromTableCount();
        handler.HandleMessage(m_Component[i].component.GetPtr(), classID, message.messageID, data);
        if (!Object::IsStillInTable(this, self, removed))
            return;
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (const ComponentPair& pair : m_Component)
        if (handler.WillHandleMessage(pair.component.GetPtr(), pair.typeID, message.messageID))
            return true;
    return false;
}

int GameObject::GetSupportedMessagesRecalculate()
{
    int mask = 0;
    for (const ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            mask |= pair.component->CalculateSupportedMessages();
    return mask;
}

void GameObject::SetSupportedMessagesDirty()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    m_SupportedMessages = uint32_t(GetSupportedMessagesRecalculate());
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->SupportedMessagesDidChange(int(m_SupportedMessages));
}

void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    const int self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
        {
            component->WillDestroyComponent();
            // Game code in the call may have ended this game object.
            if (Object::IDToPointer(self) != this)
                return;
        }
}

void GameObject::UpdateActiveGONode()
{
    GameObjectManager::Unlink(*this);
    if (!IsActive() || GameObjectManager::s_Instance == nullptr)
        return;
    GameObjectManager& manager = *GameObjectManager::s_Instance;
    GameObjectManager::Link(m_Tag != 0 ? manager.m_TaggedNodes : manager.m_ActiveNodes, *this);
}

void GameObject::CopyProperties(GameObject& target)
{
    target.m_Layer = m_Layer;
    target.m_Tag = m_Tag;
    target.m_IsActive = m_IsActive;
    target.m_Name = m_Name;
    target.m_IsActiveCached = 0xFF;
}

// [SECTION] GameObject: transforms and consistency

bool GameObject::EnsureUniqueTransform(bool keepLaterTransform, bool allowOnPersistent)
{
    int found = 0;
    int kept = -1;
    bool mergedDifferentClasses = false;
    for (int i = 0; i < GetComponentCount();)
    {
        Component* t = m_Component[size_t(i)].component;
        if (t == nullptr || !IsTransformClassID(t->GetClassID()))
        {
            ++i;
            continue;
        }
        ++found;
        if (kept < 0)
        {
            kept = i++;
            continue;
        }
        if (!allowOnPersistent && IsPersistent())
            return false;

        Component* keptTransform = m_Component[size_t(kept)].component;
        Component* survivor = keptTransform;
        Component* loser = t;
        bool copyValues = false;
        if (t->GetClassID() == keptTransform->GetClassID() || mergedDifferentClasses)
            copyValues = false;
        else if (keptTransform->GetClassID() == 224 && !keepLaterTransform)
            copyValues = mergedDifferentClasses = true;
        else
        {
            survivor = t;
            loser = keptTransform;
            copyValues = mergedDifferentClasses = true;
        }
        if (s_TransformAccess.merge)
            s_TransformAccess.merge(*loser, *survivor, copyValues);
        if (loser == t)
            RemoveComponentAtIndex(i);
        else
        {
            RemoveComponentAtIndex(kept);
            kept = i - 1;
        }
        DestroySingleObject(loser);
    }

    if (kept < 0)
    {
        ErrorStringObjectID("Transform component could not be found on game object. Adding one!", GetInstanceID());
        if (s_TransformAccess.addTransform != nullptr)
            if (Component* added = s_TransformAccess.addTransform(*this))
                kept = GetComponentIndex(added);
    }
    if (kept > 0)
    {
        const ComponentPair pair = m_Component[size_t(kept)];
        m_Component.erase(m_Component.begin() + kept);
        m_Component.insert(m_Component.begin(), pair);
    }
    return found == 1;
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int instanceID = GetInstanceID();

    // 1. The same component listed twice.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int id = m_Component[i].component.GetInstanceID();
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].component.GetInstanceID() != id)
            {
                ++j;
                continue;
            }
            Component* c = m_Component[j].component;
            ErrorStringObjectID(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                       GetClassName(), GetName(),
                                       c != nullptr ? c->GetClassName() : Object::ClassIDToString(m_Component[j].typeID)),
                                instanceID);
            m_Component.erase(m_Component.begin() + j);
        }
    }

    // 2. Components that cannot be loaded.
    for (size_t i = 0; i < m_Component.size();)
    {
        const int id = m_Component[i].component.GetInstanceID();
        if (IsObjectAvailable(id))
        {
            ++i;
            continue;
        }
        if (m_Component[i].typeID == 17)
            DestroyWithoutLoadingButDontDestroyFromFile(id);
        else
            ErrorStringObjectID(Format("Component %s could not be loaded when loading game object. Cleaning up!",
                                       Object::ClassIDToString(m_Component[i].typeID)),
                                instanceID);
        m_Component.erase(m_Component.begin() + i);
    }

    // 3. The stored class IDs follow the components.
    for (ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            pair.typeID = pair.component->GetClassID();

    // 4. Back-references. An entry whose component belongs to another game object is dropped
    // without touching that component's own link.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* c = m_Component[i].component;
        if (c != nullptr && c->m_GameObject == this)
        {
            ++i;
            continue;
        }
        if (c != nullptr && c->m_GameObject == nullptr)
        {
            c->m_GameObject = this;
            ErrorStringObjectID(Format("Component (%s) has a broken GameObject reference. Fixing!", c->GetClassName()),
                                instanceID);
            ++i;
            continue;
        }
        ErrorStringObjectID(Format("Failed to load component (%s)! Removing it!",
                                   c != nullptr ? c->GetClassName() : Object::ClassIDToString(m_Component[i].typeID)),
                            instanceID);
        if (c != nullptr)
            c->SetHideFlags(61);
        m_Component.erase(m_Component.begin() + i);
    }

    // 5. Exactly one transform, first.
    int transforms = 0;
    for (const ComponentPair& pair : m_Component)
        transforms += pair.component != nullptr && IsTransformClassID(pair.component->GetClassID()) ? 1 : 0;
    if (!EnsureUniqueTransform(false, false) && transforms > 1)
    {
        if (IsPersistent())
            ErrorStringObjectID("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                                instanceID);
        else
            ErrorStringObjectID("GameObject has multiple Transform components! Merged into single one.", instanceID);
    }
}

// [SECTION] Active game-object lists

GameObjectManager* GameObjectManager::s_Instance = nullptr;

void GameObjectManager::Link(GameObjectList& list, GameObject& go)
{
    ActiveGameObjectNode& node = go.m_ActiveGONode;
    node.list = &list;
    node.previous = list.last;
    node.next = nullptr;
    if (list.last != nullptr)
        list.last->m_ActiveGONode.next = &go;
    else
        list.first = &go;
    list.last = &go;
    ++list.count;
}

void GameObjectManager::Unlink(GameObject& go)
{
    ActiveGameObjectNode& node = go.m_ActiveGONode;
    GameObjectList* list = node.list;
    if (list == nullptr)
        return;
    if (node.previous != nullptr)
        node.previous->m_ActiveGONode.next = node.next;
    else
        list->first = node.next;
    if (node.next != nullptr)
        node.next->m_ActiveGONode.previous = node.previous;
    else
        list->last = node.previous;
    --list->count;
    node = ActiveGameObjectNode();
}

GameObjectManager& GetGameObjectManager()
{
    if (GameObjectManager::s_Instance == nullptr)
        GameObject::InitializeClass();
    return *GameObjectManager::s_Instance;
}
}
