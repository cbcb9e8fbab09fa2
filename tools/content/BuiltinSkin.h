#pragma once
// The built-in GUI skin "GameSkin/GameSkin.guiskin" of the resources file: a script skin asset
// whose twenty styles draw over small textures made here ("GameSkin/box.png" ...), each under
// the built-in table's file ID.

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;

// The file ID of the skin's script asset: the table's "GUISkin" row.
const int64_t kBuiltinSkinScriptFileID = 12001;

// Queues the skin, its script asset and its textures; the objects made go to `made` (to be
// destroyed, the skin first, once the file is written). False (logged) when one cannot be made.
bool AddBuiltinSkin(SerializedFileWriter& writer, std::vector<Object*>& made);
