// Shadows of the deferred paths on Mesa: the shadowed lights' scene (a plane and a cube under a
// shadowed directional sun and a shadowed spot light), culled by the camera and drawn in one
// material through forward, the light pre-pass and deferred shading. Each path's picture has its
// golden, and the two deferred pictures agree with the forward one within the golden tolerance:
// the built-in lighting shaders read the same maps (the sun's collected into screen space) as the
// forward passes do.

#include "tests/Runtime/Camera/ShadowedLightsFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char kDeferredShadowsGoldenDir[] = "tests/Runtime/Camera/golden";
} // namespace

class DeferredShadowsGLESTest : public ShadowedLightsFixture
{
protected:
    RGBA8Image RenderWithPath(RenderingPath path)
    {
        EXPECT_EQ(RenderPath(path), 2) << "both lights are culled with their casters";
        return Frame();
    }
};

TEST_F(DeferredShadowsGLESTest, TheDeferredPathsShadowADirectionalAndASpotLightAsForwardDoes)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartShadowedScene());
    forwardscene::CullJobQueue jobs;
    ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);

    const RGBA8Image forward = RenderWithPath(kRenderPathForward);
    EXPECT_TRUE(korvotest::MatchesGolden(forward, kDeferredShadowsGoldenDir, "forward_shadowed_lights",
                                         korvotest::GoldenTolerance()));
    // Behind the cube along each light the plane is darker than in the open beside it.
    const auto red = [](const RGBA8Image& frame, const Vector3f& p, const Camera& view) {
        const Vector3f s = view.WorldToScreenPoint(p);
        return PixelOf(frame, int(s.x), int(s.y))[0];
    };
    EXPECT_LT(red(forward, Vector3f(0.9f, -1.0f, -5.1f), *camera) + 20,
              red(forward, Vector3f(0.9f, -1.0f, -6.6f), *camera))
        << "the sun's shadow";
    EXPECT_LT(red(forward, Vector3f(-0.9f, -1.0f, -5.3f), *camera) + 20,
              red(forward, Vector3f(-0.9f, -1.0f, -3.8f), *camera))
        << "the spot's shadow";

    const struct
    {
        RenderingPath path;
        const char* golden;
    } paths[] = {{kRenderPathPrePass, "prepass_shadowed_lights"}, {kRenderPathDeferred, "deferred_shadowed_lights"}};
    for (const auto& p : paths)
    {
        const RGBA8Image frame = RenderWithPath(p.path);
        EXPECT_TRUE(korvotest::MatchesGolden(frame, kDeferredShadowsGoldenDir, p.golden, korvotest::GoldenTolerance()));
        korvotest::GoldenTolerance tolerance;
        tolerance.channel = 3;
        EXPECT_TRUE(korvotest::MatchesPicture(frame, forward, std::string(p.golden) + "_against_forward", tolerance));
    }
}
