#pragma once
// The fixed texts of the automation framework's self-check: the catalogue check before a launch,
// and the comparison of a validation run with its declared expectations.
// Formats take their values at "{0}", "{1}", ... and insert them as data.

namespace Game::Protocol::AutomationValidation
{
// [SECTION] Before a launch
namespace Catalogue
{
inline constexpr char kErrorPrefix[] = "Framework check: ";
inline constexpr char kWarningPrefix[] = "Framework check warning: ";
// Every error and warning: prefix, then its text.
inline constexpr char kFindingFormat[] = "{0}{1}";
inline constexpr char kListSeparator[] = ", ";
inline constexpr char kSuiteSuffix[] = "Tests";
// A category of this name would be taken for the all-tests launch.
inline constexpr char kReservedCategory[] = "all";

// test
inline constexpr char kWebWithoutNames[] = "the dependency web of {0} names no test";
// test, name
inline constexpr char kWebUnknownName[] = "the dependency web of {0} names {1}, which no test is called";
// test
inline constexpr char kWebSelf[] = "the dependency web of {0} names the test itself";
// first test, second test
inline constexpr char kWebMutual[] = "{0} and {1} name each other in their dependency webs";
// test
inline constexpr char kWebWithOrder[] = "{0} has a dependency web and a test order in an ordered class; it may have one of them";
// test
inline constexpr char kOrderZeroNotDebug[] = "class order 0 is kept for debug classes, but a class of that order is not one (seen at {0})";
// order
inline constexpr char kMissingClassOrder[] = "class order {0} is missing: class orders run 0, 1, 2, ... without gaps";
// order, class
inline constexpr char kRepeatedTestOrder[] = "test order {0} is given to more than one test of the class order of {1}";
// class, order
inline constexpr char kMissingTestOrder[] = "test order {1} is missing in the class order of {0}: test orders run 1, 2, 3, ... without gaps";
// class
inline constexpr char kClassSuffix[] = "the test class {0} does not end in \"Tests\"";
// test, classes
inline constexpr char kRepeatedName[] = "more than one test is named {0}: in {1}";
// test, name
inline constexpr char kFloatingNotOnce[] = "the floating dependency {1} of {0} does not name exactly one test";
// test
inline constexpr char kReactionWithoutPrimary[] = "the reaction test {0} does not name the test it reacts to";
// test, name
inline constexpr char kReactionUnknown[] = "the reaction test {0} reacts to {1}, which no test is called";
// name, test
inline constexpr char kReactionNotBuddy[] = "{0}, which the reaction test {1} reacts to, is no buddy test";
inline constexpr char kReactionOfReaction[] = "{0}, which the reaction test {1} reacts to, is itself a reaction test";
// test
inline constexpr char kPrimaryWithReactionOf[] = "the primary buddy test {0} names a test it reacts to; the name is ignored";
// tests
inline constexpr char kInvalidCategories[] = "these tests have an invalid first category name: {0}";

// pass or fail word
inline constexpr char kSummary[] = "Framework check before the launch: {0}";
inline constexpr char kPassWord[] = "passed";
inline constexpr char kFailWord[] = "failed";
}

// [SECTION] After a validation run
namespace Run
{
inline constexpr char kNoValidationTests[] = "no test declares what a validation run should find";
// test
inline constexpr char kNoExpectations[] = "{0} ran in the validation run without declared expectations";
inline constexpr char kNotFailed[] = "it was expected to fail";
inline constexpr char kNotPassed[] = "it was expected to pass";
inline constexpr char kNotIgnored[] = "it was expected to be ignored";
inline constexpr char kNotSkipped[] = "it was expected to be skipped";
// actual position
inline constexpr char kOrderMismatch[] = "it ran at position {0}";
// value
inline constexpr char kBadOrderValue[] = "its expected position \"{0}\" is no number";
// named test
inline constexpr char kBeforeMismatch[] = "it was expected to run before {0}";
inline constexpr char kAfterMismatch[] = "it was expected to run after {0}";
inline constexpr char kNotRun[] = "{0}, which it names, did not run";
// test, mismatch
inline constexpr char kExpectationError[] = "{0}: {1}";
// pass or fail word
inline constexpr char kSummary[] = "Framework check after the validation run: {0}";
}
}
