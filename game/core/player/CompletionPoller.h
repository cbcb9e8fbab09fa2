#pragma once
// CompletionPoller: once a second of game time, settles on the server what ran out on the client:
// crew kept beyond the limit that expired, shuttles whose return time passed, a run-out stim pack.
// An object is asked about once at a time (its id is in flight from the request to its success);
// after a failure its id stays, so it is not asked again while the component lives.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <vector>

namespace Game
{
class Character;

class CompletionPoller final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CompletionPoller, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Character> character; // the account's captain, taken at start
    std::vector<int32_t> expiringCrew;
    std::vector<int32_t> updatingShuttles;
    float elapsed = 0.0f;

    void Start();
    void Update();
    void CheckCrew();
    void CheckShuttles();
    void CheckStimpack();
    void DoExpiration(int32_t crewId);
};

void RegisterCompletionPollerClasses(ScriptRuntime::ImageBuilder& image);
}
