#include "tests/Shared/GoldenImage.h"

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "tests/Shared/TestPaths.h"

#include <algorithm>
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

::testing::AssertionResult MatchesGolden(const RGBA8Image& actual, const std::string& goldenDir,
                                         const std::string& name, int tolerance)
{
    const std::filesystem::path dir(goldenDir);
    const std::string folder = dir.is_absolute() ? goldenDir : (std::filesystem::path(SourceDir()) / dir).string();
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
    if (golden.width != actual.width || golden.height != actual.height)
    {
        WritePNG(out + ".actual.png", actual);
        return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                             << ", golden " << golden.width << "x" << golden.height;
    }

    RGBA8Image diff = actual;
    size_t mismatches = 0;
    int firstX = -1, firstY = -1;
    std::ostringstream first;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            const size_t at = ((size_t)y * (size_t)actual.width + (size_t)x) * 4;
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs((int)actual.pixels[at + c] - (int)golden.pixels[at + c]));
            const bool differs = worst > tolerance;
            // Differing pixels red, matching ones a dim copy of the golden.
            for (int c = 0; c < 3; ++c)
                diff.pixels[at + c] = differs ? (c == 0 ? 255 : 0) : (uint8_t)(golden.pixels[at + c] / 4);
            diff.pixels[at + 3] = 255;
            if (!differs)
                continue;
            if (mismatches++ == 0)
            {
                firstX = x;
                firstY = y;
                first << "(" << (int)actual.pixels[at] << ", " << (int)actual.pixels[at + 1] << ", "
                      << (int)actual.pixels[at + 2] << ", " << (int)actual.pixels[at + 3] << ") against ("
                      << (int)golden.pixels[at] << ", " << (int)golden.pixels[at + 1] << ", "
                      << (int)golden.pixels[at + 2] << ", " << (int)golden.pixels[at + 3] << ")";
            }
        }
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    WritePNG(out + ".actual.png", actual);
    WritePNG(out + ".diff.png", diff);
    return ::testing::AssertionFailure() << name << ": " << mismatches << " pixels differ by more than " << tolerance
                                         << "; the first at (" << firstX << ", " << firstY << ") from the top left, "
                                         << first.str() << "; see " << out << ".actual.png and .diff.png";
}
}
