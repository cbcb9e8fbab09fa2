#pragma once
// Floating-point exception traps: none are enabled on this platform.

inline void InitFloatExceptions() {}
