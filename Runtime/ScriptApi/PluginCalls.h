#pragma once
// The native plugins' C entry points that script code reaches by name, outside the table of
// internal calls.

namespace ReravUveruv
{
// The advertising-identifier plugin: a heap copy (the caller frees it) of the device's advertising
// identifier in UTF-8, or null when ad tracking is limited.
inline constexpr char kGetIdfaCallName[] = "__Internal::getIdfa";
using GetIdfaCall = char* (*)();
}
