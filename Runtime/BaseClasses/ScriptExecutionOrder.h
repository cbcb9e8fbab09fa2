#pragma once
// The script execution order that batches of scripts awaken by. Activation, cloning and the general
// awake of a queue awaken scripts in ascending execution order and, within one order, the highest
// instance ID first.

#include "Runtime/BaseClasses/BaseObject.h"

// The execution order of a script component (class 114 or derived); installed by the script layer.
// Without it, or when it answers for no script, every component counts as order 0.
typedef int (*ScriptExecutionOrderQuery)(Object& behaviour);
void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query);
// The query's answer for a script component; 0 for any other object.
int GetScriptExecutionOrderOf(Object& object);

inline bool ScriptAwakensBefore(int order, int instanceID, int otherOrder, int otherInstanceID)
{
    return order != otherOrder ? order < otherOrder : instanceID > otherInstanceID;
}
