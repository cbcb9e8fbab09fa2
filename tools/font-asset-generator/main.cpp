// korvo_font_asset_generator FONT OUTPUT [--size N] [--padding N] [--spread N] [--upscale N]
//                            [--atlas-width N] [--characters TEXT] [--name NAME] [--pgm FILE]
// Writes the rich text kit's font asset for the font (tools/font-asset-generator/FontAssetGenerator.h).
// Exit status 0 when written; 1, with one line on the error stream, otherwise.

#include "tools/font-asset-generator/FontAssetGenerator.h"

#include "game/GameClasses.h"

#include "Runtime/Misc/Player.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
int Fail(const std::string& message)
{
    std::fprintf(stderr, "korvo_font_asset_generator: %s\n", message.c_str());
    return 1;
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!end || *end != 0 || parsed < 0 || parsed > 1 << 16)
        return false;
    value = int(parsed);
    return true;
}
}

int main(int argc, char** argv)
{
    using namespace FontAssetGenerator;
    Options o;
    int positional = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int number = 0;
        if (arg.rfind("--", 0) == 0 && !hasValue)
            return Fail("missing value after " + arg);
        if (arg == "--size" || arg == "--padding" || arg == "--spread" || arg == "--upscale" || arg == "--atlas-width")
        {
            if (!ParseInt(argv[++i], number))
                return Fail("not a number after " + arg);
            (arg == "--size" ? o.pointSize : arg == "--padding" ? o.padding : arg == "--upscale" ? o.upscale : arg == "--atlas-width" ? o.atlasWidth : number) = number;
            if (arg == "--spread")
                o.spread = number;
        }
        else if (arg == "--characters")
            o.characters = std::u16string(ScriptRuntime::String(argv[++i]).Units());
        else if (arg == "--name")
            o.name = argv[++i];
        else if (arg == "--pgm")
            o.pgmFile = argv[++i];
        else if (positional == 0 && arg.rfind("--", 0) != 0)
            o.fontFile = arg, ++positional;
        else if (positional == 1 && arg.rfind("--", 0) != 0)
            o.outputFile = arg, ++positional;
        else
            return Fail("unknown argument " + arg);
    }
    if (positional != 2)
        return Fail("usage: korvo_font_asset_generator FONT OUTPUT [options]");

    std::ifstream shaderIn(KORVO_TEXT_SHADER_FILE);
    const std::string shaderText((std::istreambuf_iterator<char>(shaderIn)), std::istreambuf_iterator<char>());
    if (shaderText.empty())
        return Fail(std::string("the kit's shader cannot be read: ") + KORVO_TEXT_SHADER_FILE);

    // The font first: a file that is no font ends here, before the engine says anything.
    GeneratedFont font;
    std::string error;
    if (!RasterizeFont(o, font, error))
        return Fail(error);
    if (!o.pgmFile.empty())
    {
        std::ofstream pgm(o.pgmFile, std::ios::binary);
        const std::string bytes = AtlasAsPGM(font);
        if (!pgm.write(bytes.data(), std::streamsize(bytes.size())))
            return Fail("'" + o.pgmFile + "' cannot be written");
    }

    InstallScriptRuntime();
    const std::string folder = ".";
    Scripting::InitializeScriptRuntimeFromMain(folder.c_str(), folder.c_str(), 0, nullptr);
    ReravUveruv::UI::RegisterUILibraryClasses();
    Game::RegisterGameClasses();
    RuntimeInitialize();
    EngineCore& core = InstallEngineCore();
    InitPathNamePersistentManager();
    bool ok = core.InitializeEngineNoGraphics();
    ZamoManager* scripts = ProduceObject<ZamoManager>();
    scripts->SetAssemblyNames({kEngineAssemblyName, ReravUveruv::UI::kUILibraryImageName, Game::kGameImageName});
    scripts->AwakeFromLoad(kDefaultAwakeFromLoad);
    ok = ok && WriteFontAssetFile(o, font, shaderText, error);
    DestroySingleObject(scripts);
    core.CleanupEngine();
    CleanupPersistentManager();
    RuntimeCleanup();
    Scripting::CleanupScriptRuntime();
    return ok ? 0 : Fail(error.empty() ? "the engine does not start" : error);
}
