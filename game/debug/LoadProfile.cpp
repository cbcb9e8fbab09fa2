#include "game/debug/LoadProfile.h"

#include "game/core/protocol/ConsoleProtocol.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <limits>
#include <stdexcept>

namespace Game
{
namespace ProfileTexts = Protocol::LoadProfile;

namespace
{
LoadProfile::Nodes& Table()
{
    static LoadProfile::Nodes s_Table;
    return s_Table;
}
[[maybe_unused]] const bool s_ProfileReset = (ScriptRuntime::RegisterResetHook("LoadProfile", [] {
                                                  Table().Clear();
                                                  LoadProfile::enabled = false;
                                              }),
                                              true);

float Now() { return ReravUveruv::Time::get_realtimeSinceStartup(); }

// A 32-bit float in the runtime's default number format.
std::string FloatText(float value)
{
    const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<::ScriptingObject>>> arguments =
        ScriptRuntime::NewArray<ScriptRuntime::Ref<::ScriptingObject>>(1);
    (*arguments)[0] = ScriptRuntime::Ref<::ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<float>(), &value));
    return ScriptRuntime::FormatComposite(ScriptRuntime::String("{0}"), arguments.Get()).ToUTF8();
}

ProfileNode& Existing(const std::string& name)
{
    if (ProfileNode* node = Table().Find(name))
        return *node;
    LoadProfile::RecordStart(name);
    return *Table().Find(name);
}
}

LoadProfile::Nodes::const_iterator LoadProfile::Nodes::find(const std::string& name) const
{
    const auto it = m_Index.find(name);
    return it == m_Index.end() ? m_Entries.end() : m_Entries.begin() + std::ptrdiff_t(it->second);
}

const ProfileNode& LoadProfile::Nodes::at(const std::string& name) const
{
    const auto it = m_Index.find(name);
    if (it == m_Index.end())
        throw std::out_of_range("no profile node named " + name);
    return m_Entries[it->second].second;
}

ProfileNode* LoadProfile::Nodes::Find(const std::string& name)
{
    const auto it = m_Index.find(name);
    return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
}

ProfileNode& LoadProfile::Nodes::Put(const std::string& name, const ProfileNode& node)
{
    if (ProfileNode* existing = Find(name))
        return *existing = node;
    m_Index.emplace(name, m_Entries.size());
    m_Entries.emplace_back(name, node);
    return m_Entries.back().second;
}

void LoadProfile::Nodes::Clear()
{
    m_Entries.clear();
    m_Index.clear();
}

std::string ProfileNode::ToString() const
{
    return FloatText(startTime) + ProfileTexts::kFieldSeparator + FloatText(middleTime) + ProfileTexts::kFieldSeparator + FloatText(endTime) +
           ProfileTexts::kFieldSeparator + std::to_string(byteCount) + ProfileTexts::kLineEnd;
}

void LoadProfile::RecordStart(const std::string& name)
{
    ProfileNode node;
    node.startTime = node.middleTime = Now();
    Nodes& table = Table();
    if (const ProfileNode* older = table.Find(name))
    {
        const ProfileNode kept = *older;
        table.Put(name + ProfileTexts::kSuffixSeparator + FloatText(kept.startTime), kept);
    }
    table.Put(name, node);
}

void LoadProfile::RecordMiddle(const std::string& name) { Existing(name).middleTime = Now(); }

void LoadProfile::RecordBytes(const std::string& name, int64_t bytes)
{
    // The count is 32 bits wide; a larger transfer keeps the largest count it can.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    Existing(name).byteCount = int32_t(bytes > kMax ? kMax : bytes < kMin ? kMin : bytes);
}

void LoadProfile::RecordEnd(const std::string& name) { Existing(name).endTime = Now(); }

std::string LoadProfile::GetLog()
{
    std::string log = ProfileTexts::kHeader;
    for (const auto& [name, node] : Table())
        log += name + ProfileTexts::kFieldSeparator + node.ToString();
    return log;
}

const LoadProfile::Nodes& LoadProfile::Entries() { return Table(); }
}
