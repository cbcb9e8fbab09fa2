#pragma once
// A reference to an image by path, optionally inside an atlas.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class ImageRef final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(ImageRef, ScriptingObject)
public:
    ScriptRuntime::String path;
    ScriptRuntime::String atlas; // may be empty

    static ScriptRuntime::Ref<ImageRef> New(ScriptRuntime::String path, ScriptRuntime::String atlas = ScriptRuntime::String());
    // The same object, or both present with equal path and atlas.
    static bool Equivalent(const ScriptRuntime::Ref<ImageRef>& a, const ScriptRuntime::Ref<ImageRef>& b);
    void Serialize(IStreamSerializer& stream) override;
};
}
