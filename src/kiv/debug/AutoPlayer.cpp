#include "kiv/debug/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "kiv/game/Game.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/UIExtension.h"

namespace KivSpace {

namespace {
void Tap(CommonButton* button) {
    if (!button || !button->IsActiveAndEnabled()) return;
    button->OnPointerEnter(true);
    button->OnPointerDown(true);
    button->OnPointerUp(true);
    button->OnPointerExit(true);
}
}  // namespace

void AutoPlayer::Update(float) {
    if (!Game::HasInstance()) return;
    Game& game = *Game::Instance();
    if (game.State == GameState::Loaded) {
        if (auto* home = dynamic_cast<HomeForm*>(UIExtension::GetUIForm(UIFormId::HomeForm)))
            Tap(home->m_CommonBtn.Get());
        return;
    }
    if (game.State != GameState::Finish) {
        m_resultSerial = 0;
        return;
    }
    UGuiForm* result = UIExtension::GetUIForm(UIFormId::SuccessForm);
    if (!result) result = UIExtension::GetUIForm(UIFormId::FailForm);
    if (!result) return;
    const double now = GetEngine().GetTime().time;
    if (result->SerialId() != m_resultSerial) {
        m_resultSerial = result->SerialId();
        m_resultOpenedAt = now;
        return;
    }
    if (now - m_resultOpenedAt < ResultButtonDelay) return;
    if (auto* success = dynamic_cast<SuccessForm*>(result)) Tap(success->m_SkipBtn.Get());
    if (auto* fail = dynamic_cast<FailForm*>(result)) Tap(fail->m_ReplayButton.Get());
    m_resultSerial = 0;
}

}  // namespace KivSpace
