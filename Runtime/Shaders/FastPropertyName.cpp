#include "Runtime/Shaders/FastPropertyName.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace Vistrel
{
namespace
{
struct PropertyNameTable
{
    std::mutex mutex;
    std::deque<std::string> names; // index -> name; a deque keeps the views below valid
    std::unordered_map<std::string_view, int> indices;
};

PropertyNameTable& NameTable()
{
    static PropertyNameTable s_Table;
    return s_Table;
}
}

void FastPropertyName::Init(const char* name)
{
    PropertyNameTable& table = NameTable();
    const std::string_view key(name ? name : "");
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.indices.find(key);
    if (found != table.indices.end())
    {
        index = found->second;
        return;
    }
    index = int(table.names.size());
    table.names.emplace_back(key);
    table.indices.emplace(std::string_view(table.names.back()), index);
}

std::string FastPropertyName::GetName() const
{
    PropertyNameTable& table = NameTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return index >= 0 && size_t(index) < table.names.size() ? table.names[size_t(index)] : std::string();
}
}
