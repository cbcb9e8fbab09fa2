#pragma once
// The framework's self-check. Before a launch the catalogue check reads every test's attributes
// (dependency webs, class and test orders, class and test names, floating dependencies, buddy
// roles, category names); after a validation run the run check compares what happened to each
// test with the expectations of its first Validate attribute. Every finding is collected, none
// stops a check. AutomationMaster::ValidateFramework_Phase1 and _Phase2 run them on the program's
// catalogue and report the findings.

#include "game/automation/framework/AutomationMaster.h"

#include <string>
#include <vector>

namespace Game
{
struct CatalogueFindings
{
    // Each error once, in the order first found.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// The checks over the tests (class name "|" method name, in list order) and the automation
// classes, the debug classes included.
CatalogueFindings CheckTestCatalogue(const std::vector<TestEntry>& tests, const std::vector<ScriptingClass*>& classes);

// The mismatches of a validation run: the run log (the methods launched, in order) against the
// run's results; one error when no test of the catalogue declares Validate.
std::vector<std::string> CheckValidationRun(const std::vector<TestEntry>& tests, const std::vector<const ScriptingMethodRecord*>& runLog,
                                            const BatchContext& results);

// A category name a launch can select: its first character a letter or digit, not the reserved
// word in any case, only letters, digits, white space, "_" and "/".
bool IsValidCategoryName(const std::string& name);
}
