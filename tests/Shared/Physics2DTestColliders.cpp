#include "tests/Shared/Physics2DTestColliders.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

KORVO_IMPLEMENT_CLASS(TestBoxCollider2D, false)

void TestBoxCollider2D::Create(Rigidbody2D* ignore)
{
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, ignore);
    if (body == nullptr)
        return;
    Rigidbody2D* rigidbody = box2d::GetUserData<Rigidbody2D>(body);
    if (rigidbody != nullptr && rigidbody == GetGameObject().QueryComponent<Rigidbody2D>())
        matrix.Get(0, 3) = matrix.Get(1, 3) = 0; // on the body's own object the shape sits at the body origin
    const float width = size.x / float(pieces);
    for (int piece = 0; piece < pieces; ++piece)
    {
        const float left = -size.x * 0.5f + width * float(piece);
        const Vector3f corners[4] = {Vector3f(left, -size.y * 0.5f, 0), Vector3f(left + width, -size.y * 0.5f, 0),
                                     Vector3f(left + width, size.y * 0.5f, 0), Vector3f(left, size.y * 0.5f, 0)};
        b2Vec2 points[4];
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f p = matrix.MultiplyPoint3(corners[i]);
            points[i].Set(p.x, p.y);
        }
        b2PolygonShape shape;
        shape.Set(points, 4);
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.isSensor = isTrigger;
        AddFixture(body, def);
    }
    createCount++;
}

Physics2DSettings* StartPhysics2DModule()
{
    Physics2DSettings* settings = ProduceObject<Physics2DSettings>();
    settings->Reset();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    settings->SetGravity(Vector2f(0, 0));
    SetManagerPtrInContext(kPhysics2DSettings, settings);
    InitializePhysics2DModule();
    return settings;
}

void StopPhysics2DModule(Physics2DSettings* settings)
{
    CleanupPhysics2DModule();
    SetManagerPtrInContext(kPhysics2DSettings, nullptr);
    DestroySingleObject(settings);
}

TestBoxCollider2D* AddTestBox(Korvo::GameObject& go, const Vector2f& size)
{
    TestBoxCollider2D* box = ProduceObject<TestBoxCollider2D>();
    box->size = size;
    go.AddComponentInternal(box);
    go.SetSupportedMessagesDirty();
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    return box;
}
