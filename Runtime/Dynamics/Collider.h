#pragma once
// The abstract 3D collider (class 56): one kit shape on the owning body's actor or on a static actor
// of its own, with its flags, material, filter words and pose. Subclasses build the geometry.
// Main thread only, between simulation steps.

#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <string>
#include <vector>

class Rigidbody;
class Transform;

// The transform-change bit a concrete collider sends itself when its centre or shape changes.
constexpr int kColliderOwnChange = int(0x80000000u);

class Collider : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Collider, Korvo::Component, 56)
    KORVO_DECLARE_SERIALIZE
public:
    Collider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Collider() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    // A non-convex mesh collider: it needs a kinematic body, or none.
    virtual bool IsConcaveMesh() const { return false; }
    // Appended to the hierarchy path of a queued setup message.
    virtual std::string GetReportDetail() const { return std::string(); }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The body whose actor holds the shape; null for a static collider.
    virtual Rigidbody* GetRigidbody() const;
    virtual AABB GetBounds() const;
    // Builds the kit geometry and calls FinalizeCreate; every subclass replaces both (the class is
    // registered abstract, so the base is never produced).
    virtual void Create(const Rigidbody* ignore) {}
    virtual void ScaleChanged() {}
    virtual void Cleanup();
    virtual void ReCreate();
    virtual void CreatePhysXObjIfNeeded();
    virtual void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const;
    virtual void TransformChanged(int mask);
    virtual void FetchPoseFromTransform();

    // The active body on this game object, else on the nearest ancestor, other than `ignore`.
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    void RecreateCollider(const Rigidbody* ignore);
    void CreateWithoutIgnoreAttach() { RecreateCollider(nullptr); }
    void SetMaterial(PPtr<Object> material);
    PPtr<Object> GetMaterial() const { return m_Material; }
    void SetupLayer();
    void SetDisableCollision(bool disable);
    void RigidbodyMassDistributionChanged();
    bool ShouldIgnoreCollision(const Collider* other) const;
    // Pairs that never collide, kept on both colliders.
    void IgnoreCollision(Collider& other, bool ignore);
    const std::vector<Collider*>& GetIgnoredColliders() const { return m_IgnoredColliders; }
    bool GetRelativePositionAndRotation(const Transform& bodyTransform, Matrix4x4f& out) const;

    physx::PxShape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }

protected:
    void FinalizeCreate(const physx::PxGeometry& geometry, const Rigidbody* ignore);
    void CreateShapeInternal(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int collisionDetectionMode,
                             bool disableCollision);
    void GetPositionAndRotationUtility(const Transform& transform, const Vector3f& centre, Matrix4x4f& out) const;
    void FetchPoseFromTransformUtility(const Vector3f& centre);
    // Places the shape's actor at `pose` (waking it); a non-finite pose is logged and left.
    void SetStaticPose(const Matrix4x4f& pose);
    Transform* GetTransformPtr() const;
    // A concrete collider's reaction to a transform change, after the base: the scale through
    // ScaleChanged, the static actor or the local pose on the body re-posed, and the body's mass
    // updated for the bits of `massBits` or a shape on another game object than the body's.
    void ShapeTransformChanged(int mask, int massBits);
    // The local bounds of the game object's renderer for SmartReset; false without one.
    bool GetLocalRendererBounds(AABB& out) const;
    // The lossy world scale times `scale`, component by component.
    Vector3f GetWorldScale(const Vector3f& scale) const;
    // A concrete collider's size or centre changed: with a shape, the geometry and the body's mass
    // follow, or the shape is posed again.
    void ShapeSizeChanged();
    void ShapeCentreChanged();
    // After loading: the stored size, centre and direction applied to an existing shape.
    void ApplyLoadedShape();

    PPtr<Object> m_Material; // a physic material; none resolves in this system
    bool m_IsTrigger = false;
    bool m_Enabled = true;

    physx::PxShape* m_Shape = nullptr;
    std::vector<Collider*> m_IgnoredColliders; // ascending by address
    float m_ContactOffset = 0;

private:
    physx::PxMaterial* ResolveMaterial() const;
    void ApplyShapeFlags();
    void LogPoseError() const;
};

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material");
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

// Filter-word notification bits for a supported-message mask: stay 0x21C00, enter/exit 0x21400.
physx::PxU32 ContactNotificationBits(int supportedMessages);
// Shape flags for a trigger or a simulated shape of the given geometry on the given actor.
physx::PxU32 ColliderShapeFlags(physx::PxU32 flags, bool trigger, physx::PxGeometryType::Enum geometry,
                                const physx::PxRigidActor& actor);
void SetShapeLocalPoseAndWakeUpActor(physx::PxShape& shape, physx::PxRigidActor& actor, const Matrix4x4f& m);

void RegisterClass_Collider();
