#include "game/features/store/StorePanels.h"

#include "game/core/config/WebSprite.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/util/Extensions.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
void PurchasePopupPanel::OpenExchange(Currency currency, ScriptRuntime::String message)
{
    StandInCalls::Record("PurchasePopupPanel.OpenExchange(" + std::to_string(int32_t(currency)) + "," + message.ToUTF8() + ")");
}

std::function<bool(const ScriptRuntime::Ref<Cost>&)>& PurchasePopupPanel::PayabilityCheck()
{
    static std::function<bool(const ScriptRuntime::Ref<Cost>&)> check;
    return check;
}

void PurchasePopupPanel::Builder::Show()
{
    if (m_VipLimitHit)
    {
        StandInCalls::Record("PurchasePopupPanel.VipLimitHit(" + (m_Message.IsNull() ? std::string() : m_Message.ToUTF8()) + ")");
        return;
    }
    if (!m_Limit.IsNull() && !m_Limit.ToUTF8().empty())
        m_Message = ScriptRuntime::String((m_Message.IsNull() ? std::string() : m_Message.ToUTF8() + "\n") + m_Limit.ToUTF8());
    const bool payable = !m_Cost || (PayabilityCheck() && PayabilityCheck()(m_Cost));
    if (payable && m_Message.IsNull())
    {
        if (m_OnCompletion)
            m_OnCompletion();
        return;
    }
    if (payable)
    {
        std::function<void()> completion = m_OnCompletion;
        ConfirmationPopupPanel::Build()
            ->Message(m_Message)
            ->OnConfirm(Action::From([completion] {
                if (completion)
                    completion();
            }))
            ->Show();
        return;
    }
    StandInCalls::Record("PurchasePopupPanel.Show(" + std::to_string(m_Cost->amount) + "," + std::to_string(m_Cost->currency) + ")");
    OpenExchange(m_Cost->get_Currency(), m_Message.IsNull() ? ScriptRuntime::String("") : m_Message);
}

void CurrencyStorePanel::OpenCurrency() { StandInCalls::Record("CurrencyStorePanel.OpenCurrency"); }

void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DailyActivityPanel>("", "DailyActivityPanel");
    image.Class<HonorStorePanel>("", "HonorStorePanel");
    image.Class<ConsumableStorePanel>("", "ConsumableStorePanel");
    image.Class<SpecialOfferPanel>("", "SpecialOfferPanel");
    image.Class<StoreFront>("", "StoreFront").Field("layoutSymbol", &StoreFront::layoutSymbol);
    image.Class<VipPanel>("", "VipPanel");
    RegisterPackClasses(image);
    image.Class<PurchaseResultsPanel>("", "PurchaseResultsPanel")
        .Field("rewards", &PurchaseResultsPanel::rewards)
        .Field("purchaseButtonsEnabled", &PurchaseResultsPanel::purchaseButtonsEnabled);
}
}
