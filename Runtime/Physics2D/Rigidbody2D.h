#pragma once
// The 2D rigid body: the component that owns one Box2D body, whose user data is the component.
// Only what the manager, the contact listener and the colliders rely on is here: the movement state
// of the write-back and interpolation, velocities, the recovery of a corrupt body state, the
// position constraints as wheel joints to the ground body, and the joints' re-creation. The class
// is not registered in the game; tests register it. Main thread only.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody2D;

// The poses and pending kinematic-move velocities of one body.
struct RigidbodyMovementState2D
{
    explicit RigidbodyMovementState2D(Rigidbody2D* owner) : node(this), rigidbody(owner) {}

    ListNode<RigidbodyMovementState2D> node;
    Rigidbody2D* rigidbody;
    Vector3f previousPosition = Vector3f(0, 0, 0);
    Quaternionf previousRotation = Quaternionf::identity();
    Vector3f writtenPosition = Vector3f(0, 0, 0);
    Quaternionf writtenRotation = Quaternionf::identity();
    Vector3f currentPosition = Vector3f(0, 0, 0);
    Quaternionf currentRotation = Quaternionf::identity();
    Vector2f savedLinearVelocity = Vector2f(0, 0);
    float savedAngularVelocity = 0; // radians per second
    bool writingTransform = false;
    bool interpolationValid = false;
    bool linearMovePending = false;
    bool angularMovePending = false;

    void SetInterpolationState();
    void ResetInterpolationState(bool resetPoses);
    void ResetLinearMoveState();
    void ResetAngularMoveState();
};

enum RigidbodyInterpolation2D
{
    kNoInterpolation2D = 0,
    kInterpolate2D = 1,
    kExtrapolate2D = 2,
};

class Rigidbody2D : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Rigidbody2D, Korvo::Component, 50)
public:
    // Constraint bits.
    static constexpr int kFreezePositionX = 1;
    static constexpr int kFreezePositionY = 2;
    static constexpr int kFreezeRotation = 4;
    // The body lists of the manager.
    static constexpr int kBodyListCount = 64;

    Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Rigidbody2D() override;
    void MainThreadCleanup() override { DestroyBody(); }

    // Makes the Box2D body at the transform's 2D pose and joins the manager's body list of the
    // object's hierarchy depth (parents are written back before their children).
    void CreateBody(b2BodyType type);
    void DestroyBody();
    b2Body* GetBody() const { return m_Body; }

    bool GetSimulated() const { return m_Body != nullptr && box2d::IsActive(m_Body); }
    bool IsSleeping() const { return m_Body != nullptr && !m_Body->IsAwake(); }
    Vector2f GetVelocity() const;
    // Degrees per second.
    float GetAngularVelocity() const;

    // Moves a body whose position or angle is not finite to the origin at rest.
    void CorrectBodyState();
    // Fixed rotation and the wheel joints of the frozen axes; `skipJoints` only removes the joints.
    void UpdateConstraints(bool skipJoints);
    // Resets the body's mass data and re-anchors the constraint joints at the new centre of mass.
    void ResetMassData();
    void RecreateJoints();

    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    b2Joint* GetXConstraintJoint() const { return m_XConstraint; }
    b2Joint* GetYConstraintJoint() const { return m_YConstraint; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetDrag(float drag);
    float GetDrag() const { return m_LinearDrag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }

    RigidbodyMovementState2D& GetMovementState() { return m_MovementState; }
    ListNode<Rigidbody2D>& GetBodyListNode() { return m_BodyListNode; }

    // The rigidbody on the object or its nearest ancestor with one, passing over `ignore` and any
    // whose game object is missing or inactive.
    static Rigidbody2D* FindRigidbody(const Korvo::GameObject* gameObject, const Rigidbody2D* ignore);

private:
    void DestroyConstraintJoints();

    float m_LinearDrag = 0;
    float m_AngularDrag = 0.05f;
    int m_Constraints = 0;
    uint8_t m_Interpolate = kNoInterpolation2D;
    b2Body* m_Body = nullptr;
    b2Joint* m_XConstraint = nullptr;
    b2Joint* m_YConstraint = nullptr;
    RigidbodyMovementState2D m_MovementState;
    ListNode<Rigidbody2D> m_BodyListNode;
};

void RegisterClass_Rigidbody2D();

