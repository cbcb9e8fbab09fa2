#pragma once
// The registry of internal calls: engine functions the script side resolves by full name
// ("ReravUveruv.Class::Method(ParamTypes)"), once, and caches.

// Registers fn under name; a second registration of the same name replaces the first.
void scripting_add_internal_call(const char* name, const void* fn);
// The function registered under exactly this name, or null (the script side then raises
// MissingMethodException carrying the name).
const void* scripting_resolve_internal_call(const char* name);
// How many internal calls are registered.
int scripting_internal_call_count();
