// The shape module's analytic types: draws and directions per type against the generator, storing
// a result (speed kept, axis of rotation), clamps, stored field order and defaults, the version-1
// cone, and the closed-form box holding every drawn start and end point.

#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265f;

// n particles at the origin moving along +z at speed.
void FreshStore(ParticleSystemParticles& p, size_t n, float speed = 1.0f)
{
    p.array_resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.position[i] = Vector3f(0, 0, 0);
        p.velocity[i] = Vector3f(0, 0, speed);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        if (p.usesAxisOfRotation)
            p.axisOfRotation[i] = Vector3f(0, 0, 1);
    }
}

void StartAll(ShapeModule& shape, ParticleSystemParticles& p, size_t n, float speed = 1.0f,
              const Matrix4x4f& matrix = Matrix4x4f::identity, const Vector3f& scale = Vector3f(1, 1, 1))
{
    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    state.shapeScale = scale;
    FreshStore(p, n, speed);
    shape.Start(ro, state, p, matrix, 0, 0.0f, true);
}

bool Near(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

TEST(ParticleShape, DrawsPerType)
{
    const size_t n = 4000;
    struct Case
    {
        const char* name;
        int type;
        void (*configure)(ShapeModule&);
        void (*check)(const ParticleSystemParticles&, size_t n);
    };
    const Case cases[] = {
        {"sphere shell of radius 2: length 2, moving away", kShapeSphereShell,
         [](ShapeModule& s) { s.SetRadius(2.0f); },
         [](const ParticleSystemParticles& p, size_t n) {
             for (size_t i = 0; i < n; ++i)
             {
                 ASSERT_NEAR(Magnitude(p.position[i]), 2.0f, 1e-5f) << i;
                 ASSERT_TRUE(Near(p.velocity[i] * 2.0f, p.position[i], 1e-4f)) << i;
             }
         }},
        {"hemisphere: never below z = 0", kShapeHemisphere, [](ShapeModule&) {},
         [](const ParticleSystemParticles& p, size_t n) {
             for (size_t i = 0; i < n; ++i)
             {
                 ASSERT_GE(p.position[i].z, 0.0f) << i;
                 ASSERT_LE(Magnitude(p.position[i]), 1.0f + 1e-5f);
             }
         }},
        {"hemisphere shell: never below z = 0", kShapeHemisphereShell, [](ShapeModule&) {},
         [](const ParticleSystemParticles& p, size_t n) {
             for (size_t i = 0; i < n; ++i)
                 ASSERT_GE(p.position[i].z, 0.0f) << i;
         }},
        {"cone of angle 0: along +z from the base disc", kShapeCone, [](ShapeModule& s) { s.SetAngle(0.0f); },
         [](const ParticleSystemParticles& p, size_t n) {
             for (size_t i = 0; i < n; ++i)
             {
                 ASSERT_EQ(p.position[i].z, 0.0f);
                 ASSERT_LE(Magnitude(p.position[i]), 1.0f + 1e-5f);
                 ASSERT_TRUE(Near(p.velocity[i], Vector3f(0, 0, 1))) << i;
             }
         }},
        {"box (2, 0, 0): x in -1..1, moving along +z", kShapeBox,
         [](ShapeModule& s) { s.SetBoxSize(Vector3f(2, 0, 0)); },
         [](const ParticleSystemParticles& p, size_t n) {
             float lo = 1, hi = -1;
             for (size_t i = 0; i < n; ++i)
             {
                 ASSERT_EQ(p.position[i].y, 0.0f);
                 ASSERT_EQ(p.position[i].z, 0.0f);
                 ASSERT_TRUE(Near(p.velocity[i], Vector3f(0, 0, 1)));
                 lo = std::min(lo, p.position[i].x), hi = std::max(hi, p.position[i].x);
             }
             EXPECT_GE(lo, -1.0f);
             EXPECT_LE(hi, 1.0f);
             EXPECT_LT(lo, -0.99f);
             EXPECT_GT(hi, 0.99f);
         }},
        {"circle with arc 90: angles in 0..90, half within half the radius", kShapeCircle,
         [](ShapeModule& s) { s.SetArc(90.0f); },
         [](const ParticleSystemParticles& p, size_t n) {
             size_t inner = 0;
             for (size_t i = 0; i < n; ++i)
             {
                 const float angle = std::atan2(p.position[i].y, p.position[i].x);
                 ASSERT_GE(angle, -1e-6f) << i;
                 ASSERT_LE(angle, kPi / 2 + 1e-6f) << i;
                 ASSERT_EQ(p.position[i].z, 0.0f);
                 inner += Magnitude(p.position[i]) < 0.5f;
             }
             EXPECT_NEAR(double(inner) / double(n), 0.5, 0.03);
         }},
        {"circle edge: on the radius", kShapeCircleEdge, [](ShapeModule& s) { s.SetRadius(3.0f); },
         [](const ParticleSystemParticles& p, size_t n) {
             for (size_t i = 0; i < n; ++i)
                 ASSERT_NEAR(Magnitude(p.position[i]), 3.0f, 1e-4f);
         }},
        {"edge: y = z = 0, direction (0, 1, 0)", kShapeEdge, [](ShapeModule&) {},
         [](const ParticleSystemParticles& p, size_t n) {
             for (size_t i = 0; i < n; ++i)
             {
                 ASSERT_EQ(p.position[i].y, 0.0f);
                 ASSERT_EQ(p.position[i].z, 0.0f);
                 ASSERT_LE(std::fabs(p.position[i].x), 1.0f);
                 ASSERT_TRUE(Near(p.velocity[i], Vector3f(0, 1, 0)));
             }
         }},
        {"cone volume: inside the frustum up to its length", kShapeConeVolume, [](ShapeModule& s) { s.SetLength(2.0f); },
         [](const ParticleSystemParticles& p, size_t n) {
             const float tanA = std::tan(25.0f / 180.0f * kPi);
             for (size_t i = 0; i < n; ++i)
             {
                 const Vector3f& q = p.position[i];
                 ASSERT_GE(q.z, 0.0f);
                 ASSERT_LE(q.z, 2.0f + 1e-5f) << "the full length along the axis";
                 ASSERT_LE(std::sqrt(q.x * q.x + q.y * q.y), 1.0f + q.z * tanA + 1e-4f);
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        shape.SetType(c.type);
        c.configure(shape);
        ParticleSystemParticles p;
        StartAll(shape, p, n);
        c.check(p, n);
    }
}

TEST(ParticleShape, DrawFormulasAgainstTheGenerator)
{
    // Sphere volume: p = R u3^0.33333334 (s cos t, s sin t, z).
    ShapeModule sphere;
    sphere.SetType(kShapeSphere);
    sphere.SetRadius(2.0f);
    Rand copy = sphere.GetRandom();
    ParticleSystemParticles p;
    StartAll(sphere, p, 1);
    const float u1 = copy.GetFloat(), u2 = copy.GetFloat(), u3 = copy.GetFloat();
    const float z = 1 - 2 * u1, t = (1 - u2) * 2 * kPi, s = std::sqrt(1 - z * z);
    EXPECT_TRUE(Near(p.position[0], 2.0f * std::pow(u3, 0.33333334f) * Vector3f(s * std::cos(t), s * std::sin(t), z)));

    // Cone disc point: theta = (1 - u) 2 pi, rho = sqrt(1 - u').
    ShapeModule cone;
    cone.SetAngle(0.0f);
    copy = cone.GetRandom();
    StartAll(cone, p, 1);
    const float a = copy.GetFloat(), b = copy.GetFloat();
    const float theta = (1 - a) * 2 * kPi, rho = std::sqrt(1 - b);
    EXPECT_TRUE(Near(p.position[0], Vector3f(rho * std::cos(theta), rho * std::sin(theta), 0)));
}

TEST(ParticleShape, RandomDirectionTakesTwoMoreDrawsPerParticle)
{
    for (int type : {int(kShapeCone), int(kShapeSphere), int(kShapeConeShell), int(kShapeEdge)})
    {
        SCOPED_TRACE(type);
        ShapeModule plain, random;
        plain.SetType(type);
        random.SetType(type);
        random.SetRandomDirection(true);
        Rand start = plain.GetRandom();
        ParticleSystemParticles p;
        StartAll(plain, p, 10);
        int draws = 0;
        for (Rand r = start; (r.w != plain.GetRandom().w || r.x != plain.GetRandom().x) && draws < 1000; r.Get())
            ++draws;
        StartAll(random, p, 10);
        Rand r = start;
        for (int k = 0; k < draws + 20; ++k)
            r.Get();
        EXPECT_EQ(r.w, random.GetRandom().w);
        EXPECT_EQ(r.x, random.GetRandom().x);
        for (size_t i = 0; i < 10; ++i)
            EXPECT_NEAR(Magnitude(p.velocity[i]), 1.0f, 1e-5f);
    }
}

TEST(ParticleShape, EmitterStoreDataKeepsSpeedTurnsDirectionAndSetsAxis)
{
    ParticleSystemParticles p;
    p.SetUsesAxisOfRotation();
    FreshStore(p, 3, 3.0f);
    p.position[0] = Vector3f(10, 0, 0);
    Matrix4x4f m;
    m.SetTR(Vector3f(5, 6, 7), Quaternionf(0, 0, 0.70710678f, 0.70710678f)); // 90 degrees about z
    Rand random(1);
    Vector3f pos(1, 0, 0), dir(0, 0, 2);
    EmitterStoreData(m, Vector3f(2, 1, 1), p, 0, pos, dir, random, false, true);
    EXPECT_TRUE(Near(pos, Vector3f(0, 2, 0))) << "scaled, turned, not translated";
    EXPECT_TRUE(Near(p.position[0], Vector3f(10, 2, 0)));
    EXPECT_TRUE(Near(dir, Vector3f(0, 0, 1)));
    EXPECT_TRUE(Near(p.velocity[0], Vector3f(0, 0, 3)));
    // Direction (0, 0, 1): the axis comes from the offset, (0, 0, 1) x (0, 2, 0).
    EXPECT_TRUE(Near(p.axisOfRotation[0], Vector3f(-1, 0, 0)));

    Vector3f origin(0, 0, 0), up(0, 0, 1);
    EmitterStoreData(Matrix4x4f::identity, Vector3f(1, 1, 1), p, 1, origin, up, random, false, true);
    EXPECT_TRUE(Near(p.axisOfRotation[1], Vector3f(0, 1, 0)));

    // A direction just past the 0.01 threshold in double precision is used; the set-axis flag off
    // leaves the axis.
    Vector3f side(0.2f, 0, 1), at(0, 0, 0);
    EmitterStoreData(Matrix4x4f::identity, Vector3f(1, 1, 1), p, 2, at, side, random, false, false);
    EXPECT_TRUE(Near(p.axisOfRotation[2], Vector3f(0, 0, 1)));
    Vector3f side2(0.2f, 0, 1), at2(0, 0, 0);
    EmitterStoreData(Matrix4x4f::identity, Vector3f(1, 1, 1), p, 2, at2, side2, random, false, true);
    EXPECT_TRUE(Near(p.axisOfRotation[2], Vector3f(0, 1, 0))) << "(0,0,1) x d = (0, 0.196, 0), squared 0.038";
}

TEST(ParticleShape, ConsistencyClamps)
{
    struct Case
    {
        const char* name;
        void (*set)(ShapeModule&);
        float (*get)(const ShapeModule&);
        float expected;
    };
    const Case cases[] = {
        {"type 99", [](ShapeModule& s) { s.SetType(99); }, [](const ShapeModule& s) { return float(s.GetType()); }, 14},
        {"type -3", [](ShapeModule& s) { s.SetType(-3); }, [](const ShapeModule& s) { return float(s.GetType()); }, 0},
        {"angle 120", [](ShapeModule& s) { s.SetAngle(120); }, [](const ShapeModule& s) { return s.GetAngle(); }, 90},
        {"radius 0", [](ShapeModule& s) { s.SetRadius(0); }, [](const ShapeModule& s) { return s.GetRadius(); }, 0.01f},
        {"radius 0.005", [](ShapeModule& s) { s.SetRadius(0.005f); }, [](const ShapeModule& s) { return s.GetRadius(); },
         0.01f},
        {"radius NaN", [](ShapeModule& s) { s.SetRadius(std::nanf("")); },
         [](const ShapeModule& s) { return s.GetRadius(); }, 0.01f},
        {"arc -10", [](ShapeModule& s) { s.SetArc(-10); }, [](const ShapeModule& s) { return s.GetArc(); }, 0},
        {"arc 400", [](ShapeModule& s) { s.SetArc(400); }, [](const ShapeModule& s) { return s.GetArc(); }, 360},
        {"length -1", [](ShapeModule& s) { s.SetLength(-1); }, [](const ShapeModule& s) { return s.GetLength(); }, 0},
        {"box -2", [](ShapeModule& s) { s.SetBoxSize(Vector3f(-2, 1, 1)); },
         [](const ShapeModule& s) { return s.GetBoxSize().x; }, 0},
        {"placement 7", [](ShapeModule& s) { s.SetPlacementMode(7); },
         [](const ShapeModule& s) { return float(s.GetPlacementMode()); }, 2},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        c.set(shape);
        shape.CheckConsistency();
        EXPECT_EQ(c.get(shape), c.expected) << c.name;
    }
}

TEST(ParticleShape, StoredFieldsAndDefaults)
{
    ShapeModule shape;
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &shape, int(sizeof shape));
    proxy.Transfer(shape, "Base");
    const std::vector<std::string> expected = {
        "enabled", "type", "radius", "angle", "length", "boxX", "boxY", "boxZ", "arc", "placementMode", "m_Mesh",
        "m_MeshRenderer", "m_SkinnedMeshRenderer", "m_MeshMaterialIndex", "m_MeshNormalOffset",
        "m_UseMeshMaterialIndex", "m_UseMeshColors", "randomDirection"};
    EXPECT_EQ(korvotest::ChildNames(tree.Root()), expected);
    EXPECT_TRUE(shape.GetEnabled());
    EXPECT_EQ(shape.GetType(), kShapeCone);
    EXPECT_EQ(shape.GetRadius(), 1.0f);
    EXPECT_EQ(shape.GetAngle(), 25.0f);
    EXPECT_EQ(shape.GetLength(), 5.0f);
    EXPECT_EQ(shape.GetArc(), 360.0f);
    EXPECT_TRUE(Near(shape.GetBoxSize(), Vector3f(1, 1, 1)));
    EXPECT_FALSE(shape.GetRandomDirection());
    EXPECT_TRUE(shape.GetUseMeshColors());
    EXPECT_FALSE(shape.GetUseMeshMaterialIndex());
}

// The shape block as a version-1 writer stored it, cut after the type.
struct VersionOneShape
{
    bool enabled = true;
    int type = kShapeCone;
    static const char* GetTypeString() { return "ShapeModule"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
    }
};

ShapeModule ReadStored(VersionOneShape old)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &old, int(sizeof old));
    proxy.Transfer(old, "Base");
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
        old.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
    ShapeModule module;
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(module, "Base");
    return module;
}

TEST(ParticleShape, VersionOneConeTurnsRandomDirectionOn)
{
    VersionOneShape cone;
    EXPECT_TRUE(ReadStored(cone).GetRandomDirection());
    VersionOneShape box;
    box.type = kShapeBox;
    const ShapeModule read = ReadStored(box);
    EXPECT_FALSE(read.GetRandomDirection());
    EXPECT_EQ(read.GetType(), kShapeBox);
    EXPECT_EQ(read.GetRadius(), 1.0f) << "missing fields keep their defaults";
}

TEST(ParticleShape, ProceduralBoundsHoldDrawnStartsAndEnds)
{
    const size_t n = 10000;
    const float lifetime = 2.0f, smin = 1.0f, smax = 3.0f;
    const Vector3f scale(1.5f, 0.5f, 2.0f);
    for (int type : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12})
        for (bool randomDirection : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " random " << randomDirection);
            ShapeModule shape;
            shape.SetType(type);
            shape.SetRadius(1.5f);
            shape.SetAngle(40.0f);
            shape.SetLength(3.0f);
            shape.SetBoxSize(Vector3f(1, 2, 3));
            shape.SetRandomDirection(randomDirection);
            ParticleSystemParticles p;
            StartAll(shape, p, n, 1.0f, Matrix4x4f::identity, scale);
            MinMaxAABB box;
            box.Encapsulate(Vector3f(0, 0, 0));
            shape.CalculateProceduralBounds(box, scale, Vector2f(lifetime * smin, lifetime * smax));
            const Vector3f eps(1e-4f, 1e-4f, 1e-4f);
            for (size_t i = 0; i < n; ++i)
                for (float speed : {smin, smax})
                    for (const Vector3f& q : {p.position[i], p.position[i] + p.velocity[i] * speed * lifetime})
                    {
                        ASSERT_TRUE(q.x >= box.m_Min.x - eps.x && q.y >= box.m_Min.y - eps.y && q.z >= box.m_Min.z - eps.z &&
                                    q.x <= box.m_Max.x + eps.x && q.y <= box.m_Max.y + eps.y && q.z <= box.m_Max.z + eps.z)
                            << i << " (" << q.x << ", " << q.y << ", " << q.z << ")";
                    }
        }
}
} // namespace
