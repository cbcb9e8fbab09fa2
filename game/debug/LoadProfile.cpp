#include "game/debug/LoadProfile.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
std::map<std::string, LoadProfile::Entry>& Table()
{
    static std::map<std::string, LoadProfile::Entry> s_Table;
    return s_Table;
}
[[maybe_unused]] const bool s_ProfileReset = (ScriptRuntime::RegisterResetHook("LoadProfile", [] {
                                                  Table().clear();
                                                  LoadProfile::enabled = false;
                                              }),
                                              true);
double Now() { return double(ReravUveruv::Time::get_realtimeSinceStartup()); }
}

void LoadProfile::RecordStart(const std::string& key) { Table()[key].start = Now(); }
void LoadProfile::RecordMiddle(const std::string& key) { Table()[key].middle = Now(); }
void LoadProfile::RecordBytes(const std::string& key, int64_t count) { Table()[key].bytes = count; }
void LoadProfile::RecordEnd(const std::string& key) { Table()[key].end = Now(); }
const std::map<std::string, LoadProfile::Entry>& LoadProfile::Entries() { return Table(); }
}
