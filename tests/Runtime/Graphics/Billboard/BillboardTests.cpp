// The billboard view values: tangent, normal and angle from a camera's world-to-camera matrix, the
// keyword and the three built-in vectors, and the scope that puts a camera's values back.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// A world-to-camera matrix whose rows are the camera's axes, the third negated (cameras look
// along their -z).
Matrix4x4f BillboardViewFromAxes(const Vector3f& x, const Vector3f& y, const Vector3f& forward)
{
    Matrix4x4f m;
    const Vector3f rows[3] = {x, y, forward * -1.0f};
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = rows[r].x;
        m.Get(r, 1) = rows[r].y;
        m.Get(r, 2) = rows[r].z;
    }
    return m;
}

void ExpectBillboardVec(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}
} // namespace

TEST(Billboard, TangentNormalAndAngleFollowTheView)
{
    const float s = std::sqrt(0.5f);
    const struct
    {
        const char* what;
        Matrix4x4f view;
        Vector3f tangent, normal;
        float angle;
    } kCases[] = {
        // Along +z: t = f x up = (1, 0, 0); atan2(-1, 0) is negative and gets 2 pi.
        {"along +z", BillboardViewFromAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {1, 0, 0}, {0, 0, -1},
         -1.5707964f + 6.2831855f},
        {"along -z", BillboardViewFromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), {-1, 0, 0}, {0, 0, 1}, 1.5707964f},
        // Straight down: f x up vanishes and the camera's x axis stands in.
        {"straight down", BillboardViewFromAxes({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), {1, 0, 0}, {0, 0, -1},
         -1.5707964f + 6.2831855f},
        {"along +x, tilted", BillboardViewFromAxes({0, 0, -1}, {-s, s, 0}, {s, s, 0}), {0, 0, -1}, {-1, 0, 0},
         std::atan2(0.0f, -1.0f)},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Vector3f tangent, normal;
        float angle = -1.0f;
        CalculateBillboardProperties(c.view, tangent, normal, angle);
        ExpectBillboardVec(tangent, c.tangent, "tangent");
        ExpectBillboardVec(normal, c.normal, "normal");
        EXPECT_FLOAT_EQ(angle, c.angle);
        EXPECT_TRUE(angle >= 0.0f && angle < 6.2831855f);
        EXPECT_NEAR(normal.y, 0.0f, 1e-6f); // horizontal
    }
    // A degenerate matrix gives no NaN.
    Matrix4x4f zero;
    std::memset(zero.m_Data, 0, sizeof(zero.m_Data));
    Vector3f tangent, normal;
    float angle = -1.0f;
    CalculateBillboardProperties(zero, tangent, normal, angle);
    EXPECT_FALSE(std::isnan(normal.x) || std::isnan(normal.z) || std::isnan(angle));
}

class BillboardPropsTest : public ::testing::Test
{
protected:
    BillboardPropsTest() { keywords::Initialize(); }
    ~BillboardPropsTest() override { keywords::ResetForTests(); }

    ShaderKeyword Keyword() const { return keywords::Create("BILLBOARD_FACE_CAMERA_POS"); }

    ShaderKeywordSet keywordSet;
    BuiltinShaderParamValues params;
};

TEST_F(BillboardPropsTest, SetWritesTheThreeVectorsAndTheKeyword)
{
    ASSERT_STREQ(GetBuiltinVectorParamName(kShaderVecBillboardNormal), "korvo_BillboardNormal");
    ASSERT_STREQ(GetBuiltinVectorParamName(kShaderVecBillboardTangent), "korvo_BillboardTangent");
    ASSERT_STREQ(GetBuiltinVectorParamName(kShaderVecBillboardCameraParams), "korvo_BillboardCameraParams");
    EXPECT_EQ(BillboardBatchManager::GetFaceCameraPositionKeyword(), Keyword());

    const Matrix4x4f view = BillboardViewFromAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    BillboardBatchManager::SetBillboardShaderProps(keywordSet, params, true, view, Vector3f(1, 2, 3));
    EXPECT_TRUE(keywordSet.IsEnabled(Keyword()));
    EXPECT_EQ(params.vectors[kShaderVecBillboardTangent], Vector4f(1, 0, 0, 0));
    EXPECT_EQ(params.vectors[kShaderVecBillboardNormal], Vector4f(0, 0, -1, 0));
    EXPECT_EQ(params.vectors[kShaderVecBillboardCameraParams], Vector4f(1, 2, 3, -1.5707964f + 6.2831855f));
    BillboardBatchManager::SetBillboardShaderProps(keywordSet, params, false, view, Vector3f(1, 2, 3));
    EXPECT_FALSE(keywordSet.IsEnabled(Keyword()));
}

TEST_F(BillboardPropsTest, ScopeRestoresOnlyWhenApplied)
{
    const Vector4f sentinel(7, 8, 9, 10);
    for (int i : {kShaderVecBillboardNormal, kShaderVecBillboardTangent, kShaderVecBillboardCameraParams})
        params.vectors[i] = sentinel;
    keywordSet.Enable(Keyword());
    const Matrix4x4f shadowView = BillboardViewFromAxes({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    {
        BillboardBatchManager::AutoBillboardShaderProps scope(keywordSet, params);
        scope.Apply(false, shadowView, Vector3f(0, 10, 0));
        EXPECT_FALSE(keywordSet.IsEnabled(Keyword()));
        EXPECT_EQ(params.vectors[kShaderVecBillboardCameraParams].y, 10.0f);
    }
    EXPECT_TRUE(keywordSet.IsEnabled(Keyword()));
    for (int i : {kShaderVecBillboardNormal, kShaderVecBillboardTangent, kShaderVecBillboardCameraParams})
        EXPECT_EQ(params.vectors[i], sentinel) << i;

    // Without Apply the scope's end changes nothing, not even values set meanwhile.
    {
        BillboardBatchManager::AutoBillboardShaderProps scope(keywordSet, params);
        BillboardBatchManager::SetBillboardShaderProps(keywordSet, params, false, shadowView, Vector3f(0, 5, 0));
    }
    EXPECT_FALSE(keywordSet.IsEnabled(Keyword()));
    EXPECT_EQ(params.vectors[kShaderVecBillboardCameraParams].y, 5.0f);
}
