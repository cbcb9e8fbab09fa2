#pragma once
// The script front of the transform component: the pose in world and local space, the hierarchy and
// the space conversions. Value types cross by reference to the "INTERNAL_" calls and come back by
// value; Euler angles, the axes, Rotate, RotateAround and the child enumerator are script-side.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Rect.h"

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ReravUveruv
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class Transform : public Component, public IEnumerable
{
    KORVO_SCRIPT_CLASS(Transform, Component)
public:
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    Vector3 get_eulerAngles();
    void set_eulerAngles(Vector3 value);
    Vector3 get_right();
    Vector3 get_up();
    Vector3 get_forward();

    Ref<Transform> get_parent();
    // A RectTransform logs a warning first; the parent is set in every case.
    void set_parent(Ref<Transform> value);
    Ref<Transform> get_parentInternal();
    void set_parentInternal(Ref<Transform> value);
    void SetParent(Ref<Transform> parent) { SetParent(parent, true); }
    void SetParent(Ref<Transform> parent, bool worldPositionStays);

    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
    {
        Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
    }
    // About the axis through the point, by the angle in degrees.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void RotateAroundInternal(Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3(0.0f, 1.0f, 0.0f)); }
    void LookAt(Vector3 worldPosition, Vector3 worldUp);

    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);

    Ref<Transform> get_root();
    int32_t get_childCount();
    Ref<Transform> GetChild(int32_t index);
    void SetAsFirstSibling();
    void SetSiblingIndex(int32_t index);
    int32_t GetSiblingIndex();
    Ref<Transform> Find(String name);
    Ref<Transform> FindChild(String name) { return Find(name); }
    bool IsChildOf(Ref<Transform> parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);

    // Walks the children in sibling order, reading the count anew on every step.
    class Enumerator : public IEnumerator
    {
        KORVO_SCRIPT_CLASS(Enumerator, ScriptingObject)
    public:
        static Ref<Enumerator> New(Ref<Transform> outer);
        bool MoveNext() override;
        ScriptingObject* Current() override;
        void Reset() override { currentIndex = -1; }

        Ref<Transform> outer;
        int32_t currentIndex;
    };
    Ref<IEnumerator> GetEnumerator() override;
};

class RectTransform : public Transform
{
    KORVO_SCRIPT_CLASS(RectTransform, Transform)
public:
    using ReapplyDrivenProperties = ScriptRuntime::Delegate<void(Ref<RectTransform>)>;
    // Null until a listener is added; SendReapplyDrivenProperties invokes it when set.
    static ReapplyDrivenProperties reapplyDrivenProperties;
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties value);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties value);
    static void SendReapplyDrivenProperties(Ref<RectTransform> driven);

    // The rectangle in local space.
    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // (anchoredPosition x, y, local position z).
    Vector3 get_anchoredPosition3D();
    void set_anchoredPosition3D(Vector3 value);
    // Move the lower-left, respectively upper-right, corner relative to the anchors.
    void set_offsetMin(Vector2 value);
    void set_offsetMax(Vector2 value);

    // The four corners of the rectangle (lower left first, clockwise) into an array of at least 4;
    // a null or short array logs an error and stays untouched.
    void GetLocalCorners(Ref<Array<Vector3>> corners);
    void GetWorldCorners(Ref<Array<Vector3>> corners);
    // Edge 0 left, 1 right, 2 top, 3 bottom: anchors on that edge, the inset from it and the size.
    void SetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size);
    void SetSizeWithCurrentAnchors(int32_t axis, float size);
    // The parent's rectangle size when the parent is a live RectTransform, else (0, 0).
    Vector2 GetParentSize();
};

// The error of the corner methods.
extern const char* const kRectTransformCornersError;

// The warning of the parent property on a RectTransform.
extern const char* const kRectTransformParentWarning;

void RegisterTransformClasses(ScriptRuntime::ImageBuilder& image);
}
