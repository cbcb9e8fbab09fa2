#pragma once
// Transform: the component that places a game object in the scene. Local rotation, position and
// scale relative to a father, an ordered list of children, a cached local-to-world matrix, and the
// kTransformChanged notification that renderers, colliders and the like listen to.
//
// Index
// [SECTION] Types: transform type, change mask, parenting options
// [SECTION] Scene roots
// [SECTION] Transform
//
// Main thread only. World reads (GetPosition, TransformPoint, ...) walk the chain with plain float
// arithmetic and never touch the cache; GetLocalToWorldMatrix caches every invalid ancestor once.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h"
#include "Runtime/GfxDevice/TransformType.h"

#include <string>

// [SECTION] Types: transform type, change mask, parenting options


// Bits of the change mask carried by kTransformChanged. No operation sets 0x04 or 0x10.
enum TransformChangeMask
{
    kChangedPosition = 0x01,
    kChangedRotation = 0x02,
    kChangedScale = 0x08,
    kChangedParent = 0x20,
    kChangedInternal = 0x40,
    kChangedSiblingOrder = 0x80,
    kChangedByAncestor = 0x100,
    kChangedTRS = kChangedPosition | kChangedRotation | kChangedScale, // 0x0B
};

class Transform;
class KorvoScene;

// [SECTION] Scene roots
//
// The scene module owns scenes and their root lists; a transform only links its root node through
// these hooks. With none installed a transform never joins a scene.
struct TransformSceneHooks
{
    KorvoScene* (*activeScene)() = nullptr;
    // The last scene of the scene manager's list (null when empty).
    KorvoScene* (*lastScene)() = nullptr;
    // Links the fatherless transform into the scene's roots and records the scene in it.
    void (*addRootToScene)(KorvoScene& scene, Transform& transform) = nullptr;
    // Unlinks the transform's root node when it is linked.
    void (*removeRootFromScene)(Transform& transform) = nullptr;
};
void SetTransformSceneHooks(const TransformSceneHooks& hooks);

// [SECTION] Transform

class Transform : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Transform, Korvo::Component, 4)
    KORVO_DECLARE_SERIALIZE
