#include "game/features/crew/TraitMarker.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ReravUveruv::Vector3;

void TraitMarker::Start() { UIExtensions::SetVisible(visibilityRoot, false); }

void TraitMarker::Show(const ScriptRuntime::String& trait, bool favourable, Vector3 position)
{
    if (nameText)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        nameText->set_text(config ? config->NameForTrait(trait) : trait);
    }
    if (background)
        background->set_color(UIColor::Get(favourable ? kFavourableColor : kUnfavourableColor));
    if (arrow)
        arrow->set_localScale(Vector3(1, favourable ? 1.0f : -1.0f, 1));
    UIExtensions::SetVisible(visibilityRoot, true);
    if (!body)
        return;
    if (m_Tween)
        m_Tween->Kill(true);
    body->set_position(Vector3(position.x, position.y, 0));
    if (favourable)
        m_Tween = Tween::Tweens::PunchScale(body, Vector3(0, kPunchY, 0), kSeconds, kPunchVibrato, kPunchElasticity);
    else // the kit's shake picks its directions at random
        m_Tween = Tween::Tweens::ShakePosition(body, Vector3(kShakeStrength, kShakeStrength, 0), kSeconds, kShakeVibrato, kShakeRandomness);
}

void TraitMarker::Hide() { UIExtensions::SetVisible(visibilityRoot, false); }

void RegisterTraitMarkerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TraitMarker>("", "TraitMarker").Method<&TraitMarker::Start>("Start");
}
}
