#pragma once
// Which components a component class requires on its game object, which it cannot coexist with,
// and which classes may appear more than once. The tables are built on the first query, once all
// classes are registered; each rule is spread over the registered subclasses of its class.

#include "Runtime/BaseClasses/BaseObject.h"

#include <set>

typedef std::set<ClassIDType> ClassIDSet;

const ClassIDSet& FindRequiredComponentsForComponent(ClassIDType classID);
const ClassIDSet& FindConflictingComponents(ClassIDType classID);
bool DoesComponentAllowMultipleInclusion(ClassIDType classID);

void InitComponentRequirements();

namespace ComponentRequirements
{
void StaticInitialize();
void StaticDestroy();
}
