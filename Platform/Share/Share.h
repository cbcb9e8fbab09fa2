#pragma once
// The share sheet, a layer of our own. Linux has no share sheet, so sharing a screenshot with
// text does the part this platform can: the screenshot is taken as a PNG through the capturer
// the game's glue installs (the engine's own capture), and the request, the screenshot's file and
// its three texts, is recorded in order where the platform would open its sheet. Without a
// capturer the request is recorded without a file. Main thread only; links nothing of the engine.

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Share
{
// The file name the screenshot is captured under.
inline constexpr const char* kScreenshotName = "share_screenshot.png";

// Takes a PNG of the current frame under the name; the path the file gets, "" when refused.
using Capturer = std::function<std::string(const std::string& name)>;
void SetCapturer(Capturer capturer);
bool HasCapturer();

struct Request
{
    std::string screenshot; // "" without one
    std::array<std::string, 3> texts;
};

// Captures the screenshot, then records the request with the three texts in order.
void ShareScreenshotWithText(const std::string& first, const std::string& second, const std::string& third);
const std::vector<Request>& Requests();
// Forgets the requests and the capturer.
void Reset();
}
