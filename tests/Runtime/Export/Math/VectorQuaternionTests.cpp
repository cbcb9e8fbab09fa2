#include "ExportMathTestSupport.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Math/Mathf.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ReravUveruv;

namespace
{
void ExpectNear(const Vector3& expected, const Vector3& actual, float eps = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, eps);
    EXPECT_NEAR(expected.y, actual.y, eps);
    EXPECT_NEAR(expected.z, actual.z, eps);
}

void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float eps = 1e-5f)
{
    EXPECT_NEAR(1.0f, std::fabs(Quaternion::Dot(a, b)), eps);
}

std::vector<std::string> s_Logged;
void RecordLog(const std::string& message, const std::string&, int, bool)
{
    s_Logged.push_back(message);
}
} // namespace

TEST_F(ScriptMathTest, ConstantsAndTolerancesArePinnedAsBits)
{
    EXPECT_EQ(0x3C8EFA35u, Bits(Mathf::Deg2Rad));
    EXPECT_EQ(0x42652EE1u, Bits(Mathf::Rad2Deg));
    EXPECT_EQ(0x2EDBE6FEu, Bits(kVectorEqualitySqrTolerance));
    EXPECT_EQ(0x3F7FFFEFu, Bits(0.999999f));
    EXPECT_EQ(0x00800000u, Bits(Mathf::Epsilon));
    EXPECT_EQ(0x00800000u, Bits(MathfInternal::FloatMinNormal));
    EXPECT_EQ(0x00000001u, Bits(MathfInternal::FloatMinDenormal));
}

TEST_F(ScriptMathTest, EveryInternalCallResolvesByItsFullName)
{
    const char* names[] = {
        "ReravUveruv.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2(ReravUveruv.Vector3&,ReravUveruv.Vector3&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_FromToRotation(ReravUveruv.Vector3&,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_LookRotation(ReravUveruv.Vector3&,ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_Slerp(ReravUveruv.Quaternion&,ReravUveruv.Quaternion&,System.Single,ReravUveruv.Quaternion&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_Lerp(ReravUveruv.Quaternion&,ReravUveruv.Quaternion&,System.Single,ReravUveruv.Quaternion&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_Inverse(ReravUveruv.Quaternion&,ReravUveruv.Quaternion&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(ReravUveruv.Quaternion&,ReravUveruv.Vector3&)",
        "ReravUveruv.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(ReravUveruv.Vector3&,ReravUveruv.Quaternion&)",
        "ReravUveruv.Matrix4x4::INTERNAL_CALL_Inverse(ReravUveruv.Matrix4x4&,ReravUveruv.Matrix4x4&)",
        "ReravUveruv.Matrix4x4::INTERNAL_CALL_TRS(ReravUveruv.Vector3&,ReravUveruv.Quaternion&,ReravUveruv.Vector3&,ReravUveruv.Matrix4x4&)",
        "ReravUveruv.Mathf::GammaToLinearSpace(System.Single)",
        "ReravUveruv.Mathf::LinearToGammaSpace(System.Single)",
        "ReravUveruv.Mathf::NextPowerOfTwo(System.Int32)",
        "ReravUveruv.Random::set_seed(System.Int32)",
        "ReravUveruv.Random::Range(System.Single,System.Single)",
        "ReravUveruv.Random::RandomRangeInt(System.Int32,System.Int32)",
        "ReravUveruv.Random::get_value()",
        "ReravUveruv.Random::INTERNAL_get_onUnitSphere(ReravUveruv.Vector3&)",
        "ReravUveruv.Random::INTERNAL_get_rotation(ReravUveruv.Quaternion&)",
        "ReravUveruv.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes(ReravUveruv.Plane[],ReravUveruv.Matrix4x4&)",
        "ReravUveruv.GeometryUtility::INTERNAL_CALL_TestPlanesAABB(ReravUveruv.Plane[],ReravUveruv.Bounds&)",
    };
    for (const char* name : names)
        EXPECT_NE(nullptr, scripting_resolve_internal_call(name)) << name;
}

TEST_F(ScriptMathTest, AnUnresolvedCallThrowsMissingMethodWithItsNameUntilRegistered)
{
    static const char* kName = "ReravUveruv.Test::NotYetThere(System.Single)";
    static InternalCall<float (*)(float)> call(kName);
    try
    {
        call(3.0f);
        ADD_FAILURE() << "an unregistered call ran";
    }
    catch (const ScriptRuntime::ThrownScriptException& e)
    {
        EXPECT_EQ("System.MissingMethodException", e.GetTypeName());
        EXPECT_EQ(kName, e.GetException()->message.ToUTF8());
    }

    // Registered without its parameter list, as the engine registers calls.
    float (*twice)(float) = [](float f) { return 2 * f; };
    scripting_add_internal_call("ReravUveruv.Test::NotYetThere", (const void*)twice);
    EXPECT_EQ(6.0f, call(3.0f));
}

