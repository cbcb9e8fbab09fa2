// Every internal-call name of the published surface (InternalCallInventory.txt, made by
// tools/internal-call-inventory.py) against the registered calls, resolved through a call cell as a
// script call site resolves it. A name not built yet stands in kNotBuiltYet; the test fails on a name
// that neither resolves nor is listed there, and on a listed name that now resolves.
#include "Runtime/Export/InternalCallRegistration.h"

#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Names of the surface without a registered call yet; only ever shrinks.
const char* const kNotBuiltYet[] = {
    "",
};

std::vector<std::string> ReadInventory()
{
    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Runtime/Export/InternalCallInventory.txt"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Resolves the name through a call site's cell; false when the runtime raises MissingMethodException.
bool ResolvesAsACallSite(std::deque<std::string>& names, std::deque<ScriptRuntime::InternalCallCell>& cells,
                         const std::string& name)
{
    names.push_back(name + "()");
    cells.emplace_back(names.back().c_str());
    try
    {
        return ScriptRuntime::GetInternalCall(cells.back()) != nullptr;
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_EQ(thrown.GetTypeName(), "System.MissingMethodException") << name;
        return false;
    }
}

class InternalCallInventoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ReravUveruv::RegisterScriptApiClasses(); }
    void TearDown() override { ScriptRuntime::ResetForTests(); }
};
} // namespace

TEST_F(InternalCallInventoryTest, EveryNameResolvesOrIsListedAsNotBuiltYet)
{
    const std::vector<std::string> inventory = ReadInventory();
    ASSERT_GT(inventory.size(), 1000u) << "the inventory did not load";
    const std::set<std::string> inInventory(inventory.begin(), inventory.end());
    std::set<std::string> notBuilt;
    for (const char* name : kNotBuiltYet)
        if (*name)
        {
            EXPECT_TRUE(notBuilt.insert(name).second) << "listed twice: " << name;
            EXPECT_TRUE(inInventory.count(name)) << "listed as not built yet but not in the inventory: " << name;
        }

    RegisterAllInternalCalls();
    // The cells outlive the test body: the runtime links resolved cells until its reset.
    static std::deque<std::string> s_Names;
    static std::deque<ScriptRuntime::InternalCallCell> s_Cells;
    int resolved = 0;
    for (const std::string& name : inventory)
    {
        const bool resolves = ResolvesAsACallSite(s_Names, s_Cells, name);
        resolved += resolves;
        if (!resolves && !notBuilt.count(name))
            ADD_FAILURE() << "no internal call is registered under " << name;
        if (resolves && notBuilt.count(name))
            ADD_FAILURE() << name << " resolves now: take it off the not-built-yet list";
    }
    ScriptRuntime::ResetForTests();
    printf("  names of the surface resolved: %d of %zu\n", resolved, inventory.size());
}
