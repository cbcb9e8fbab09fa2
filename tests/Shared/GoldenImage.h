#pragma once
// Golden-image checks for the OpenGL ES tests: an RGBA8 read-back is compared with a PNG under the
// test's golden/ folder, each channel within a tolerance. On a mismatch the actual image and a
// difference image are written to the test output folder and the count of differing pixels and
// the first one are reported. KORVO_UPDATE_GOLDENS=1 rewrites the goldens instead (look at them
// once before committing them). The rendered-picture form allows a few differing edge pixels.
//
//   EXPECT_TRUE(korvotest::MatchesGolden(korvotest::ReadFramebuffer(api, fbo, 0, 0, 64, 32),
//                                        "tests/Runtime/GfxDevice/opengles/golden", "blit_scaled"));

#include "Classes/Korvo/PNGImage.h"
#include "Runtime/GfxDevice/opengles/IncludesGLES.h"

#include <gtest/gtest.h>

#include <string>

class ApiGLES;

namespace korvotest
{
// Reads a rectangle of a framebuffer as RGBA8, top row first; the read binding is restored.
RGBA8Image ReadFramebuffer(ApiGLES& api, GLuint framebuffer, int x, int y, int width, int height);

// The folder actual and difference images go to (under the build folder, else the temporary one).
std::string GoldenOutputDir();

// goldenDir is relative to the checkout's root (or absolute).
::testing::AssertionResult MatchesGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                         const std::string& name, int tolerance = 1);

// The tolerance of rendered pictures: every pixel away from an edge within `channel` per channel,
// at most `outlierShare` of all pixels beyond it (edges, where rasterisers differ), none beyond
// `limit`. A pixel is an edge when one of its eight neighbours in the golden differs from it by
// more than `edgeStep` in a channel (edgeStep < 0: no pixel is an edge).
struct GoldenTolerance
{
    int channel = 2;
    double outlierShare = 0.005;
    int limit = 64;
    int edgeStep = 16;
};
::testing::AssertionResult MatchesGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                         const std::string& name, const GoldenTolerance& tolerance);
// The same check against a picture in memory (never rewritten); failures are written under `name`.
::testing::AssertionResult MatchesPicture(const RGBA8Image& actual, const RGBA8Image& expected, const std::string& name,
                                          const GoldenTolerance& tolerance);
// The check against the golden of another picture (say, another path's), which
// KORVO_UPDATE_GOLDENS=1 leaves alone; failures are written under `label`.
::testing::AssertionResult MatchesOtherGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                              const std::string& name, const std::string& label,
                                              const GoldenTolerance& tolerance);

// The picture a headless run with --dump-frames wrote for a frame ("frame-NNNNN.png" in framesDir),
// of the screen's size, against a golden with the rendered-picture tolerance (or the one given).
::testing::AssertionResult DumpedFrameMatchesGolden(const std::string& framesDir, int frame, int width, int height,
                                                    const std::string& goldenDir, const std::string& name,
                                                    const GoldenTolerance& tolerance = GoldenTolerance());

// The OpenGL ES implementation the pictures were made with ("renderer, version"), from the caps
// the current device filled; logged with golden results since goldens are made on Mesa.
std::string GLESImplementationDescription();
}
