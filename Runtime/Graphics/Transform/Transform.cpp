// Index
// [SECTION] Registration and life cycle
// [SECTION] Hierarchy
// [SECTION] Notification
// [SECTION] Consistency
// [SECTION] Transform type and matrices
// [SECTION] World reads
// [SECTION] Writes
// [SECTION] Paths

#include "Runtime/Graphics/Transform/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstring>

KORVO_IMPLEMENT_CLASS_INIT(Transform, false, &Transform::InitializeClass, nullptr, &Transform::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Transform)

namespace
{
TransformSceneHooks s_SceneHooks;
const float kScaleTypeTolerance = 0.0001f;

Transform* AsTransform(Korvo::Component& c)
{
    return static_cast<Transform*>(&c);
}

void SendToGameObject(Transform& t, const MessageIdentifier& message)
{
    if (Korvo::GameObject* go = t.GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(message, data);
    }
}

bool IsActivating(const Transform* t)
{
    return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObjectPtr()->IsActivating();
}

Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < Vector3f::epsilon ? Quaternionf::identity() : q / length;
}

float InverseSafe(float s)
{
    return Abs(s) <= Vector3f::epsilon ? 0.0f : 1.0f / s;
}

// [SECTION] Registration and life cycle: the game object's view of the hierarchy

Korvo::Component* AccessGetFather(Korvo::Component& t)
{
    return AsTransform(t)->GetParent();
}
int AccessGetChildCount(Korvo::Component& t)
{
    return AsTransform(t)->GetChildrenCount();
}
Korvo::Component* AccessGetChild(Korvo::Component& t, int index)
{
    return &AsTransform(t)->GetChild(index);
}
// Merges `loser` into `survivor`, two transforms of one game object: a fatherless survivor leaves
// its scene's roots and takes the loser's place among the father's children; the loser's children
// move to the end of the survivor's.
void AccessMerge(Korvo::Component& loserC, Korvo::Component& survivorC, bool copyValues)
{
    Transform& loser = *AsTransform(loserC);
    Transform& survivor = *AsTransform(survivorC);
    if (Transform* father = loser.GetParent())
    {
        loser.SetFatherInternal(nullptr);
        Transform::TransformComList& siblings = father->GetChildrenInternal();
        // A survivor with a father of its own (or already listed here, or the father itself) keeps
        // its place; the loser only leaves.
        if (survivor.GetParent() != nullptr || father == &survivor || father->Find(&survivor) != siblings.end())
            father->ClearChild(&loser);
        else
        {
            if (survivor.GetSceneRootNode().IsInList() && s_SceneHooks.removeRootFromScene != nullptr)
                s_SceneHooks.removeRootFromScene(survivor);
            Transform::TransformComList::iterator place = father->Find(&loser);
            if (place != siblings.end())
                *place = &survivor;
            else
                siblings.push_back(&survivor);
            survivor.SetFatherInternal(father);
        }
    }
    Transform::TransformComList& children = loser.GetChildrenInternal();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        if (child == nullptr || child == &survivor)
            continue;
        // A child the survivor already lists is not listed twice, but no longer names the loser.
        child->SetFatherInternal(&survivor);
        if (survivor.Find(child) == survivor.GetChildrenInternal().end())
            survivor.GetChildrenInternal().push_back(child);
    }
    children.clear();
    if (copyValues)
    {
        survivor.CopyTRSNoNotification(loser);
        survivor.RecalculateTransformType();
    }
    // The father may have changed: the world matrix is stale either way.
    survivor.SetCacheDirty();
}
Korvo::Component* AccessAddTransform(Korvo::GameObject& go)
{
    Transform* t = ProduceObject<Transform>(0, go.GetMemoryLabel());
    if (t == nullptr)
        return nullptr;
    go.AddComponentInternal(t);
    return t;
}
}

void SetTransformSceneHooks(const TransformSceneHooks& hooks)
{
    s_SceneHooks = hooks;
}

