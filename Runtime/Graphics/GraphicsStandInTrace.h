#pragma once
// Stand-ins of the texture layer record their calls here until the texture code replaces them;
// tests read the trace to check what the device start-up and reloads asked for.

#include <string>
#include <vector>

std::vector<std::string>& GraphicsStandInTrace();
