#pragma once
// The object model with the real text asset, script asset and script manager classes, the engine
// image, a game image ("KorvoGame.dll") and the helpers that stream an object through memory
// exactly or through a type tree.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdio>

namespace ScriptAssetsTest
{
// Game classes: a component in a namespace, one in the global namespace and a class-library name.
class Panel : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Panel, ReravUveruv::ViroZizuvadez)
};
class Spinner : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Spinner, ReravUveruv::ViroZizuvadez)
};
class GameInt32 : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GameInt32, ScriptingObject)
};

inline void RegisterScriptAssetsGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Panel>("Game.UI", "Panel");
    image.Class<Spinner>("", "Spinner");
    image.Class<GameInt32>("System", "Int32"); // shadowed by the class library's
}

inline void InitializeScriptAssetsObjectModel()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    SetConsoleFile(std::fopen("/dev/null", "w"));
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TextAsset();
    RegisterClass_ZamoScript();
    RegisterClass_ZamoManager();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    InitializeStdConverters();
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("KorvoGame.dll"))
        ScriptRuntime::RegisterImage("KorvoGame.dll", &RegisterScriptAssetsGameClasses);
}

inline dynamic_array<uint8_t> WriteExact(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    object.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// True when the read consumed exactly the bytes.
inline bool ReadExact(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    return reader.GetCachedReader().End() == bytes.size();
}

inline void GenerateTree(Object& object, TypeTree& tree)
{
    ProxyTransfer proxy(tree, 0, reinterpret_cast<char*>(&object), 0);
    object.VirtualRedirectTransfer(proxy);
}

inline void ReadTolerant(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// Streams a plain value (an older stored layout) and describes it under the root "Base".
template <class T>
dynamic_array<uint8_t> WriteValue(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    value.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}
template <class T>
void GenerateValueTree(T& value, TypeTree& tree)
{
    ProxyTransfer proxy(tree, 0, &value, sizeof(value));
    proxy.Transfer(value, "Base");
}
}