void Transform::InitializeClass()
{
    Korvo::TransformHierarchyAccess access;
    access.getFather = &AccessGetFather;
    access.getChildCount = &AccessGetChildCount;
    access.getChild = &AccessGetChild;
    access.merge = &AccessMerge;
    access.addTransform = &AccessAddTransform;
    Korvo::SetTransformHierarchyAccess(access);
}

void Transform::CleanupClass()
{
    Korvo::SetTransformHierarchyAccess(Korvo::TransformHierarchyAccess());
}

Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(Quaternionf::identity()), m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(1.0f, 1.0f, 1.0f), m_SendsTransformChanged(false), m_CachedWorldType(0), m_CachedWorldValid(false),
      m_HasChanged(true), m_PendingChanges(kChangedTRS), m_LocalScaleType(0), m_Children(label), m_Father(nullptr),
      m_SceneRootNode(this), m_Scene(nullptr)
{
}

Transform::~Transform() = default;

void Transform::MainThreadCleanup()
{
    LeaveSceneIfRoot();
    Super::MainThreadCleanup();
}

void Transform::LeaveSceneIfRoot()
{
    if (m_SceneRootNode.IsInList() && s_SceneHooks.removeRootFromScene != nullptr)
        s_SceneHooks.removeRootFromScene(*this);
}

void Transform::JoinSceneIfRoot(KorvoScene* scene)
{
    if (scene != nullptr && m_Father == nullptr && !IsPersistent() && s_SceneHooks.addRootToScene != nullptr)
        s_SceneHooks.addRootToScene(*scene, *this);
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateTransformType();
    m_CachedWorldValid = false;
    m_HasChanged = true;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kChangedTRS);
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Whatever the mode, the scale was read without its type: a transform loaded from a file or
    // copied into would otherwise draw and compose its matrices unscaled.
    SetCacheDirty();
    RecalculateTransformType();
    if (mode == kDefaultAwakeFromLoad)
        SendTransformChanged(kChangedInternal | kChangedTRS);
    if (m_SceneRootNode.IsInList())
        return;
    KorvoScene* scene = s_SceneHooks.lastScene != nullptr ? s_SceneHooks.lastScene() : nullptr;
    if (scene == nullptr && s_SceneHooks.activeScene != nullptr)
        scene = s_SceneHooks.activeScene();
    JoinSceneIfRoot(scene);
}

int Transform::CalculateSupportedMessages()
{
    Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->WillHandleMessage(kTransformChanged) ? 8 : 0;
}

void Transform::SupportedMessagesDidChange(int mask)
{
    m_SendsTransformChanged = (mask & 8) != 0;
}

// [SECTION] Hierarchy

Transform::TransformComList::iterator Transform::Find(const Transform* child)
{
    for (TransformComList::iterator it = m_Children.begin(); it != m_Children.end(); ++it)
        if (it->GetPtr() == child)
            return it;
    return m_Children.end();
}

void Transform::ClearChild(Transform* child)
{
    TransformComList::iterator it = Find(child);
    if (it != m_Children.end())
        m_Children.erase(it);
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

int Transform::GetOrder() const
{
    if (m_Father == nullptr)
        return 0;
    const TransformComList& siblings = m_Father->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].GetPtr() == this)
            return int(i);
    return int(siblings.size());
}

