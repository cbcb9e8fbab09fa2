#pragma once
// A test-only 2D collider, since the engine registers no concrete one.

#include "Runtime/Physics2D/Collider2D.h"

// A box collider: `size` centred on the object, built from the collider transformation.
class TestBoxCollider2D : public Collider2D
{
    KORVO_DECLARE_OBJECT(TestBoxCollider2D, Collider2D, 321)
public:
    TestBoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode) : Collider2D(label, mode) {}
    void Create(Rigidbody2D* ignore) override;
    Vector2f size = Vector2f(1, 1);
    bool isTrigger = false;
    // Boxes made of this many side-by-side fixtures (one shape in pieces).
    int pieces = 1;
    int createCount = 0;
};

void RegisterClass_TestBoxCollider2D();

class Physics2DSettings;
namespace Korvo
{
class GameObject;
}

// The 2D module over fresh default settings without gravity, in a world whose object model has the
// 2D classes; stop it after the world's objects are gone.
Physics2DSettings* StartPhysics2DModule();
void StopPhysics2DModule(Physics2DSettings* settings);
// An awake test box of that size on the object.
TestBoxCollider2D* AddTestBox(Korvo::GameObject& go, const Vector2f& size = Vector2f(1, 1));
