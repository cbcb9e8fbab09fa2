#pragma once
// Where the player's start-up goes, phase by phase, until its first frame has run: the graphics
// context and device, the content loads, shader parsing and program compilation, and the first
// frame. Each moment counts for the innermost phase open at it (a shader parsed during a scene
// load is shader time, not load time). Only the thread that opens the first phase is counted;
// after EndStartupTimings a phase costs an atomic read.
//
//   { StartupTiming timing(kStartupShaders); shader.Parse(); }

#include <chrono>

enum StartupPhase
{
    kStartupContext,
    kStartupContent,
    kStartupShaders,
    kStartupFirstFrame,
    kStartupPhaseCount
};

class StartupTiming
{
public:
    explicit StartupTiming(StartupPhase phase);
    ~StartupTiming();
    StartupTiming(const StartupTiming&) = delete;
    StartupTiming& operator=(const StartupTiming&) = delete;

private:
    bool m_Counted;
};

// The phase's seconds so far.
double GetStartupSeconds(StartupPhase phase);
// Closes the accounting at this moment (after the first frame); the first call counts.
void EndStartupTimings();
bool StartupTimingsEnded();
std::chrono::steady_clock::time_point GetStartupTimingsEnd();
// Starts the accounting afresh, reading the given clock (null: the steady clock).
using StartupClock = std::chrono::steady_clock::time_point (*)();
void ResetStartupTimingsForTests(StartupClock now = nullptr);