bool Transform::SetParent(Transform* parent, SetParentOption options)
{
    if (parent == m_Father)
        return true;
    Korvo::GameObject* go = GetGameObjectPtr();
    if ((go != nullptr && go->IsDestroying()) ||
        (parent != nullptr && parent->GetGameObjectPtr() != nullptr && parent->GetGameObjectPtr()->IsDestroying()))
        return false;
    Transform* oldFather = m_Father;
    if (IsActivating(oldFather) || IsActivating(parent))
    {
        ErrorStringObjectID("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                            GetInstanceID());
        return false;
    }
    for (const Transform* t = parent; t != nullptr; t = t->m_Father)
        if (t == this)
            return false;

    const bool messages = (options & kNoParentingMessages) == 0;
    const bool keepWorld = (options & kKeepWorldPose) != 0;
    if (messages)
        SendBeforeParentingChanged();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    Vector3f layoutPosition;
    Rectf layoutRect;
    bool keepLayout = false;
    if (keepWorld)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
        keepLayout = messages && GetWorldSpace(layoutPosition, layoutRect);
    }

    if (oldFather != nullptr)
        oldFather->ClearChild(this);
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    m_Father = parent;

    if (messages)
    {
        if (keepWorld)
        {
            SetPositionAndRotationSafeWithoutNotification(worldPosition, worldRotation);
            SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
            if (keepLayout)
                SetWorldSpace(layoutPosition, layoutRect);
            SendTransformChanged(kChangedParent);
        }
        else
            SendTransformChanged(kChangedTRS | kChangedParent);
        if (oldFather != nullptr)
            SendToGameObject(*oldFather, kTransformChildrenChanged);
        if (parent != nullptr)
            SendToGameObject(*parent, kTransformChildrenChanged);
    }

    if (oldFather == nullptr)
        LeaveSceneIfRoot();
    if (m_Father == nullptr)
        JoinSceneIfRoot(s_SceneHooks.activeScene != nullptr ? s_SceneHooks.activeScene() : nullptr);
    SetCacheDirty();
    return true;
}

void Transform::RemoveFromParent(bool sendMessages)
{
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    const bool notify = sendMessages && GetGameObjectPtr() != nullptr;
    // Game code told of the change may destroy the father, which lets this go first.
    const int fatherID = father->GetInstanceID();
    if (notify)
    {
        SendBeforeParentingChanged();
        if (m_Father != father || Object::IDToPointer(fatherID) != father)
            return;
    }
    TransformComList& siblings = father->m_Children;
    if (!siblings.empty() && siblings.back().GetPtr() == this)
        siblings.pop_back();
    else
        father->ClearChild(this);
    if (notify)
    {
        SendTransformChanged(kChangedParent);
        if (Object::IDToPointer(fatherID) == father)
            SendToGameObject(*father, kTransformChildrenChanged);
    }
}

void Transform::SetSiblingIndexInternal(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformComList& siblings = m_Father->m_Children;
    const size_t count = siblings.size();
    if (size_t(unsigned(index)) < count && siblings[size_t(unsigned(index))].GetPtr() == this)
        return;
    TransformComList::iterator it = m_Father->Find(this);
    if (it == siblings.end() || count == 0)
        return;
    size_t target = size_t(unsigned(index));
    if (target > count - 1)
        target = count - 1;
    siblings.erase(it);
    siblings.insert(siblings.begin() + target, ImmediatePtr<Transform>(this));
    if (notify)
        SendTransformChanged(kChangedSiblingOrder);
}

bool IsChildOrSameTransform(const Transform& t, const Transform& ancestor)
{
    for (const Transform* p = &t; p != nullptr; p = p->GetParent())
        if (p == &ancestor)
            return true;
    return false;
}

int GetTransformDepth(const Transform& t)
{
    int depth = 0;
    for (const Transform* p = t.GetParent(); p != nullptr; p = p->GetParent())
        ++depth;
    return depth;
}

// [SECTION] Notification

void Transform::SendTransformChanged(int mask)
{
    const int pending = m_PendingChanges;
    m_PendingChanges = 0;
    m_CachedWorldValid = false;
    m_HasChanged = true;

    const int combined = mask | pending;
    const int own = pending != 0 ? combined & ~kChangedByAncestor : combined;
    SendTransformChangedMessages(own);

    const int childMask = combined | kChangedPosition | kChangedByAncestor;
    // The count is read again after each child: a listener may change the hierarchy.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendTransformChanged(childMask);
}

void Transform::SendTransformChangedMessages(int mask)
{
    if (!m_SendsTransformChanged && (mask & kChangedParent) == 0)
        return;
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    if (m_SendsTransformChanged)
    {
        MessageData data = MessageData::Int(mask);
        go->SendMessageAny(kTransformChanged, data);
    }
    if ((mask & (kChangedParent | kChangedSiblingOrder)) != 0)
    {
        go->TransformParentHasChanged();
        SendToGameObject(*this, kTransformParentChanged);
    }
}

void Transform::SetCacheDirty()
{
    m_CachedWorldValid = false;
    m_HasChanged = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SetCacheDirty();
}

