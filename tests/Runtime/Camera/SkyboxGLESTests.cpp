// The skybox on Mesa: the standard golden camera with clear flags 1 and a six-sided test sky of six
// solid colours, drawn through the camera's skybox step on the OpenGL ES device. The view's centre
// and a pixel towards every visible face show that face's colour, the face a pixel sees being
// worked out here from the camera's own screen rays; the frames match their goldens. A second view
// looks towards a corner of the sky, where three faces meet.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GoldenSceneFixture.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
void RegisterSkyboxGLESClasses()
{
    RegisterShaderAssetClasses();
    goldentest::RegisterGoldenSceneClasses();
}
const bool kSkyClassesAdded = (shadertest::ExtraClasses() = &RegisterSkyboxGLESClasses, true);

constexpr const char kSkyGoldenDir[] = "tests/Runtime/Camera/golden";

// The test sky's colours in face order (+z, -z, +x, -x, +y, -y), as the shader's defaults give them.
const int kFaceColors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

// The face of the sky cube a direction meets, and how clearly (the lead of its axis over the next).
int FaceOfDirection(const Vector3f& d, float& lead)
{
    const float a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : (a[1] >= a[2] ? 1 : 2);
    lead = a[axis] - std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    const int faceOfAxis[3] = {2, 4, 0}; // +x, +y, +z
    return faceOfAxis[axis] + (d[axis] < 0.0f ? 1 : 0);
}
} // namespace

class SkyboxGLESTest : public goldentest::GoldenSceneFixture<ShaderAssetFixture>
{
protected:
    SkyboxGLESTest() { (void)kSkyClassesAdded; }

    // Draws the camera's background: its clear, then its skybox step.
    RGBA8Image DrawSky(Camera& view)
    {
        BeginCameraFrame(view);
        view.RenderSkybox();
        return Frame();
    }

    // For every face the view sees, the pixel nearest the centre that sees it clearly, and (when
    // no seam runs through it) the centre pixel: each shows its face's colour. Returns the faces seen.
    std::vector<int> CheckFacesSeen(const Camera& view, const RGBA8Image& frame, bool checkCentre)
    {
        std::vector<int> nearestPixel(6, -1);
        std::vector<float> nearestDistance(6, 1e9f);
        int centreFace = -1;
        for (int y = 0; y < goldentest::kGoldenSize; ++y)
            for (int x = 0; x < goldentest::kGoldenSize; ++x)
            {
                float lead = 0.0f;
                const Ray ray = view.ScreenPointToRay(Vector2f(x + 0.5f, y + 0.5f));
                const int face = FaceOfDirection(ray.GetDirection(), lead);
                const float cx = x + 0.5f - goldentest::kGoldenSize / 2.0f, cy = y + 0.5f - goldentest::kGoldenSize / 2.0f;
                if (x == goldentest::kGoldenSize / 2 && y == goldentest::kGoldenSize / 2)
                    centreFace = face;
                if (lead < 0.05f)
                    continue; // near a seam
                const float distance = cx * cx + cy * cy;
                if (distance < nearestDistance[size_t(face)])
                {
                    nearestDistance[size_t(face)] = distance;
                    nearestPixel[size_t(face)] = y * goldentest::kGoldenSize + x;
                }
            }
        std::vector<int> seen;
        const std::vector<int> centre = PixelOf(frame, goldentest::kGoldenSize / 2, goldentest::kGoldenSize / 2);
        if (checkCentre)
        {
            EXPECT_EQ(centre, (std::vector<int>{kFaceColors[centreFace][0], kFaceColors[centreFace][1],
                                             kFaceColors[centreFace][2], 255}))
            << "centre, face " << centreFace;
        }
        for (int face = 0; face < 6; ++face)
        {
            const int at = nearestPixel[size_t(face)];
            if (at < 0)
                continue;
            seen.push_back(face);
            const int x = at % goldentest::kGoldenSize, y = at / goldentest::kGoldenSize;
            EXPECT_EQ(PixelOf(frame, x, y), (std::vector<int>{kFaceColors[face][0], kFaceColors[face][1],
                                                              kFaceColors[face][2], 255}))
                << "face " << face << " at (" << x << ", " << y << ")";
        }
        return seen;
    }
};

TEST_F(SkyboxGLESTest, ASixSidedSkyFillsTheStandardView)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartScene());
    ResetCameraRenderHooks();
    Shader* shader = LoadTestShader("Test-SixSidedSky");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Korvo::Material* sky = Korvo::Material::CreateMaterial(*shader, 0);
    m_Assets.insert(m_Assets.begin(), sky);
    settings->SetSkyboxMaterial(sky);
    camera->SetClearFlags(Camera::kSkybox);

    const RGBA8Image frame = DrawSky(*camera);
    EXPECT_EQ(CheckFacesSeen(*camera, frame, true), std::vector<int>{1}) << "looking down -z only the -z face shows";
    EXPECT_TRUE(MatchesSceneGolden(kSkyGoldenDir, "skybox_six_sided"));

    // Towards the corner (-1, 1, -1): the -z, -x and +y faces meet in the middle.
    TurnCamera(*camera, AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f * 1.25f) *
                            AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.6154797f));
    const RGBA8Image corner = DrawSky(*camera);
    EXPECT_EQ(CheckFacesSeen(*camera, corner, false), (std::vector<int>{1, 3, 4})) << "the seams meet at the centre";
    EXPECT_TRUE(MatchesSceneGolden(kSkyGoldenDir, "skybox_six_sided_corner"));

    // Without a sky material the camera's background stays its clear.
    settings->SetSkyboxMaterial(nullptr);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    const RGBA8Image cleared = DrawSky(*camera);
    EXPECT_EQ(PixelOf(cleared, 64, 64), (std::vector<int>{0, 0, 0, 255}));
}
