// Scenario text and run options as they come from outside: never a crash, and a parse either
// succeeds with events in tick order or fails with a message.

#include "Platform/UIKit/HeadlessRun.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScenarioEvent> events;
    std::string error;
    if (ParseScenario(text, events, error))
    {
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i - 1].tick > events[i].tick)
                abort();
    }
    else if (error.empty() || !events.empty())
        abort();

    // The same bytes as an argument list (NUL-separated); file-reading options are left out.
    std::vector<std::string> args{"player"};
    size_t start = 0;
    for (size_t i = 0; i <= size && args.size() < 64; ++i)
        if (i == size || data[i] == 0)
        {
            args.push_back(text.substr(start, i - start));
            if (args.back() == "--scenario")
                args.back() = "--frames";
            start = i + 1;
        }
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    HeadlessRunOptions options;
    if (!ParseHeadlessRunOptions((int)argv.size(), argv.data(), options, error) && error.empty())
        abort();
    return 0;
}
