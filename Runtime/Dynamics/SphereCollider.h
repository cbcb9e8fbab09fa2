#pragma once
// The sphere collider (class 135): a kit sphere of m_Radius around m_Center; the largest world scale
// component drives the radius.

#include "Runtime/Dynamics/Collider.h"

class SphereCollider : public Collider
{
    KORVO_DECLARE_OBJECT(SphereCollider, Collider, 135)
    KORVO_DECLARE_SERIALIZE
public:
    SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const override;
    void FetchPoseFromTransform() override;
    AABB GetBounds() const override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& centre);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetScaledRadius(const Vector3f& scale) const;
    Vector3f GetGlobalCenter() const;

    // max(1e-5, |radius * max|scale_i||) (also for NaN).
    static float ScaledRadius(float radius, const Vector3f& scale);

private:
    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0, 0, 0);
};

void RegisterClass_SphereCollider();
