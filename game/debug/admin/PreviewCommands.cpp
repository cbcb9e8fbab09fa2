// The UI previews and switches of the console: the level-up rewards and the purchase popup, the
// storefront replacements, the tutorial mask, the scroll sensitivity of every scroll view and a
// hook on every button.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace PreviewTexts = Protocol::Admin::Preview;

Ref<CommerceConfig> Commerce()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->gameConfig ? config->gameConfig->commerce : nullptr;
}

namespace RewardTexts = Protocol::Admin::RewardPreview;

// A currency reward of the first currency's symbol.
Ref<Reward> SampleCurrencyReward()
{
    const Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = Reward::Type::Currency;
    reward->quantity = RewardTexts::kCurrencyQuantity;
    reward->symbol = String(CurrencyUtils::ServerName(Currency(0)));
    return reward;
}

std::string TextForm(ReravUveruv::Object* object) { return object ? object->ToString().ToUTF8() : std::string("null"); }
}

String TolvariCommands::ShowLevelUpRewards(const ConsoleArguments&)
{
    const Ref<Rewards> bundle = ScriptRuntime::New<Rewards>();
    bundle->loot = ScriptRuntime::New<Reward::List>();
    bundle->loot->Add(SampleCurrencyReward());
    RewardsPanel::Build().Rewards(bundle).LevelUp(true).Show();
    return String(RewardTexts::kLevelUpShown);
}

String TolvariCommands::ShowPurchasePopup(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) < 2)
        return OwnHelp("ShowPurchasePopup");
    // A non-number raises to whoever ran the command, before the popup shows.
    const int32_t amount = AdminFormat::Strict((*arguments)[1]);
    const Ref<Cost> cost = Cost::Make(amount, CurrencyUtils::FromCode((*arguments)[0]));
    PurchasePopupPanel::Build()
        .Message(String(RewardTexts::kPurchaseMessage))
        .Cost(cost)
        .OnCompletion([] { Console::Log(String(RewardTexts::kPurchaseCompleted)); })
        .Show();
    return String(RewardTexts::kPurchaseShown);
}

String TolvariCommands::Storefront(const ConsoleArguments& arguments)
{
    const String usage(PreviewTexts::kUsagePrefix + OwnHelp("Storefront").ToUTF8());
    const size_t count = AdminFormat::Count(arguments);
    if (count == 3 && AdminFormat::Word(arguments, 0) == PreviewTexts::kReplaceWord)
    {
        const Ref<CommerceConfig> commerce = Commerce();
        if (!commerce)
            return usage;
        commerce->ReplaceStorefront((*arguments)[1], (*arguments)[2]);
        return String(PreviewTexts::kReplaced);
    }
    if (count == 1 && AdminFormat::Word(arguments, 0) == PreviewTexts::kResetWord)
    {
        NetMsg::Get(String(Protocol::Tutorial::kResetStorefrontsPath), CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                    CallbackDelegate::From([](Ref<NetMsgResponse>) {}), nullptr);
        return String(PreviewTexts::kReset);
    }
    if (count == 0)
    {
        if (const Ref<CommerceConfig> commerce = Commerce(); commerce && commerce->storefronts)
            for (int32_t i = 0; i < commerce->storefronts->Count(); ++i)
                if (const Ref<StoreFronts> front = (*commerce->storefronts)[i])
                    Console::Log(AdminFormat::Texts(PreviewTexts::kStorefrontFormat, {front->name, front->layout}));
        return String("");
    }
    return usage;
}

String TolvariCommands::ToggleMask(const ConsoleArguments&)
{
    const Ref<TutorialMaskPanel> mask = UIMgr::get_Instance()->FindPanel<TutorialMaskPanel>();
    return String(mask && mask->ToggleVisible() ? PreviewTexts::kMaskShown : PreviewTexts::kMaskHidden);
}

String TolvariCommands::SetScroll(const ConsoleArguments& arguments)
{
    using ReravUveruv::UI::ScrollRect;
    const auto found = ReravUveruv::Resources::ConvertObjects<ScrollRect>(
        ReravUveruv::Resources::FindObjectsOfTypeAll(ReravUveruv::SystemTypeOf<ScrollRect>()));
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return String(std::string(PreviewTexts::kScrollUsage1) + PreviewTexts::kScrollUsage2 + PreviewTexts::kScrollUsage3);
    bool horizontalOnly = false;
    bool verticalOnly = false;
    std::string prefix;
    String sensitivityText = (*arguments)[0];
    if (count == 2)
    {
        horizontalOnly = AdminFormat::Word(arguments, 0) == PreviewTexts::kHorizontalWord;
        verticalOnly = !horizontalOnly && AdminFormat::Word(arguments, 0) == PreviewTexts::kVerticalWord;
        prefix = horizontalOnly ? PreviewTexts::kHorizontalPrefix : verticalOnly ? PreviewTexts::kVerticalPrefix : "";
        sensitivityText = (*arguments)[1];
    }
    // A non-number raises to whoever ran the command, before any view changes.
    const float sensitivity = AdminFormat::StrictFloat(sensitivityText);
    if (found)
        for (size_t i = 0; i < found->GetLength(); ++i)
        {
            const Ref<ScrollRect> view = (*found)[i];
            if (!IsLive(view) || (horizontalOnly && !view->get_horizontal()) || (verticalOnly && !view->get_vertical()))
                continue;
            view->set_scrollSensitivity(sensitivity);
        }
    float boxed = sensitivity;
    const std::string number = ScriptRuntime::ObjectToString(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<float>(), &boxed));
    return String(prefix + PreviewTexts::kScrollSet + number);
}

String TolvariCommands::ButtonHelperCommand(const ConsoleArguments&)
{
    using ReravUveruv::UI::Button;
    ReravUveruv::Debug::Log(Ref<::ScriptingObject>(String(PreviewTexts::kButtonHelperLine).Get()));
    const auto buttons = ReravUveruv::Object::FindObjectsOfType<Button>();
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    if (buttons)
        for (size_t i = 0; i < buttons->GetLength(); ++i)
        {
            const Ref<Button> button = (*buttons)[i];
            if (!IsLive(button) || !button->get_onClick())
                continue;
            const Ref<ReravUveruv::Transform> parent = button->get_transform()->get_parent();
            const String description = AdminFormat::Texts(
                PreviewTexts::kButtonFormat, {button->get_name(), String(TextForm(button.Get())), String(TextForm(parent.Get()))});
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, description] {
                if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
                    commands->ButtonHelperOnClick(description);
            }));
        }
    return String("");
}

void TolvariCommands::ButtonHelperOnClick(String) {}
}