void Transform::SendTransformChangedToModifiedTransforms()
{
    if (m_PendingChanges != 0)
    {
        SendTransformChanged(m_PendingChanges);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendTransformChangedToModifiedTransforms();
}

void Transform::SendBeforeParentingChanged()
{
    SendToGameObject(*this, kBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendBeforeParentingChanged();
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const int self = GetInstanceID();
    if (Korvo::GameObject* go = GetGameObjectPtr())
        go->SendMessageAny(message, data);
    // A receiver may destroy this transform (with an ancestor) or change its children: they are
    // taken as they are now and each is found again by instance ID before its turn.
    if (Object::IDToPointer(self) != this || m_Children.empty())
        return;
    dynamic_array<int> children(kMemTempAlloc);
    children.reserve(m_Children.size());
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            children.push_back(child->GetInstanceID());
    for (int id : children)
        if (Object* child = Object::IDToPointer(id); child != nullptr && child->IsDerivedFrom(GetClassIDStatic()))
            static_cast<Transform*>(child)->BroadcastMessageAny(message, data);
}

// [SECTION] Consistency

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    float* values[3] = {&m_LocalRotation.x, &m_LocalPosition.x, &m_LocalScale.x};
    const int counts[3] = {4, 3, 3};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < counts[v]; ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &values[v][i], sizeof(bits));
            if ((bits & 0x7F800000u) == 0x7F800000u)
                values[v][i] = 0.0f;
        }
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    if (m_Father != nullptr && m_Father->Find(this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObjectID("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringObjectID("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removed = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j].GetPtr() == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            ErrorStringObjectID("CheckConsistency: Transform child is linked multiple times to parent; removed "
                                "extraneous links from parent",
                                child->GetInstanceID());
        ++i;
    }
}

// [SECTION] Transform type and matrices

void Transform::RecalculateTransformType()
{
    const Vector3f& s = m_LocalScale;
    if (Abs(s.x - s.y) > kScaleTypeTolerance || Abs(s.y - s.z) > kScaleTypeTolerance)
    {
        m_LocalScaleType = kTransformNonUniformScale;
        if (s.x * s.y * s.z < 0.0f)
            m_LocalScaleType |= kTransformOddNegativeScale;
    }
    else if (Abs(s.x - 1.0f) <= kScaleTypeTolerance)
        m_LocalScaleType = kTransformNoScale;
    else if (s.x >= 0.0f)
        m_LocalScaleType = kTransformUniformScale;
    else
        m_LocalScaleType = kTransformNonUniformScale | kTransformOddNegativeScale;
}

TransformType UpdateTransformType(TransformType type, const Transform& t)
{
    if ((type & kTransformOddNegativeScale) != 0)
    {
        type &= ~kTransformOddNegativeScale;
        int odd = 0;
        for (const Transform* p = &t; p != nullptr; p = p->GetParent())
        {
            type |= p->GetLocalScaleType() & ~kTransformOddNegativeScale;
            odd ^= p->GetLocalScaleType() & kTransformOddNegativeScale;
        }
        type |= odd;
    }
    if ((type & kTransformNonUniformScale) != 0)
        type &= ~kTransformUniformScale;
    return type;
}

TransformType Transform::CalculateLocalTransformMatrix(Matrix4x4f& out) const
{
    if (m_LocalScaleType != 0)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
    return m_LocalScaleType;
}

