#pragma once
// The calls that reached the stand-ins of subsystems not built yet, in order ("Class.Method" or
// "Class.Method(arguments)"), so tests can see what the game asked of them. Each stand-in is the
// least its callers need and goes when its subsystem lands.

#include <string>
#include <vector>

namespace Game
{
class StandInCalls
{
public:
    static void Record(std::string call);
    static const std::vector<std::string>& Calls();
    static void Clear();
};
}
