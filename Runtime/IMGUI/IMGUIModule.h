#pragma once
// The immediate-mode GUI module: the module interface over the GUI manager, the GUI scripts of the
// script components and the bracket around each OnGUI call (clip stack, GUI state, the script
// side's begin and end, OnGUI, and the exception path).

struct ScriptingClass;

void InitializeIMGUIModule();
void CleanupIMGUIModule();
// Hands the two above to the module registration (the engine core calls it before module set-up).
void LinkIMGUIModule();

// 1 when the class is null, its display-target query is missing, throws or answers -1; else the
// answer (bit n: draws on display n).
int QueryGUIDisplayTargetOf(ScriptingClass* klass);
