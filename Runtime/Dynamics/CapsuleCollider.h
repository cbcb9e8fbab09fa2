#pragma once
// The capsule collider (class 136): m_Height (caps included) along axis m_Direction (0 X, 1 Y, 2 Z)
// and m_Radius, around m_Center. The kit's capsule lies along its X axis.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector2.h"

class CapsuleCollider : public Collider
{
    KORVO_DECLARE_OBJECT(CapsuleCollider, Collider, 136)
    KORVO_DECLARE_SERIALIZE
public:
    CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
        // Other directions would index the scale out of range.
        if constexpr (TransferFunction::IsReading())
            if (m_Direction < 0 || m_Direction > 2)
                m_Direction = 0;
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
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& centre);
    const Vector3f& GetCenter() const { return m_Center; }
    // (radius, cylinder length) in the world, with `scale` multiplied into the lossy world scale.
    Vector2f GetGlobalExtents(const Vector3f& scale) const;
    // The turn from the kit's X axis to the capsule's axis.
    Quaternionf GetLocalRotation() const;
    // World position TransformPoint(m_Center), world rotation times the local rotation.
    Matrix4x4f CalculateTransform() const;

    // The size rule for direction d (0..2): (radius, cylinder length), each at least 1e-5.
    static Vector2f Extents(float radius, float height, int direction, const Vector3f& scale);
    static Quaternionf AxisRotation(int direction);

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center = Vector3f(0, 0, 0);
};

void RegisterClass_CapsuleCollider();