public:
    enum SetParentOption
    {
        kKeepWorldPose = 1,       // world pose kept, local values recomputed
        kKeepLocalPose = 2,       // local values kept (never tested)
        kNoParentingMessages = 8, // no messages, no world pose restored
    };

    typedef dynamic_array<ImmediatePtr<Transform>> TransformComList;

    Transform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Transform() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int CalculateSupportedMessages() override;
    void SupportedMessagesDidChange(int mask) override;
    void ThreadedCleanup() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Hierarchy.
    bool SetParent(Transform* parent, SetParentOption options = kKeepWorldPose);
    Transform* GetParent() const { return m_Father; }
    void RemoveFromParent(bool sendMessages);
    void SetSiblingIndexInternal(int index, bool notify);
    int GetOrder() const;
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[size_t(index)]; }
    TransformComList& GetChildrenInternal() { return m_Children; }
    void SetFatherInternal(Transform* father) { m_Father = father; }
    TransformComList::iterator Find(const Transform* child);
    void ClearChild(Transform* child);
    Transform& GetRoot();

    // Notification.
    void SendTransformChanged(int mask);
    void SendTransformChangedToModifiedTransforms();
    void SendBeforeParentingChanged();
    void SetCacheDirty();
    // To this game object's components, then to every descendant's, depth first; a receiver may
    // destroy any of them, which the broadcast then no longer reaches.
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }
    int GetPendingChanges() const { return m_PendingChanges; }
    bool GetSendsTransformChanged() const { return m_SendsTransformChanged; }

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    // The legacy animation sampler writes these in place, then notifies once per animated root.
    Vector3f* GetLocalPositionPtr() { return &m_LocalPosition; }
    Quaternionf* GetLocalRotationPtr() { return &m_LocalRotation; }
    Vector3f* GetLocalScalePtr() { return &m_LocalScale; }
    TransformType GetLocalScaleType() const { return m_LocalScaleType; }
    void SetLocalPosition(const Vector3f& p);
    void SetLocalRotation(const Quaternionf& q);
    // Normalised first; a quaternion shorter than 0.00001 becomes the identity.
    void SetLocalRotationSafe(const Quaternionf& q);
    void SetLocalScale(const Vector3f& s);
    void SetLocalTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s);
    void RecalculateTransformType();

    // World reads.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    TransformType GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    Vector3f TransformPoint(const Vector3f& p) const;
    Vector3f InverseTransformPoint(const Vector3f& p) const;
    Vector3f TransformDirection(const Vector3f& d) const;
    Vector3f InverseTransformDirection(const Vector3f& d) const;

    // Matrices.
    Matrix4x4f GetLocalToWorldMatrix() const;
    TransformType CalculateTransformMatrix(Matrix4x4f& out) const;
    TransformType CalculateTransformMatrixIterative(Matrix4x4f& out) const;
    TransformType CalculateLocalTransformMatrix(Matrix4x4f& out) const;
    TransformType CalculateTransformMatrixScaleDelta(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    bool IsCachedWorldValid() const { return m_CachedWorldValid; }

    // World writes with notification.
    void SetPosition(const Vector3f& p);
    void SetRotation(const Quaternionf& q);
    void SetRotationSafe(const Quaternionf& q);
    void SetPositionAndRotationSafe(const Vector3f& p, const Quaternionf& q);
    void RotateAroundSafe(const Vector3f& axis, float angle);

    // Silent writes: the caller announces the change (or calls SetCacheDirty) before anyone reads a
    // world matrix.
    void SetPositionWithoutNotification(const Vector3f& p);
    void SetRotationWithoutNotification(const Quaternionf& q);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& p, const Quaternionf& q);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& m);
    void CopyTRSNoNotification(const Transform& source);
    // These record what changed in the pending mask for SendTransformChangedToModifiedTransforms.
    void SetLocalPositionOnCompareWithoutNotification(const Vector3f& p);
    void SetLocalRotationOnCompareWithoutNotification(const Quaternionf& q);
    void SetLocalScaleOnCompareWithoutNotification(const Vector3f& s);
    // Records changes written in place (through the Ptr accessors) as pending.
    void MarkPendingChanges(int mask) { m_PendingChanges |= uint8_t(mask); }
    // Exact writes that record nothing pending.
    void SetLocalPositionWithoutNotification(const Vector3f& p) { m_LocalPosition = p; }
    void SetLocalScaleWithoutNotification(const Vector3f& s) { m_LocalScale = s; }

    // Re-parenting that keeps the world pose asks for the element's world place and size before and
    // restores them after; a plain transform has none (false).
    virtual bool GetWorldSpace(Vector3f& position, Rectf& rect) { return false; }
    virtual void SetWorldSpace(const Vector3f& position, const Rectf& rect) {}

    // Scene root list (managed by the scene module).
    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }
    KorvoScene* GetScene() const { return m_Scene; }
    void SetScene(KorvoScene* scene) { m_Scene = scene; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    void SetSendsTransformChanged(bool sends) { m_SendsTransformChanged = sends; }

private:
    void SendTransformChangedMessages(int mask);
    void LeaveSceneIfRoot();
    void JoinSceneIfRoot(KorvoScene* scene);
    Vector3f InverseTransformPointLocal(const Vector3f& p) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    bool m_SendsTransformChanged;
    mutable Matrix4x4f m_CachedWorldMatrix;
    mutable uint8_t m_CachedWorldType;
    mutable bool m_CachedWorldValid;
    bool m_HasChanged;
    uint8_t m_PendingChanges;
    uint8_t m_LocalScaleType;
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
    ListNode<Transform> m_SceneRootNode;
    KorvoScene* m_Scene;
};

// Transfer meta flags of the pose fields (type trees also record 0x200000 for them).
const int kTransformPoseMetaFlags = 0x800 | kTransferMetaFlag0x200000;

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformPoseMetaFlags);
    if ((transfer.GetFlags() & kTransferSkipHierarchyLinks) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", kComponentLinkMetaFlags);
        transfer.Transfer(m_Father, "m_Father", 0x10001);
    }
}

// The world type of `t` from an accumulated type (mirroring is the parity over all levels).
TransformType UpdateTransformType(TransformType type, const Transform& t);
bool IsChildOrSameTransform(const Transform& t, const Transform& ancestor);
int GetTransformDepth(const Transform& t);

// Paths of names below a transform ("A/B/C"); ".." names the father, a leading '/' searches roots.
Transform* FindRelativeTransformWithPath(Transform& from, const char* path, bool activeOnly = false);
Transform* FindActiveTransformWithPath(const char* path);
std::string CalculateTransformPath(const Transform& t, const Transform* root);

void RegisterClass_Transform();
