#pragma once
// Name tables of the enums that travel by member name. A table is keyed by the enum type itself,
// never by its short name (several enums share one: State, Status, Type, Category). An enum takes
// part by specialising EnumNames with its members, most simply through the macro:
//
//     KORVO_SERIALIZED_ENUM(ItemType, {"None", ItemType::None}, {"Schematic", ItemType::Schematic})
//
// (inside namespace Game). A flags enum also sets `static constexpr bool kFlags = true` (KORVO_SERIALIZED_FLAGS): its
// combinations are written and read as comma-separated names.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Game
{
template <class E>
struct EnumNames;

struct EnumTable
{
    std::vector<std::pair<std::string, int64_t>> members; // in declaration order
    bool flags = false;
};

template <class E>
inline constexpr bool kIsSerializedEnum = std::is_enum_v<E> && requires { EnumNames<E>::kValues; };

template <class E>
const EnumTable& EnumTableOf()
{
    static_assert(kIsSerializedEnum<E>, "an enum without a name table (KORVO_SERIALIZED_ENUM)");
    static const EnumTable s_Table = [] {
        EnumTable table;
        for (const auto& [name, value] : EnumNames<E>::kValues)
            table.members.emplace_back(name, int64_t(value));
        if constexpr (requires { EnumNames<E>::kFlags; })
            table.flags = EnumNames<E>::kFlags;
        return table;
    }();
    return s_Table;
}

namespace Detail
{
// A member name (letter case exact), a decimal number, or comma-separated names combined. False
// with the parse error's text otherwise.
bool ParseEnumText(const EnumTable& table, std::string_view text, int64_t& value, std::string& error);
// The member's name; for a value without a member its decimal number, or for a flags enum the
// comma-separated names of its bits when they all have names.
std::string EnumText(const EnumTable& table, int64_t value);
}
}

#define KORVO_SERIALIZED_ENUM(Enum, ...)                                  \
    template <>                                                           \
    struct EnumNames<Enum>                                                \
    {                                                                     \
        static constexpr std::pair<const char*, Enum> kValues[] = {__VA_ARGS__}; \
    };

#define KORVO_SERIALIZED_FLAGS(Enum, ...)                                 \
    template <>                                                           \
    struct EnumNames<Enum>                                                \
    {                                                                     \
        static constexpr bool kFlags = true;                              \
        static constexpr std::pair<const char*, Enum> kValues[] = {__VA_ARGS__}; \
    };