TransformType Transform::CalculateTransformMatrix(Matrix4x4f& out) const
{
    if (m_CachedWorldValid)
    {
        out = m_CachedWorldMatrix;
        return m_CachedWorldType;
    }

    // The invalid part of the chain, this transform first; a valid ancestor (or one computed
    // iteratively beyond the stack) is the base the chain is built on.
    const int kStackSize = 32;
    const Transform* chain[kStackSize];
    int count = 0;
    chain[count++] = this;
    const Transform* base = nullptr;
    TransformType accumulated = 0;
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
    {
        if (p->m_CachedWorldValid)
        {
            base = p;
            break;
        }
        if (count == kStackSize - 1)
        {
            Matrix4x4f ignored;
            accumulated = p->CalculateTransformMatrixIterative(ignored);
            base = p;
            break;
        }
        chain[count++] = p;
    }

    for (int i = count - 1; i >= 0; --i)
    {
        const Transform& entry = *chain[i];
        Matrix4x4f local;
        const TransformType localType = entry.CalculateLocalTransformMatrix(local);
        if (base == nullptr)
            entry.m_CachedWorldMatrix = local;
        else
        {
            MultiplyMatrices3x4(base->m_CachedWorldMatrix, local, entry.m_CachedWorldMatrix);
            accumulated |= base->m_CachedWorldType;
        }
        accumulated |= localType;
        entry.m_CachedWorldType = uint8_t(UpdateTransformType(accumulated, entry));
        entry.m_CachedWorldValid = true;
        base = &entry;
    }
    out = m_CachedWorldMatrix;
    return m_CachedWorldType;
}

TransformType Transform::CalculateTransformMatrixIterative(Matrix4x4f& out) const
{
    if (m_CachedWorldValid)
    {
        out = m_CachedWorldMatrix;
        return m_CachedWorldType;
    }
    TransformType type = CalculateLocalTransformMatrix(out);
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
    {
        Matrix4x4f product;
        if (p->m_CachedWorldValid)
        {
            MultiplyMatrices3x4(p->m_CachedWorldMatrix, out, product);
            out = product;
            type |= p->m_CachedWorldType;
            break;
        }
        Matrix4x4f local;
        type |= p->CalculateLocalTransformMatrix(local);
        MultiplyMatrices3x4(local, out, product);
        out = product;
    }
    m_CachedWorldMatrix = out;
    m_CachedWorldType = uint8_t(UpdateTransformType(type, *this));
    m_CachedWorldValid = true;
    return type;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    CalculateTransformMatrix(m);
    return m;
}

TransformType Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& out) const
{
    Matrix4x4f world;
    const TransformType type = CalculateTransformMatrix(world);
    if ((type & (kTransformUniformScale | kTransformNonUniformScale)) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        Matrix4x4f inverse;
        inverse.SetTRInverse(position, rotation);
        MultiplyMatrices3x4(inverse, world, out);
        out.Get(0, 3) = out.Get(1, 3) = out.Get(2, 3) = 0.0f;
    }
    else
        out.SetIdentity();
    return type;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleType != 0)
    {
        Matrix4x4f scale;
        scale.SetScale(Vector3f(InverseSafe(m_LocalScale.x), InverseSafe(m_LocalScale.y), InverseSafe(m_LocalScale.z)));
        Matrix4x4f product;
        MultiplyMatrices3x4(scale, m, product);
        m = product;
    }
    if (m_Father != nullptr)
    {
        const Matrix4x4f fatherInverse = m_Father->GetWorldToLocalMatrix();
        Matrix4x4f product;
        MultiplyMatrices3x4(m, fatherInverse, product);
        m = product;
    }
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

// [SECTION] World reads

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
        position = p->m_LocalPosition + RotateVectorByQuat(p->m_LocalRotation, Scale(p->m_LocalScale, position));
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
        rotation = p->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
    {
        position = p->m_LocalPosition + RotateVectorByQuat(p->m_LocalRotation, Scale(p->m_LocalScale, position));
        rotation = p->m_LocalRotation * rotation;
    }
}

TransformType Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    TransformType type = m_LocalScaleType;
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
    {
        position = p->m_LocalPosition + RotateVectorByQuat(p->m_LocalRotation, Scale(p->m_LocalScale, position));
        rotation = p->m_LocalRotation * rotation;
        const int odd = (type ^ p->m_LocalScaleType) & kTransformOddNegativeScale;
        type = ((type | p->m_LocalScaleType) & ~kTransformOddNegativeScale) | odd;
    }
    if ((type & kTransformNonUniformScale) != 0)
        type &= ~kTransformUniformScale;
    return type;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Vector3f Transform::InverseTransformPointLocal(const Vector3f& point) const
{
    Vector3f p = RotateVectorByQuat(Conjugate(m_LocalRotation), point - m_LocalPosition);
    if (m_LocalScaleType != 0)
        p = Vector3f(p.x * InverseSafe(m_LocalScale.x), p.y * InverseSafe(m_LocalScale.y), p.z * InverseSafe(m_LocalScale.z));
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Vector3f p = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    return InverseTransformPointLocal(p);
}

