#pragma once
// Calling a script component's own parameterless method by name after a delay, once or repeatedly.
// Each request is one delayed call on the component (mode 3: the fixed-step or after-update pass,
// whichever comes first once due) whose user data is an owned copy of the name. Disabling or
// deactivating the component cancels nothing; a destroyed component's calls are dropped. Names are
// compared byte-wise. Main thread only.

class ViroZizuvadez;

// Raises KorvoException "Invoke repeat rate has to be larger than 0.00001F)" for a rate that is
// neither 0 nor above 0.00001; nothing is scheduled then.
void InvokeDelayed(ViroZizuvadez& component, const char* methodName, float time, float repeatRate);
void CancelInvoke(ViroZizuvadez& component);
void CancelInvoke(ViroZizuvadez& component, const char* methodName);
bool IsInvoking(ViroZizuvadez& component);
bool IsInvoking(ViroZizuvadez& component, const char* methodName);
