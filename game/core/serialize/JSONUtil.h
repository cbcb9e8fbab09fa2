#pragma once
// JSONUtil: a JSON document as one flat dictionary from the path of every leaf (a number, text,
// flag or null) to the leaf. A path joins the keys and list positions from the root: a key as it
// stands, a list position as Protocol::Serialized::kPathItem and the index, with
// kPathSeparator between levels and none before the first; the root's own path is "". Empty
// dictionaries and lists give no entries; a later leaf under an equal path replaces the earlier.

#include "game/core/json/JsonValue.h"

#include <string_view>

namespace Game
{
class JSONUtil
{
public:
    // Parses with the general JSON reader, then flattens.
    static Json::Value Parse(std::string_view text);
    // Null for a null tree (with an information line); else a new flat dictionary.
    static Json::Value Parse(const Json::Value& tree);
};
}
