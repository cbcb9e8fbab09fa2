#include "Platform/Share/Share.h"

#include <utility>

namespace Share
{
namespace
{
struct State
{
    Capturer capturer;
    std::vector<Request> requests;
};
State& Current()
{
    static State s_State;
    return s_State;
}
}

void SetCapturer(Capturer capturer) { Current().capturer = std::move(capturer); }
bool HasCapturer() { return bool(Current().capturer); }

void ShareScreenshotWithText(const std::string& first, const std::string& second, const std::string& third)
{
    Request request;
    if (Current().capturer)
        request.screenshot = Current().capturer(kScreenshotName);
    request.texts = {first, second, third};
    Current().requests.push_back(std::move(request));
}

const std::vector<Request>& Requests() { return Current().requests; }

void Reset() { Current() = State(); }
}