Vector3f Transform::TransformDirection(const Vector3f& d) const
{
    return RotateVectorByQuat(GetRotation(), d);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& d) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), d);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local;
    QuaternionToMatrix(m_LocalRotation, local);
    local.Scale(m_LocalScale);
    if (m_Father == nullptr)
        return local;
    Matrix3x3f world = m_Father->GetWorldRotationAndScale();
    world *= local;
    return world;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(GetRotation()), inverseRotation);
    inverseRotation *= GetWorldRotationAndScale();
    return inverseRotation;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f m = GetWorldScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

// [SECTION] Writes

void Transform::SetLocalPosition(const Vector3f& p)
{
    if (p == m_LocalPosition)
        return;
    m_LocalPosition = p;
    SendTransformChanged(kChangedPosition);
}

void Transform::SetLocalRotation(const Quaternionf& q)
{
    if (q == m_LocalRotation)
        return;
    m_LocalRotation = q;
    SendTransformChanged(kChangedRotation);
}

void Transform::SetLocalScale(const Vector3f& s)
{
    if (s == m_LocalScale)
        return;
    m_LocalScale = s;
    RecalculateTransformType();
    SendTransformChanged(kChangedTRS);
}

void Transform::SetLocalTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    const Quaternionf rotation = NormalizeSafe(q);
    if (rotation == m_LocalRotation && p == m_LocalPosition && s == m_LocalScale)
        return;
    m_LocalRotation = rotation;
    m_LocalPosition = p;
    int mask = kChangedPosition | kChangedRotation;
    if (s != m_LocalScale)
    {
        m_LocalScale = s;
        mask = kChangedTRS;
    }
    RecalculateTransformType();
    SendTransformChanged(mask);
}

void Transform::SetPosition(const Vector3f& p)
{
    SetLocalPosition(m_Father != nullptr ? m_Father->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternionf& q)
{
    SetLocalRotation(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * q : q);
}

void Transform::SetLocalRotationSafe(const Quaternionf& q)
{
    SetLocalRotation(NormalizeSafe(q));
}

void Transform::SetRotationSafe(const Quaternionf& q)
{
    SetLocalRotation(NormalizeSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * q : q));
}

void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& p, const Quaternionf& q)
{
    if (m_Father != nullptr)
    {
        m_LocalPosition = m_Father->InverseTransformPoint(p);
        m_LocalRotation = NormalizeSafe(Conjugate(m_Father->GetRotation()) * q);
    }
    else
    {
        m_LocalPosition = p;
        m_LocalRotation = NormalizeSafe(q);
    }
}

void Transform::SetPositionAndRotationSafe(const Vector3f& p, const Quaternionf& q)
{
    SetPositionAndRotationSafeWithoutNotification(p, q);
    SendTransformChanged(kChangedPosition | kChangedRotation);
}

void Transform::RotateAroundSafe(const Vector3f& axis, float angle)
{
    Vector3f a = InverseTransformDirection(axis);
    if (SqrMagnitude(a) <= Vector3f::epsilon)
        return;
    a = Normalize(a);
    const float s = std::sin(angle * 0.5f);
    const Quaternionf r(a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f));
    m_LocalRotation = NormalizeSafe(m_LocalRotation * r);
    SendTransformChanged(kChangedRotation);
}

void Transform::SetPositionWithoutNotification(const Vector3f& p)
{
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(p) : p;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& q)
{
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * q : q;
}

void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& m)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    inverse *= m;
    m_LocalScale = Vector3f(inverse.Get(0, 0), inverse.Get(1, 1), inverse.Get(2, 2));
    RecalculateTransformType();
}

void Transform::CopyTRSNoNotification(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    m_LocalScaleType = source.m_LocalScaleType;
}

