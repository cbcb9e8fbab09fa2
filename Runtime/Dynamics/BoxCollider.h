#pragma once
// The box collider (class 65): a kit box of m_Size around m_Center, stretched by the world scale.

#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    KORVO_DECLARE_OBJECT(BoxCollider, Collider, 65)
    KORVO_DECLARE_SERIALIZE
public:
    BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const override;
    void FetchPoseFromTransform() override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& centre);
    const Vector3f& GetCenter() const { return m_Center; }
    // Half extents in the world, with `scale` multiplied into the lossy world scale.
    Vector3f GetGlobalExtents(const Vector3f& scale) const;

    // |scale * size * 0.5| per axis, at least 2^-23 (also for NaN).
    static Vector3f HalfExtents(const Vector3f& size, const Vector3f& scale);

private:
    Vector3f m_Size = Vector3f(1, 1, 1);
    Vector3f m_Center = Vector3f(0, 0, 0);
};

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    if (transfer.IsOldVersion(1))
    {
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents");
        m_Size = extents * 2.0f;
    }
    else
    {
        transfer.Transfer(m_Size, "m_Size");
    }
    transfer.Transfer(m_Center, "m_Center");
}

void RegisterClass_BoxCollider();
