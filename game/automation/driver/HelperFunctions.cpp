#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/automation/driver/DriverDetail.h"
#include "game/core/protocol/AutomationGameProtocol.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cctype>

namespace Game
{
namespace GameTexts = Protocol::AutomationGame;
using DriverDetail::Alive;

int32_t HelperFunctions::RandomSmallIndex()
{
    ScriptRuntime::Random generator;
    return generator.Next(0, 3);
}

std::string HelperFunctions::RandomTitleString(int32_t length, bool baseSetOnly)
{
    if (!m_Random)
        m_Random.emplace();
    const std::string characters = baseSetOnly ? std::string(GameTexts::kBaseCharacters)
                                               : std::string(GameTexts::kExtraCharacters) + GameTexts::kBaseCharacters;
    std::string title;
    for (int32_t i = 0; i < length; ++i)
        title += characters[size_t(m_Random->Next(0, int32_t(characters.size()) - 1))];
    return title;
}

std::string HelperFunctions::LoremIpsum(int32_t length)
{
    if (length <= 0)
        return "";
    const std::string paragraph = GameTexts::kLoremParagraph;
    const int32_t size = int32_t(paragraph.size());
    std::string text;
    int32_t remaining = length;
    while (remaining > size)
    {
        text += paragraph + "\n";
        remaining -= size;
    }
    return text + paragraph.substr(0, size_t(remaining)) + "\n";
}

std::string HelperFunctions::ReturnStringAsAlphaNumericWithExceptions(const std::string& text)
{
    std::string kept;
    for (const char c : text)
    {
        const unsigned char unit = static_cast<unsigned char>(c);
        // Bytes of multi-byte characters are neither letters nor digits here, and go.
        if (unit < 0x80 && (std::isalnum(unit) || std::isspace(unit) || c == '-' || c == '.') && c != ' ')
            kept += c;
    }
    return kept;
}

bool HelperFunctions::TextContainsOrEquals(const std::string& a, const std::string& b) { return a == b || a.find(b) != std::string::npos; }

HelperFunctions::GameObjectRef HelperFunctions::RetrieveFirstParentThatHasButtonScript(const GameObjectRef& object)
{
    Ref<ReravUveruv::Transform> at = Alive(object.Get()) ? object->get_transform() : nullptr;
    for (; Alive(at.Get()); at = at->get_parent())
        if (Alive(at->get_gameObject()->GetComponent<ReravUveruv::UI::Button>().Get()))
            return at->get_gameObject();
    return nullptr;
}

HelperFunctions::GameObjectRef HelperFunctions::GetDirectParentWithMatchingName(const GameObjectRef& object, const std::string& name)
{
    if (!Alive(object.Get()))
        return nullptr;
    for (Ref<ReravUveruv::Transform> at = object->get_transform()->get_parent(); Alive(at.Get()); at = at->get_parent())
        if (at->get_gameObject()->get_name().ToUTF8() == name)
            return at->get_gameObject();
    return nullptr;
}

bool HelperFunctions::IsObjectVisibleByCameraUsingMeshRenderer(const GameObjectRef& object)
{
    const Ref<ReravUveruv::MeshRenderer> renderer = Alive(object.Get()) ? object->GetComponent<ReravUveruv::MeshRenderer>() : nullptr;
    if (!Alive(renderer.Get()))
    {
        DriverAssert::Fail(GameTexts::kNoMeshRenderer);
        return false;
    }
    return renderer->get_isVisible();
}
}
