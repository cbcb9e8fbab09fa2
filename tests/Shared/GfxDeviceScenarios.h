#pragma once
// Scripted device scenarios: each a plain function that drives one area of the device interface
// through any GfxDevice (a recording device directly, or a client in front of one). Together they
// call every operation of the interface; the client tests read the client's call counts to prove
// it. A scenario leaves no object of its own alive and restores the current device it set.
//
//   for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
//       scenario.run(device);

#include <string>
#include <vector>

class GfxCallLog;
class GfxDevice;
namespace Vistrel
{
class SubProgram;
}

struct GfxDeviceScenario
{
    const char* name;
    void (*run)(GfxDevice& device);
};

const std::vector<GfxDeviceScenario>& GetGfxDeviceScenarios();

// A variant of program type 1 holding the text as its code, with one float4 value parameter of
// the name, compiled on the current device.
Vistrel::SubProgram* CreateScenarioSubProgram(const char* text, const char* valueName);

// The ways a recording device's log may differ when the device sits behind the device client
// instead of being called directly, each with its reason; NormalizeClientComparisonLog applies
// exactly these to a log before two logs are compared call by call.
struct GfxClientLogDifference
{
    std::vector<std::string> operations;
    const char* reason;
};
const std::vector<GfxClientLogDifference>& GetGfxClientLogDifferences();

// The log with the allowed differences taken out: the operations listed are dropped (with the
// invalidation a direct plugin-render call runs inside it), state objects are named by their
// description, repeated declaration requests and calls that change nothing are dropped, and
// objects are renumbered in order of first mention.
GfxCallLog NormalizeClientComparisonLog(const GfxCallLog& log);

// The further ways a log may differ when the client serialises into its command stream and a
// worker replays the stream, each with its reason.
const std::vector<GfxClientLogDifference>& GetGfxStreamLogDifferences();

// NormalizeClientComparisonLog, then the stream's differences taken out.
GfxCallLog NormalizeStreamComparisonLog(const GfxCallLog& log);
