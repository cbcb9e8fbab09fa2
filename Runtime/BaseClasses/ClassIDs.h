#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// Class IDs that code outside the class's own library tests for.
const ClassIDType kScriptBehaviourClassID = 114;