void Transform::SetLocalPositionOnCompareWithoutNotification(const Vector3f& p)
{
    if (SqrMagnitude(p - m_LocalPosition) > Vector3f::epsilon * Vector3f::epsilon)
    {
        m_LocalPosition = p;
        m_PendingChanges |= kChangedPosition;
    }
}

void Transform::SetLocalRotationOnCompareWithoutNotification(const Quaternionf& q)
{
    const float epsilon2 = Vector3f::epsilon * Vector3f::epsilon;
    if (SqrMagnitude(q - m_LocalRotation) > epsilon2 && SqrMagnitude(q + m_LocalRotation) > epsilon2)
    {
        m_LocalRotation = q;
        m_PendingChanges |= kChangedRotation;
    }
}

void Transform::SetLocalScaleOnCompareWithoutNotification(const Vector3f& s)
{
    if (SqrMagnitude(s - m_LocalScale) > Vector3f::epsilon * Vector3f::epsilon)
    {
        m_LocalScale = s;
        RecalculateTransformType();
        m_PendingChanges |= kChangedScale;
    }
}

// [SECTION] Paths

namespace
{
// Shared by all searches (main thread only).
int s_PathNesting = 0;

struct PathNestingGuard
{
    PathNestingGuard() { ++s_PathNesting; }
    ~PathNestingGuard() { --s_PathNesting; }
};

bool NameMatches(const Transform& t, const char* segment, size_t length)
{
    const Korvo::GameObject* go = t.GetGameObjectPtr();
    const char* name = go != nullptr ? go->GetName() : "";
    return std::strlen(name) == length && std::strncmp(name, segment, length) == 0;
}
}

Transform* FindRelativeTransformWithPath(Transform& from, const char* path, bool activeOnly)
{
    PathNestingGuard guard;
    if (s_PathNesting > 2000)
        return nullptr;
    if (*path == '\0')
        return &from;
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return from.GetParent();
        if (path[2] == '/')
            return from.GetParent() != nullptr ? FindRelativeTransformWithPath(*from.GetParent(), path + 3, false) : nullptr;
    }
    if (path[0] == '/')
        return FindActiveTransformWithPath(path);

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : std::strlen(path);
    for (int i = 0; i < from.GetChildrenCount(); ++i)
    {
        Transform& child = from.GetChild(i);
        if (activeOnly && (child.GetGameObjectPtr() == nullptr || !child.GetGameObjectPtr()->IsActive()))
            continue;
        if (!NameMatches(child, path, length))
            continue;
        if (slash == nullptr)
            return &child;
        if (Transform* found = FindRelativeTransformWithPath(child, slash + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    const bool rooted = *path == '/';
    if (rooted)
        ++path;
    if (*path == '\0')
        return nullptr;
    Korvo::GameObjectManager& manager = Korvo::GetGameObjectManager();
    Korvo::GameObjectList* lists[2] = {&manager.m_TaggedNodes, &manager.m_ActiveNodes};
    for (Korvo::GameObjectList* list : lists)
    {
        for (Korvo::GameObject* go = list->first; go != nullptr;)
        {
            Korvo::GameObject* next = go->GetActiveGONode().next;
            const char* name = go->GetName();
            const size_t length = std::strlen(name);
            if (std::strncmp(name, path, length) == 0 && (path[length] == '\0' || path[length] == '/'))
            {
                Transform* t = static_cast<Transform*>(go->QueryComponentTransform());
                if (t != nullptr && (!rooted || t->GetParent() == nullptr))
                {
                    const char* rest = path + length;
                    if (*rest == '/')
                        ++rest;
                    if (*rest == '\0')
                        return t;
                    if (Transform* found = FindRelativeTransformWithPath(*t, rest, true))
                        return found;
                }
            }
            go = next;
        }
    }
    return nullptr;
}

std::string CalculateTransformPath(const Transform& t, const Transform* root)
{
    if (&t == root)
        return std::string();
    std::string path;
    for (const Transform* p = &t; p != nullptr && p != root; p = p->GetParent())
    {
        const Korvo::GameObject* go = p->GetGameObjectPtr();
        const std::string name = go != nullptr ? go->GetName() : "";
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}
