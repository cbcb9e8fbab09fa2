#include "game/features/map/TravelConfirmation.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Logging.h"

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool PartAlive(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

void SetText(const Ref<ReravUveruv::UI::Text>& label, const String& text)
{
    if (PartAlive(label.Get()))
        label->set_text(text);
}

// Upper-cased letters of the ASCII range; other characters as they are.
String UpperLetters(const String& text)
{
    std::string bytes = text.ToUTF8();
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return String(bytes);
}

// A refusal: the standard confirmation with the two keys; its confirm reports false.
void Refuse(const char* titleKey, const char* messageKey, const TravelConfirmationPopup::Completion& onComplete)
{
    const TravelConfirmationPopup::Completion report = onComplete;
    ConfirmationPopupPanel::Build()
        ->TTitle(String(titleKey))
        ->TMessage(String(messageKey))
        ->UseBigConfirm(true)
        ->OnConfirm(Action::From([report] {
            if (report)
                report(false);
        }))
        ->Show();
}
}

// The travel is played by the map's MapTravel component (MapTravel.h), which listens to the
// captain's destination itself.
void SectorMapPanel::OnDestinationChanged() {}

void SectorMapPanel::ConfirmTravel(const Ref<NavMapPlace>& place) { TravelConfirmationPopup::Build()->Destination(place)->Show(); }

Ref<ImageRef> TravelConfirmationPopup::ShipPicture()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Ship> ship = captain ? captain->get_CurrentShip() : nullptr;
    if (ship && ship->icon)
        return ship->icon;
    return ImageRef::New(String(kDefaultShipImage), String(kDefaultShipAtlas));
}

void TravelConfirmationPopup::Start()
{
    const ScriptRuntime::WeakRef<TravelConfirmationPopup> weak(this);
    const auto wire = [&weak](const Ref<ReravUveruv::UI::Button>& button, void (TravelConfirmationPopup::*handler)()) {
        if (!PartAlive(button.Get()))
            return;
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, handler] {
            if (const Ref<TravelConfirmationPopup> self = weak.Lock(); self && PartAlive(self.Get()))
                (self.Get()->*handler)();
        }));
    };
    wire(cancelButton, &TravelConfirmationPopup::OnCancelButton);
    wire(engageButton, &TravelConfirmationPopup::OnEngageButton);
}

void TravelConfirmationPopup::Show()
{
    shownImage = ShipPicture();
    if (PartAlive(shipImage.Get()))
        shipImage->set_ImageRef(shownImage);
    if (SpaceShip::get_exists())
        if (const Ref<SpaceShip> ship = SpaceShip::get_instance(); ship->get_inWarp() || ship->get_inSubspaceTravel())
        {
            Refuse(kTravellingTitleKey, kTravellingMessageKey, onComplete);
            return;
        }
    if (!destination || destination->name.IsEmpty())
    {
        Refuse(kUndiscoveredTitleKey, kUndiscoveredMessageKey, onComplete);
        return;
    }
    SetText(titleText, titleOverride.IsNull() ? UpperLetters(destination->name) : titleOverride);
    SetText(bodyText, textOverride.IsNull() ? LanguageManager::Get(String(kBodyKey), destination->name) : textOverride);
    const Ref<Character> captain = Account::get_Captain();
    const String currentSystem = captain && captain->location ? captain->location->system : String();
    const bool otherSystem = currentSystem.IsNull() || destination->system.IsNull() || !(currentSystem == destination->system);
    SetText(systemNote, otherSystem ? LanguageManager::Get(String(kOtherSystemKey)) : String(""));
    Open();
}

void TravelConfirmationPopup::OnCancelButton()
{
    Close();
    if (onComplete)
    {
        const Completion report = onComplete;
        onComplete = nullptr;
        report(false);
    }
}

void TravelConfirmationPopup::OnEngageButton()
{
    // The first press closed the popup: a second one sends nothing.
    if (!get_Entered())
        return;
    Close();
    const Ref<NavMapPlace> place = destination;
    MissionMessages::NavigateToPlace(place ? place->symbol : String(), nullptr,
                                     ErrorPanel::StandardErrorCallback());
    if (onComplete)
    {
        const Completion report = onComplete;
        onComplete = nullptr;
        report(true);
    }
}

Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopup::Build() { return ScriptRuntime::New<TravelConfirmationPopupBuilder>(); }

Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopupBuilder::Destination(Ref<NavMapPlace> place)
{
    destination = std::move(place);
    return Ref<TravelConfirmationPopupBuilder>(this);
}
Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopupBuilder::Text(String value)
{
    text = std::move(value);
    return Ref<TravelConfirmationPopupBuilder>(this);
}
Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopupBuilder::TText(String key) { return Text(LanguageManager::Get(key)); }
Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopupBuilder::Title(String value)
{
    title = std::move(value);
    return Ref<TravelConfirmationPopupBuilder>(this);
}
Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopupBuilder::TTitle(String key) { return Title(LanguageManager::Get(key)); }
Ref<TravelConfirmationPopupBuilder> TravelConfirmationPopupBuilder::OnComplete(TravelConfirmationPopup::Completion callback)
{
    onComplete = std::move(callback);
    return Ref<TravelConfirmationPopupBuilder>(this);
}

void TravelConfirmationPopupBuilder::Show()
{
    const Ref<TravelConfirmationPopup> popup = UIMgr::get_Instance()->FindPanel<TravelConfirmationPopup>();
    if (!popup)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("No travel confirmation popup is registered").Get()));
        return;
    }
    popup->destination = destination;
    popup->titleOverride = title;
    popup->textOverride = text;
    popup->onComplete = onComplete;
    popup->Show();
}

void RegisterTravelConfirmationClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TravelConfirmationPopup>("", "TravelConfirmationPopup")
        .Field("titleText", &TravelConfirmationPopup::titleText)
        .Field("bodyText", &TravelConfirmationPopup::bodyText)
        .Field("systemNote", &TravelConfirmationPopup::systemNote)
        .Field("cancelButton", &TravelConfirmationPopup::cancelButton)
        .Field("engageButton", &TravelConfirmationPopup::engageButton)
        .Field("shipImage", &TravelConfirmationPopup::shipImage)
        .Method<&TravelConfirmationPopup::Start>("Start");
    image.Class<TravelConfirmationPopupBuilder>("TravelConfirmationPopup", "Builder");
}
}
