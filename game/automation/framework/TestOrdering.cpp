// The run order of a launch: class orders and test orders pass by pass, the rest after them, the
// buddy tests handed to the buddy system.
#include "game/automation/framework/AutomationMaster.h"

#include "game/automation/framework/BuddyHandler.h"
#include "game/core/protocol/AutomationRunProtocol.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

namespace Game
{
namespace
{
namespace OrderTexts = Protocol::AutomationRun::Ordering;

const ScriptingClass* ClassOfTest(const TestEntry& entry) { return entry.second != nullptr ? entry.second->declaringClass : nullptr; }

// The elements of a that b lacks, then those of b that a lacks.
std::vector<TestEntry> UniqueBetween(const std::vector<TestEntry>& a, const std::vector<TestEntry>& b)
{
    std::vector<TestEntry> unique;
    for (const TestEntry& e : a)
        if (!Holds(b, e))
            unique.push_back(e);
    for (const TestEntry& e : b)
        if (!Holds(a, e))
            unique.push_back(e);
    return unique;
}

void OrderNotice(const std::string& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(ScriptRuntime::String(text.c_str()).Get())); }

// The tests of the run list not yet ordered: each key's positions in the list, the first left first.
class RemainingTests
{
public:
    explicit RemainingTests(const std::vector<TestEntry>& list) : m_List(list), m_Taken(list.size(), false)
    {
        for (size_t i = 0; i < list.size(); ++i)
            m_Positions[list[i].first].push_back(i);
    }
    // Takes the first remaining test with the key into the result, or an empty entry with a notice.
    void MoveInto(const std::string& testKey, const std::string& orderKey, std::vector<TestEntry>& result)
    {
        const auto found = m_Positions.find(testKey);
        if (found == m_Positions.end() || found->second.empty())
        {
            OrderNotice(FillFormat(OrderTexts::kMissingKey, {orderKey, testKey}));
            result.emplace_back();
            return;
        }
        const size_t position = found->second.front();
        found->second.pop_front();
        m_Taken[position] = true;
        result.push_back(m_List[position]);
    }
    // What is left, in the list's order.
    void AppendRest(std::vector<TestEntry>& result) const
    {
        for (size_t i = 0; i < m_List.size(); ++i)
            if (!m_Taken[i])
                result.push_back(m_List[i]);
    }

private:
    const std::vector<TestEntry>& m_List;
    std::vector<bool> m_Taken;
    std::unordered_map<std::string, std::deque<size_t>> m_Positions;
};

// An order key: the class part and the test part.
struct OrderKey
{
    std::string testKey;
    std::string classPart;
    std::string testPart;
    std::string Text() const { return classPart + "|" + testPart; }
};
}

std::vector<TestEntry> AutomationMaster::OrderTests(const std::vector<TestEntry>& runList)
{
    AutomationRunState& run = AutomationState();
    const size_t length = runList.size();
    if (length < 2)
        return runList;

    run.MasterDependencies = {};
    run.MasterlessDependencies = {};
    for (const TestEntry& entry : runList)
    {
        if (GetCustomAttribute<DependencyClass>(ClassOfTest(entry)))
            run.MasterDependencies.push_back(entry);
        else if (GetCustomAttribute<DependencyTest>(entry.second))
            run.MasterlessDependencies.push_back(entry);
    }

    std::vector<TestEntry> result;
    if (run.MasterDependencies.empty())
        result = runList;
    else
    {
        // The order keys in master order; the class tally, of which only the length (the number of
        // passes) counts: a master test adds an entry unless it carries a test order and its class
        // order has one already (that entry is only counted up).
        std::vector<OrderKey> keys;
        size_t passes = 0;
        std::set<int32_t> tallied;
        for (const TestEntry& entry : run.MasterDependencies)
        {
            const int32_t classOrder = GetCustomAttribute<DependencyClass>(ClassOfTest(entry))->order;
            Ref<DependencyTest> test = GetCustomAttribute<DependencyTest>(entry.second);
            if (!(test && tallied.count(classOrder) != 0))
                ++passes;
            tallied.insert(classOrder);
            keys.push_back({entry.first, std::to_string(classOrder), test ? std::to_string(test->order) : OrderTexts::kUnordered + std::to_string(classOrder)});
        }
        // By class part: how many ordered keys, and the first key of each test part; unordered keys
        // by their test part, in master order.
        std::map<std::string, size_t> orderedCount;
        std::map<std::pair<std::string, std::string>, size_t> firstOrdered;
        std::map<std::string, std::vector<size_t>> unordered;
        for (size_t k = 0; k < keys.size(); ++k)
        {
            if (keys[k].testPart.find(OrderTexts::kUnordered) != std::string::npos)
            {
                unordered[keys[k].testPart].push_back(k);
                continue;
            }
            ++orderedCount[keys[k].classPart];
            firstOrdered.emplace(std::make_pair(keys[k].classPart, keys[k].testPart), k);
        }

        RemainingTests remaining(runList);
        for (size_t i = 0; i < passes; ++i)
        {
            const std::string classOrder = std::to_string(run.ValidationRun ? int64_t(i) : int64_t(i) + 1);
            const auto counted = orderedCount.find(classOrder);
            const size_t ordered = counted != orderedCount.end() ? counted->second : 0;
            for (size_t j = 1; j <= ordered; ++j)
            {
                const std::string position = std::to_string(j);
                const auto key = firstOrdered.find({classOrder, position});
                if (key == firstOrdered.end())
                {
                    OrderNotice(FillFormat(OrderTexts::kMissingKey, {classOrder + "|" + position, ""}));
                    result.emplace_back();
                    continue;
                }
                remaining.MoveInto(keys[key->second].testKey, keys[key->second].Text(), result);
            }
            const auto pass = unordered.find(OrderTexts::kUnordered + std::to_string(i + 1));
            if (pass != unordered.end())
                for (size_t k : pass->second)
                    remaining.MoveInto(keys[k].testKey, keys[k].Text(), result);
        }
        remaining.AppendRest(result);
    }

    if (result.size() != length)
        ScriptRuntime::Throw(ReravUveruv::KorvoException::New(ScriptRuntime::String(OrderTexts::kOrderingError)).Get());

    BuddyShared& buddy = BuddyHandler::Shared();
    buddy.Buddies = {};
    buddy.BuddySystemMarked = {};
    for (const TestEntry& entry : result)
        if (GetCustomAttribute<BuddySystem>(entry.second))
            buddy.BuddySystemMarked.push_back(entry);
    std::vector<TestEntry> primaries;
    for (const TestEntry& entry : buddy.BuddySystemMarked)
        if (GetCustomAttribute<BuddySystem>(entry.second)->buddy == BuddyRole::Action)
            primaries.push_back(entry);
    Ref<AutomationMaster> runner = get_StaticSelfComponent();
    for (const TestEntry& primary : primaries)
    {
        std::vector<TestEntry> reactions;
        for (const TestEntry& marked : buddy.BuddySystemMarked)
            if (GetCustomAttribute<BuddySystem>(marked.second)->ReactionOf == primary.second->name)
                reactions.push_back(marked);
        buddy.BuddySystemMarked = UniqueBetween(buddy.BuddySystemMarked, reactions);
        std::vector<TestEntry> withoutPrimary;
        for (const TestEntry& entry : result)
            if (entry.first != primary.first)
                withoutPrimary.push_back(entry);
        result = UniqueBetween(withoutPrimary, reactions);
        buddy.Buddies.emplace_back(primary, reactions);
        if (runner)
            runner->BuddyTestCount += int32_t(reactions.size()) + 1;
    }
    return result;
}
}
