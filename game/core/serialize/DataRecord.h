#pragma once
// A data record that is no server object: a script class that loads itself through its Serialize.
// The macro opens the class; its members and the closing brace follow.

#include "game/core/serialize/StreamSerializer.h"

#define KORVO_DATA_RECORD(Name)                                     \
    class Name : public ScriptingObject, public ISerializable        \
    {                                                               \
        KORVO_SCRIPT_CLASS(Name, ScriptingObject)                   \
    public:                                                         \
        void Serialize(IStreamSerializer& stream) override;
