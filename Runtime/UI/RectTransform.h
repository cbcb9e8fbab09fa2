#pragma once
// The layout transform of canvas UI elements: a Transform with anchors in the parent's rectangle,
// an anchored position, a size delta and a pivot. The rectangle and the local position follow from
// those and the parent's rectangle (a parent that is no rect transform has the empty rectangle).
//
// The rectangle is cached: every setter or parent change recomputes it at once, and the element and
// each child whose rectangle changed get OnRectTransformDimensionsChange. Children whose rectangle
// stayed the same are not descended into. Main thread only.

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

namespace UI
{
struct RectTransformVector;
}

template <>
struct SerializeTraits<UI::RectTransformVector>
{
    typedef UI::RectTransformVector value_type;
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTolerateTypeMismatch = true;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamSize = 2 * sizeof(float);

    template <class TransferFunction>
    static void Transfer(value_type& v, TransferFunction& transfer);
};

namespace UI
{
// Near-equality of rect transform vectors: per component |a - b| < max(1e-6 * max(|a|, |b|), 8e-5).
bool CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b);

class RectTransform : public Transform
{
    KORVO_DECLARE_OBJECT(RectTransform, Transform, 224)
    KORVO_DECLARE_SERIALIZE
public:
    // Bits of UpdateCachedRect's result.
    enum
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    RectTransform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RectTransform() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Beside a sprite renderer: the sprite's size in units and its pivot (size 1 x 1 without a sprite).
    void SmartReset() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    // Each does nothing for a nearly equal value; otherwise stores it and recomputes the rectangle.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The rectangle relative to the pivot point; computed first while all four values are 0.
    Rectf GetRect();
    // The rectangle in the parent's space (lower-left corner and size) and its pivot point.
    Rectf CalculateRectInParentSpace() const;
    Vector3f CalculateLocalPosition() const;
    // Moves the local position to the pivot point and caches the rectangle; the kLocalPositionChanged
    // and kRectChanged bits tell what changed.
    int UpdateCachedRect();
    void DirtyRect();
    static void DirtyRectRecurse(Transform& transform);

    // Keeping an element in place across a re-parenting.
    bool GetWorldSpace(Vector3f& position, Rectf& rect) override;
    void SetWorldSpace(const Vector3f& position, const Rectf& rect) override;

    // The handler of kTransformChanged.
    void OnTransformChanged(int flags);

    // Calls the script RectTransform's SendReapplyDrivenProperties with this transform, when the
    // script runtime is up.
    void SendReapplyDrivenProperties();

    // Driven properties are not tracked: these keep nothing.
    void SetDrivenByObject(Object*) {}
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenProperties(int) {}

    static void InitializeClass();
    static void CleanupClass() {}

private:
    void Store(Vector2f& field, const Vector2f& value);

    Rectf m_CachedRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f m_AnchorMin = Vector2f(0.5f, 0.5f);
    Vector2f m_AnchorMax = Vector2f(0.5f, 0.5f);
    Vector2f m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    Vector2f m_SizeDelta = Vector2f(100.0f, 100.0f);
    Vector2f m_Pivot = Vector2f(0.5f, 0.5f);
};

// The vector fields cross the transfer as "Vector2f" records of two floats.
struct RectTransformVector
{
    float x, y;
};

template <class TransferFunction>
void TransferRectTransformVector(TransferFunction& transfer, Vector2f& value, const char* name)
{
    RectTransformVector stored = {value.x, value.y};
    transfer.Transfer(stored, name);
    value = Vector2f(stored.x, stored.y);
}

template <class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferRectTransformVector(transfer, m_AnchorMin, "m_AnchorMin");
    TransferRectTransformVector(transfer, m_AnchorMax, "m_AnchorMax");
    TransferRectTransformVector(transfer, m_AnchoredPosition, "m_AnchoredPosition");
    TransferRectTransformVector(transfer, m_SizeDelta, "m_SizeDelta");
    TransferRectTransformVector(transfer, m_Pivot, "m_Pivot");
}

void RegisterClass_RectTransform();
}

template <class TransferFunction>
void SerializeTraits<UI::RectTransformVector>::Transfer(value_type& v, TransferFunction& transfer)
{
    transfer.Transfer(v.x, "x");
    transfer.Transfer(v.y, "y");
}

// The registration hook, beside those of the other engine classes.
inline void RegisterClass_RectTransform()
{
    UI::RegisterClass_RectTransform();
}
