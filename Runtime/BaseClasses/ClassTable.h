#pragma once
// The table of every class of this system, and the registration of the classes it names but no
// linked module implements yet: those are registered without a factory, so the derivation matrix,
// class-name lookups and the component rules see the whole hierarchy while Produce refuses them.

#include "Runtime/BaseClasses/BaseObject.h"

struct ClassTableEntry
{
    ClassIDType classID;
    const char* name;
    ClassIDType baseID;
    bool isAbstract;
};

const int kClassTableSize = 91;
extern const ClassTableEntry kClassTable[kClassTableSize];

const ClassTableEntry* FindClassTableEntry(ClassIDType id);

// The order in which start-up registers the engine classes (every table class but Object, which
// the registry registers itself). Bases need not come first: a class registers its base first.
const int kClassRegistrationOrderSize = 90;
extern const ClassIDType kClassRegistrationOrder[kClassRegistrationOrderSize];

// Records a registration callback, in registration order, for every table class that has none yet.
// Call it after every module's registration hooks and before Object::InitializeAllClasses.
void RegisterClassTableStandIns();

// The registration hooks of the classes this library implements.
void RegisterObjectModelClasses();

