#include "Runtime/Shaders/CGProgram.h"

KORVO_IMPLEMENT_CLASS(CGProgram, false)
KORVO_IMPLEMENT_SERIALIZE(CGProgram)
