#include "tests/Shared/GoldenImage.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "tests/Shared/TestPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace korvotest
{
RGBA8Image ReadFramebuffer(ApiGLES& api, GLuint framebuffer, int x, int y, int width, int height)
{
    RGBA8Image image;
    if (width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.assign((size_t)width * (size_t)height * 4, 0);
    const GLuint previous = api.GetFramebufferBinding(gl::kReadFramebuffer);
    api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    api.BindFramebuffer(gl::kReadFramebuffer, previous);
    image.FlipRows();
    return image;
}

std::string GoldenOutputDir()
{
    const std::string binary = BinaryDir();
    std::filesystem::path dir = binary.empty() || binary == "." ? std::filesystem::temp_directory_path()
                                                                : std::filesystem::path(binary);
    dir /= "golden-output";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir.string();
}

std::string GLESImplementationDescription()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.rendererString + ", " + caps.fullVersionString;
}

namespace
{
int ChannelDifference(const RGBA8Image& a, const RGBA8Image& b, size_t at)
{
    int worst = 0;
    for (int c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs((int)a.pixels[at + c] - (int)b.pixels[at + c]));
    return worst;
}

// goldenDir under the checkout's root unless it is absolute.
std::string GoldenFolder(const std::string& goldenDir)
{
    const std::filesystem::path dir(goldenDir);
    return dir.is_absolute() ? goldenDir : (std::filesystem::path(SourceDir()) / dir).string();
}

bool IsGoldenEdge(const RGBA8Image& golden, int x, int y, int step)
{
    if (step < 0)
        return false;
    const size_t at = ((size_t)y * (size_t)golden.width + (size_t)x) * 4;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= golden.width || ny >= golden.height)
                continue;
            const size_t n = ((size_t)ny * (size_t)golden.width + (size_t)nx) * 4;
            for (int c = 0; c < 4; ++c)
                if (std::abs((int)golden.pixels[at + c] - (int)golden.pixels[n + c]) > step)
                    return true;
        }
    return false;
}
} // namespace

::testing::AssertionResult MatchesGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                         const std::string& name, int tolerance)
{
    GoldenTolerance exact;
    exact.channel = tolerance;
    exact.outlierShare = 0.0;
    exact.limit = tolerance;
    exact.edgeStep = -1;
    return MatchesGolden(actual, goldenDir, name, exact);
}

::testing::AssertionResult DumpedFrameMatchesGolden(const std::string& framesDir, int frame, int width, int height,
                                                    const std::string& goldenDir, const std::string& name,
                                                    const GoldenTolerance& tolerance)
{
    char file[32];
    std::snprintf(file, sizeof(file), "/frame-%05d.png", frame);
    RGBA8Image picture;
    if (!ReadPNG(framesDir + file, picture))
        return ::testing::AssertionFailure() << "no picture " << framesDir << file;
    if (picture.width != width || picture.height != height)
        return ::testing::AssertionFailure() << file << " is " << picture.width << " x " << picture.height << ", not " << width
                                             << " x " << height;
    return MatchesGolden(picture, goldenDir, name, tolerance);
}

::testing::AssertionResult MatchesGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                         const std::string& name, const GoldenTolerance& tolerance)
{
    const std::string folder = GoldenFolder(goldenDir);
    const std::string goldenPath = folder + "/" + name + ".png";
    const char* update = std::getenv("KORVO_UPDATE_GOLDENS");
    if (update && std::strcmp(update, "1") == 0)
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (!WritePNG(goldenPath, actual))
            return ::testing::AssertionFailure() << "could not write the golden " << goldenPath;
        return ::testing::AssertionSuccess() << "rewrote " << goldenPath;
    }

    const std::string out = GoldenOutputDir() + "/" + name;
    RGBA8Image golden;
    if (!ReadPNG(goldenPath, golden))
    {
        WritePNG(out + ".actual.png", actual);
        return ::testing::AssertionFailure() << "no golden image " << goldenPath << " (actual image: " << out
                                             << ".actual.png; KORVO_UPDATE_GOLDENS=1 writes it)";
    }
    return MatchesPicture(actual, golden, name, tolerance);
}

::testing::AssertionResult MatchesOtherGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                              const std::string& name, const std::string& label,
                                              const GoldenTolerance& tolerance)
{
    const std::string folder = GoldenFolder(goldenDir);
    RGBA8Image golden;
    if (!ReadPNG(folder + "/" + name + ".png", golden))
        return ::testing::AssertionFailure() << "no golden image " << folder << "/" << name << ".png";
    return MatchesPicture(actual, golden, label, tolerance);
}

::testing::AssertionResult MatchesPicture(const RGBA8Image& actual, const RGBA8Image& golden, const std::string& name,
                                          const GoldenTolerance& tolerance)
{
    const std::string out = GoldenOutputDir() + "/" + name;
    if (golden.width != actual.width || golden.height != actual.height)
    {
        WritePNG(out + ".actual.png", actual);
        return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                             << ", golden " << golden.width << "x" << golden.height;
    }

    RGBA8Image diff = actual;
    size_t beyond = 0, beyondAwayFromEdges = 0, beyondLimit = 0;
    int firstX = -1, firstY = -1;
    std::ostringstream first;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            const size_t at = ((size_t)y * (size_t)actual.width + (size_t)x) * 4;
            const int worst = ChannelDifference(actual, golden, at);
            const bool differs = worst > tolerance.channel;
            // Differing pixels red, matching ones a dim copy of the golden.
            for (int c = 0; c < 3; ++c)
                diff.pixels[at + c] = differs ? (c == 0 ? 255 : 0) : (uint8_t)(golden.pixels[at + c] / 4);
            diff.pixels[at + 3] = 255;
            if (!differs)
                continue;
            ++beyond;
            beyondLimit += worst > tolerance.limit ? 1 : 0;
            beyondAwayFromEdges += IsGoldenEdge(golden, x, y, tolerance.edgeStep) ? 0 : 1;
            if (beyond == 1)
            {
                firstX = x;
                firstY = y;
                first << "(" << (int)actual.pixels[at] << ", " << (int)actual.pixels[at + 1] << ", "
                      << (int)actual.pixels[at + 2] << ", " << (int)actual.pixels[at + 3] << ") against ("
                      << (int)golden.pixels[at] << ", " << (int)golden.pixels[at + 1] << ", "
                      << (int)golden.pixels[at + 2] << ", " << (int)golden.pixels[at + 3] << ")";
            }
        }
    const size_t pixels = (size_t)actual.width * (size_t)actual.height;
    const bool tooMany = double(beyond) > tolerance.outlierShare * double(pixels);
    if (beyondAwayFromEdges == 0 && beyondLimit == 0 && !tooMany)
        return ::testing::AssertionSuccess();
    WritePNG(out + ".actual.png", actual);
    WritePNG(out + ".diff.png", diff);
    return ::testing::AssertionFailure() << name << ": " << beyond << " of " << pixels << " pixels differ by more than "
                                         << tolerance.channel << " (" << beyondAwayFromEdges << " away from edges, "
                                         << beyondLimit << " by more than " << tolerance.limit
                                         << "); the first at (" << firstX << ", " << firstY << ") from the top left, "
                                         << first.str() << "; see " << out << ".actual.png and .diff.png";
}
}
