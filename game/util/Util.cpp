#include "game/util/ImageRef.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"
#include "game/util/UtilClasses.h"

#include "game/core/protocol/ServerConfigProtocol.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

ReravUveruv::Color UIColor::Get(int32_t index)
{
    static const ReravUveruv::Color kPalette[kCount] = {
        {1.00f, 1.00f, 1.00f, 1.0f}, {0.00f, 0.00f, 0.00f, 1.0f}, {0.93f, 0.26f, 0.21f, 1.0f},
        {0.30f, 0.69f, 0.31f, 1.0f}, {0.13f, 0.59f, 0.95f, 1.0f}, {1.00f, 0.76f, 0.03f, 1.0f},
        // 7 to 10: the wait overlay's bars, lightest to darkest (126,177,232), (97,138,182), (45,73,113), (23,46,77).
        {0.61f, 0.15f, 0.69f, 1.0f}, {126 / 255.0f, 177 / 255.0f, 232 / 255.0f, 1.0f}, {97 / 255.0f, 138 / 255.0f, 182 / 255.0f, 1.0f},
        {45 / 255.0f, 73 / 255.0f, 113 / 255.0f, 1.0f}, {23 / 255.0f, 46 / 255.0f, 77 / 255.0f, 1.0f}, {0.85f, 0.85f, 0.88f, 1.0f},
    };
    if (index < 0 || index >= kCount)
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
    return kPalette[index];
}

void UIExtensions::SetVisible(const Ref<ReravUveruv::CanvasGroup>& group, bool visible)
{
    if (!group)
        return;
    group->set_alpha(visible ? 1.0f : 0.0f);
    group->set_interactable(visible);
    group->set_blocksRaycasts(visible);
}

Ref<ImageRef> ImageRef::New(String path, String atlas)
{
    Ref<ImageRef> image = ScriptRuntime::New<ImageRef>();
    image->path = path;
    image->atlas = atlas;
    return image;
}

bool ImageRef::Equivalent(const Ref<ImageRef>& a, const Ref<ImageRef>& b)
{
    if (a.Get() == b.Get())
        return true;
    if (!a || !b)
        return false;
    return a->path == b->path && a->atlas == b->atlas;
}

void ImageRef::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::ServerConfig::kImagePath, path);
    stream.Serialize(Protocol::ServerConfig::kImageAtlas, atlas);
}

void RegisterUtilClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ImageRef>("", "ImageRef").Field("path", &ImageRef::path).Field("atlas", &ImageRef::atlas);
}
}
