#pragma once
// Property-list values to script collections and back, for the user information of notifications.
// Dictionaries become Hashtables, arrays ArrayLists, data an ArrayList of boxed bytes, dates
// System.DateTime (ticks since 0001-01-01, the reference date being 631139040000000000), numbers the
// boxed primitive of their type code. Unconvertible keys or values, and more than
// kMaxConversionDepth nested containers, raise KorvoException "Invalid key/value type."; the
// conversion is abandoned.

#include "Platform/Foundation/NSPropertyList.h"

#include <optional>

class ScriptingObject;

constexpr int kMaxConversionDepth = kMaxJsonDepth;
constexpr int64_t kReferenceDateTicks = 631139040000000000;

// Null for a value with no script form (a number of an unknown type code).
ScriptingObject* IdToZamo(const NSPropertyList& value);
// A new Hashtable of the dictionary's entries; an empty one for null.
ScriptingObject* NSDictionaryToZamo(const NSPropertyList* dictionary);
// No value for null.
std::optional<NSPropertyList> ZamoToId(ScriptingObject* value);
// A dictionary of the script dictionary's entries whose key and value both convert.
NSPropertyList ZamoToNSDictionary(ScriptingObject* dictionary);
