#pragma once
// The text asset lives with the script bridge; this name stays for the shader assets' includes.
#include "Runtime/Scripting/TextAsset.h"
