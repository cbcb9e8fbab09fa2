#pragma once
// The abstract base of the 2D colliders (class 53): it owns the Box2D fixtures of its shape, hangs
// them on its rigidbody's body (or on the ground body when it has none) and re-creates them when
// its placement, hierarchy or state changes. Each fixture's user data is the collider. Shape classes
// build the fixtures in Create; none is registered in the game. Main thread only.

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <functional>
#include <vector>

class Rigidbody2D;
class Effector2D;
class Transform;

class Collider2D : public Behaviour
{
    KORVO_DECLARE_OBJECT(Collider2D, Behaviour, 53)
public:
    Collider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AddToManager() override { RecreateCollider(false, nullptr); }
    void RemoveFromManager() override { Cleanup(false); }
    void MainThreadCleanup() override { Cleanup(false); }

    // Builds the shape's fixtures with AddFixture on the body CalculateColliderTransformation picks
    // (passing `ignore` on); the base class has no shape.
    virtual void Create(Rigidbody2D* ignore);

    void RecreateCollider(bool keepContacts, Rigidbody2D* ignore);
    void Cleanup(bool keepContacts);
    void WakeAllBodyContacts();
    b2Body* GetAttachedBody() const;
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    bool OverlapPoint(const Vector2f& point) const;
    void TransformChanged(int flags);
    void CalculateColliderTransformation(b2Body** body, Matrix4x4f& matrix, Rigidbody2D* ignore) const;
    void RecalculateContacts();

    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetColliderMatrix() const { return m_ColliderMatrix; }
    // The rigidbody transform's local scale the fixtures were built for.
    const Vector3f& GetColliderScale() const { return m_ColliderScale; }
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used) { m_UsedByEffector = used; }
    Effector2D* GetEffector() const { return m_Effector; }
    void SetEffector(Effector2D* effector) { m_Effector = effector; }

    // The ordered pair key of the manager's and the listener's maps: smaller instance ID first. The
    // IDs are kept with the pointers, so hashing a key never reads a collider that is gone.
    struct ColliderPair
    {
        Collider2D* first = nullptr;
        Collider2D* second = nullptr;
        int firstID = 0;
        int secondID = 0;
        ColliderPair() = default;
        ColliderPair(Collider2D* a, Collider2D* b);
        bool operator==(const ColliderPair& other) const { return first == other.first && second == other.second; }
        bool Contains(const Collider2D* collider) const { return first == collider || second == collider; }
    };
    struct ColliderPairHashFunctor
    {
        size_t operator()(const ColliderPair& pair) const;
    };

protected:
    // Adds a fixture of the shape to `body` with this collider as user data; polygon shapes take
    // the settings' polygon radius and every fixture the restitution threshold.
    b2Fixture* AddFixture(b2Body* body, b2FixtureDef& def);

private:
    Transform* GetTransformPtr() const;
    void DestroyFixtures();

    bool m_UsedByEffector = false;
    std::vector<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ColliderMatrix;
    Vector3f m_ColliderScale = Vector3f(1, 1, 1);
    Effector2D* m_Effector = nullptr;
};

void RegisterClass_Collider2D();
