#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace
{
struct RequirementTables
{
    std::map<ClassIDType, ClassIDSet> required;
    std::map<ClassIDType, ClassIDSet> conflicting;
    ClassIDSet multipleInclusion;
    bool initialized = false;
};

RequirementTables* s_Tables = nullptr;
const ClassIDSet s_Empty;

RequirementTables& Tables()
{
    if (s_Tables == nullptr)
        ComponentRequirements::StaticInitialize();
    return *s_Tables;
}

// Inserts `b` into the set of `a` and of every registered class derived from `a`.
void AddRule(std::map<ClassIDType, ClassIDSet>& table, ClassIDType a, ClassIDType b)
{
    if (a == -1 || b == -1)
        return;
    table[a].insert(b);
    dynamic_array<ClassIDType> derived;
    Object::FindAllDerivedClasses(a, derived, false);
    for (ClassIDType d : derived)
        table[d].insert(b);
}

void AddRules(std::map<ClassIDType, ClassIDSet>& table, std::initializer_list<ClassIDType> classes,
              std::initializer_list<ClassIDType> others)
{
    for (ClassIDType a : classes)
        for (ClassIDType b : others)
            AddRule(table, a, b);
}

void StaticInitializeCallback(void*)
{
    ComponentRequirements::StaticInitialize();
}
void StaticDestroyCallback(void*)
{
    ComponentRequirements::StaticDestroy();
}
RegisterRuntimeInitializeAndCleanup s_Registrar(StaticInitializeCallback, StaticDestroyCallback, 0);
}

void ComponentRequirements::StaticInitialize()
{
    if (s_Tables == nullptr)
        s_Tables = new RequirementTables();
}

void ComponentRequirements::StaticDestroy()
{
    delete s_Tables;
    s_Tables = nullptr;
}

void InitComponentRequirements()
{
    RequirementTables& t = Tables();
    if (t.initialized)
        return;
    t.initialized = true;
    t.required.clear();
    t.conflicting.clear();
    t.multipleInclusion.clear();

    std::map<ClassIDType, ClassIDSet>& req = t.required;
    AddRules(req, {25, 33, 12, 15, 76, 198, 199, 20, 108, 212, 54, 50, 53, 230, 133, 167, 82, 81, 56, 122}, {4});
    AddRules(req, {230, 247}, {50});
    AddRules(req, {164, 165, 166, 168, 169, 170}, {180});
    AddRules(req, {102}, {4, 23});
    AddRules(req, {57, 75}, {54});
    AddRules(req, {124, 92}, {20});
    AddRules(req, {223}, {224});
    AddRules(req, {183}, {4, 137});

    std::map<ClassIDType, ClassIDSet>& con = t.conflicting;
    AddRules(con, {33}, {102, 212});
    AddRules(con, {102}, {33});
    AddRules(con, {23}, {212});
    AddRules(con, {212}, {33, 23});
    AddRules(con, {54, 56, 57, 75}, {50, 53, 230});
    AddRules(con, {50, 53, 230}, {54, 56, 57, 75});
    AddRules(con, {246}, {54, 56, 57});
    AddRules(con, {248}, {54, 56, 248});

    t.multipleInclusion = {45,  58,  59,  60,  61,  64,  65,  68,  82,  114, 135, 136, 138, 144,
                           145, 148, 153, 191, 231, 232, 233, 234, 235, 247, 254, 255, 256, 257};
}

const ClassIDSet& FindRequiredComponentsForComponent(ClassIDType classID)
{
    InitComponentRequirements();
    auto it = s_Tables->required.find(classID);
    return it != s_Tables->required.end() ? it->second : s_Empty;
}

const ClassIDSet& FindConflictingComponents(ClassIDType classID)
{
    InitComponentRequirements();
    auto it = s_Tables->conflicting.find(classID);
    return it != s_Tables->conflicting.end() ? it->second : s_Empty;
}

bool DoesComponentAllowMultipleInclusion(ClassIDType classID)
{
    InitComponentRequirements();
    return s_Tables->multipleInclusion.count(classID) != 0;
}