TEST_F(ScriptMathTest, VectorEqualityHashAndConversions)
{
    const Vector3 a(1, 2, 3), b(1.000001f, 2, 3);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(std::any(b)));
    EXPECT_TRUE(a.Equals(std::any(Vector3(1, 2, 3))));
    EXPECT_FALSE(a.Equals(std::any()));           // null
    EXPECT_FALSE(a.Equals(std::any(Vector4(1, 2, 3, 0)))); // another type
    EXPECT_TRUE(Vector3(0.0f, 0, 0).Equals(std::any(Vector3(-0.0f, 0, 0))));
    EXPECT_TRUE(Vector2(NAN, 1).Equals(std::any(Vector2(NAN, 1))));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1.000001f, 2));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 4.001f));

    EXPECT_EQ(int(Bits(1.0f)) ^ (int(Bits(2.0f)) << 2), Vector2(1, 2).GetHashCode());
    EXPECT_EQ(int(Bits(1.0f)) ^ (int(Bits(2.0f)) << 2) ^ (int(Bits(-3.0f)) >> 2), Vector3(1, 2, -3).GetHashCode());
    EXPECT_EQ(int(Bits(1.0f)) ^ (int(Bits(2.0f)) << 2) ^ (int(Bits(3.0f)) >> 2) ^ (int(Bits(-4.0f)) >> 1),
              Vector4(1, 2, 3, -4).GetHashCode());

    const Vector3 fromV2 = Vector2(1, 2);
    EXPECT_EQ(0.0f, fromV2.z);
    const Vector2 fromV3 = Vector3(4, 5, 6);
    EXPECT_EQ(5.0f, fromV3.y);
    const Vector4 fromV3w = Vector3(1, 2, 3);
    EXPECT_EQ(0.0f, fromV3w.w);
    const Vector3 fromV4 = Vector4(1, 2, 3, 4);
    EXPECT_EQ(3.0f, fromV4.z);

    EXPECT_EQ("(1.0, -2.5, 3.0)", Vector3(1, -2.5f, 3).ToString());
}

TEST_F(ScriptMathTest, VectorIndexersRaiseOnBadIndices)
{
    Vector3 v(1, 2, 3);
    EXPECT_EQ(3.0f, v[2]);
    v.Set(1, 7);
    EXPECT_EQ(7.0f, v.y);
    struct Case
    {
        const char* what;
        float (*get)();
    } cases[] = {
        {"Vector2[2]", [] { return Vector2(1, 2)[2]; }},
        {"Vector3[3]", [] { return Vector3(1, 2, 3)[3]; }},
        {"Vector3[-1]", [] { return Vector3(1, 2, 3)[-1]; }},
        {"Vector4[4]", [] { return Vector4(1, 2, 3, 4)[4]; }},
        {"Quaternion[4]", [] { return Quaternion(1, 2, 3, 4)[4]; }},
    };
    for (const Case& c : cases)
        ExpectRaises(kIndexOutOfRange, c.get, c.what);
    ExpectRaises(kIndexOutOfRange, [&] { v.Set(3, 9); }, "Vector3 set [3]");
    EXPECT_EQ(Vector3(1, 7, 3), v);
}

