#pragma once
// The kit's text for a result code; "Unknown error." outside 0..95.

#include "Platform/FMOD/fmod.hpp"

const char* FMOD_ErrorString(int result);
