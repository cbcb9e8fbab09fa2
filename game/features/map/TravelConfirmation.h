#pragma once
// The popup that asks before travelling to a map place and sends the navigate request when the
// player engages; the server's answer then sets the captain's destination and the travel plays
// (MapTravel.h). While the ship warps or is in subspace, or for an undiscovered place, the standard
// confirmation refuses instead.

#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ReravUveruv::UI
{
class Button;
class Text;
}

namespace Game
{
class ImageRef;
class NavMapPlace;
class TravelConfirmationPopupBuilder;
class WebSprite;

class TravelConfirmationPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TravelConfirmationPopup, UIPanel)
public:
    static constexpr int32_t kLayer = 9;
    static constexpr char kTravellingTitleKey[] = "travel_in_progress_title";
    static constexpr char kTravellingMessageKey[] = "travel_in_progress_message";
    static constexpr char kUndiscoveredTitleKey[] = "travel_undiscovered_title";
    static constexpr char kUndiscoveredMessageKey[] = "travel_undiscovered_message";
    static constexpr char kBodyKey[] = "travel_confirm_body";
    static constexpr char kOtherSystemKey[] = "travel_other_system_note";
    // The picture shown when the captain has no current ship.
    static constexpr char kDefaultShipImage[] = "ships/default_ship";
    static constexpr char kDefaultShipAtlas[] = "ship_images";
    using Completion = ScriptRuntime::Delegate<void(bool)>;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText, bodyText, systemNote;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cancelButton, engageButton;
    ScriptRuntime::Ref<WebSprite> shipImage;
    ScriptRuntime::Ref<NavMapPlace> destination;
    ScriptRuntime::String titleOverride, textOverride;
    Completion onComplete;
    // The picture last asked for (the current ship's or the default).
    ScriptRuntime::Ref<ImageRef> shownImage;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void Show();
    void OnCancelButton();
    void OnEngageButton();
    static ScriptRuntime::Ref<TravelConfirmationPopupBuilder> Build();
    // The current ship's picture, or the default one.
    static ScriptRuntime::Ref<ImageRef> ShipPicture();
};

class TravelConfirmationPopupBuilder final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TravelConfirmationPopupBuilder, ScriptingObject)
public:
    TravelConfirmationPopup::Completion onComplete;
    ScriptRuntime::String title, text;
    ScriptRuntime::Ref<NavMapPlace> destination;

    ScriptRuntime::Ref<TravelConfirmationPopupBuilder> Destination(ScriptRuntime::Ref<NavMapPlace> place);
    ScriptRuntime::Ref<TravelConfirmationPopupBuilder> Text(ScriptRuntime::String value);
    ScriptRuntime::Ref<TravelConfirmationPopupBuilder> TText(ScriptRuntime::String key);
    ScriptRuntime::Ref<TravelConfirmationPopupBuilder> Title(ScriptRuntime::String value);
    ScriptRuntime::Ref<TravelConfirmationPopupBuilder> TTitle(ScriptRuntime::String key);
    ScriptRuntime::Ref<TravelConfirmationPopupBuilder> OnComplete(TravelConfirmationPopup::Completion callback);
    // Fills the registered popup and shows it; an error line without one.
    void Show();
};

void RegisterTravelConfirmationClasses(ScriptRuntime::ImageBuilder& image);
}