TEST_F(ScriptMathTest, Vector3Operations)
{
    ExpectNear(Vector3(0, 0, 0), Vector3::Normalize(Vector3(1e-6f, 0, 0)));
    ExpectNear(Vector3(1, 0, 0), Vector3::Normalize(Vector3(2e-5f, 0, 0)));
    Vector3 inPlace(0, 3, 4);
    inPlace.Normalize();
    ExpectNear(Vector3(0, 0.6f, 0.8f), inPlace);

    const Vector3 current(0, 0, 0), target(3, 4, 0);
    EXPECT_TRUE(Vector3::MoveTowards(current, target, 5).Equals(std::any(target)));
    EXPECT_TRUE(Vector3::MoveTowards(target, target, 0).Equals(std::any(target)));
    ExpectNear(Vector3(0.6f, 0.8f, 0), Vector3::MoveTowards(current, target, 1));

    EXPECT_EQ(0.0f, Vector3::Angle(Vector3(0, 3, 0), Vector3(0, 3, 0)));
    EXPECT_NEAR(0.0f, Vector3::Angle(Vector3(1, 2, 3), Vector3(1, 2, 3)), 0.05f); // single-precision rounding
    EXPECT_NEAR(180.0f, Vector3::Angle(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 1e-4f);
    EXPECT_NEAR(90.0f, Vector3::Angle(Vector3(0, 0, 0), Vector3(1, 0, 0)), 1e-4f);

    EXPECT_TRUE(Vector3::Lerp(current, target, 2).Equals(std::any(target)));
    EXPECT_TRUE(Vector3::Lerp(current, target, -1).Equals(std::any(current)));
    EXPECT_TRUE(Vector3::Project(target, Vector3(0, 0, 0)).Equals(std::any(Vector3(0, 0, 0))));
    ExpectNear(Vector3(3, 0, 0), Vector3::Project(target, Vector3(2, 0, 0)));
    ExpectNear(Vector3(0, 4, 0), Vector3::ProjectOnPlane(target, Vector3(2, 0, 0)));
    ExpectNear(Vector3(0.6f, 0.8f, 0), Vector3::ClampMagnitude(target, 1));
    ExpectNear(target, Vector3::ClampMagnitude(target, 6));
    EXPECT_EQ(5.0f, Vector3::Distance(current, target));
    ExpectNear(Vector3(0, 0, -1), Vector3::Cross(Vector3(0, 1, 0), Vector3(1, 0, 0)));
    ExpectNear(Vector3(-1, 2, -3), Vector3::Min(Vector3(-1, 2, 3), Vector3(1, 5, -3)));

    Vector3 a(0, 0, 0), b(0, 3, 0);
    Vector3::OrthoNormalize(a, b);
    ExpectNear(Vector3(1, 0, 0), a);
    ExpectNear(Vector3(0, 1, 0), b);
}

TEST_F(ScriptMathTest, QuaternionOperations)
{
    const Quaternion q = Quaternion::AngleAxis(90, Vector3(0, 2, 0));
    ExpectNear(Vector3(0, 0, -1), q * Vector3(1, 0, 0));
    EXPECT_TRUE(Quaternion::AngleAxis(90, Vector3(0, 1e-7f, 0)).Equals(std::any(Quaternion::identity())));

    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_TRUE(q != negated);
    EXPECT_FALSE(q != q);

    const Quaternion composed = q * Quaternion::AngleAxis(90, Vector3(1, 0, 0));
    ExpectNear(q * (Quaternion::AngleAxis(90, Vector3(1, 0, 0)) * Vector3(0, 1, 0)), composed * Vector3(0, 1, 0));

    ExpectNear(Vector3(10, 20, 30), Quaternion::Euler(10, 20, 30).eulerAngles(), 1e-3f);
    ExpectNear(Vector3(0, 350, 0), Quaternion::Euler(0, -10, 0).eulerAngles(), 1e-3f);
    ExpectNear(Vector3(0, 0, 0), Quaternion(0, 0, 0, 0).eulerAngles()); // too short: the identity

    const Quaternion inverse = Quaternion::Inverse(Quaternion(1, 2, 3, 4));
    EXPECT_TRUE(inverse.Equals(std::any(Quaternion(-1, -2, -3, 4))));

    const Quaternion a = Quaternion::identity(), b = Quaternion::AngleAxis(90, Vector3(0, 0, 1));
    ExpectSameRotation(b, Quaternion::Slerp(a, b, 5));  // t clamped to 1
    ExpectSameRotation(a, Quaternion::Slerp(a, b, -5)); // t clamped to 0
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3(0, 0, 1)), Quaternion::Slerp(a, b, 0.5f));
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3(0, 0, 1)), Quaternion::Lerp(a, b, 0.5f));
    const Quaternion farSide(-b.x, -b.y, -b.z, -b.w);
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3(0, 0, 1)), Quaternion::Lerp(a, farSide, 0.5f));

    ExpectNear(Vector3(0, 1, 0), Quaternion::FromToRotation(Vector3(2, 0, 0), Vector3(0, 3, 0)) * Vector3(1, 0, 0));
    ExpectSameRotation(Quaternion::identity(), Quaternion::LookRotation(Vector3(0, 0, 5)));
    const Quaternion look = Quaternion::LookRotation(Vector3(1, 0, 0), Vector3(0, 1, 0));
    ExpectNear(Vector3(1, 0, 0), look * Vector3(0, 0, 1));
    ExpectNear(Vector3(0, 1, 0), look * Vector3(0, 1, 0));

    // Forward parallel to up: the rotation turning z onto forward.
    ExpectNear(Vector3(0, 1, 0), Quaternion::LookRotation(Vector3(0, 2, 0), Vector3(0, 1, 0)) * Vector3(0, 0, 1));

    s_Logged.clear();
    char* console = nullptr;
    size_t consoleSize = 0;
    FILE* consoleFile = open_memstream(&console, &consoleSize);
    SetConsoleFile(consoleFile);
    GlobalCallbacks::Get().logMessage.Register(&RecordLog);
    const Quaternion zero = Quaternion::LookRotation(Vector3(0, 0, 0));
    GlobalCallbacks::Get().logMessage.Unregister(&RecordLog);
    SetConsoleFile(nullptr);
    fclose(consoleFile);
    free(console);
    EXPECT_TRUE(zero.Equals(std::any(Quaternion::identity())));
    ASSERT_EQ(1u, s_Logged.size());
    EXPECT_NE(std::string::npos, s_Logged[0].find("Look rotation viewing vector is zero"));
}
