/*
 * Connects the forms of the level loop to the game: OnInit finds child objects by name and wires
 * the buttons, and OnOpen fills in what changes between openings. The home and game forms show
 * level and gold from the user component, and the game form also follows data changes while it is
 * open. The buttons of the home, success and fail forms play a tap sound and then hand control to
 * the Game instance.
 */
#include "kiv/ui/Forms.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "framework/localization/LocalizationService.h"
#include "framework/ui/UIService.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/UserComponent.h"
#include "kiv/game/UserDataChangedEvent.h"
#include "kiv/services/KivSound.h"
#include "kiv/ui/CommonButton.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"UI"};

// Gives null both when the child is missing and when it has no CommonButton, so callers need one
// check before wiring.
CommonButton* FindButton(UGuiForm& form, const char* name) {
    engine::GameObject* o = form.FindChild(name);
    return o ? o->GetComponent<CommonButton>() : nullptr;
}
}  // namespace

void SetLocalText(engine::GameObject* label, const std::string& key,
                  const std::vector<std::string>& parameters) {
    // The key is tested before GetString, so whatever text the label already has survives a
    // missing entry or a missing localisation service.
    if (!label || !GameEntry::Localization || !GameEntry::Localization->HasRawString(key)) return;
    const std::string raw = GameEntry::Localization->GetString(key);
    SetLabelText(label,
                 parameters.empty() ? raw : framework::LocalizationService::FormatString(raw, parameters));
}

std::string LabelText(const engine::GameObject* label) {
    const auto* text = label ? label->GetComponent<engine::Label>() : nullptr;
    return text ? text->Text() : std::string();
}

// A null object or one without a Label is ignored, which lets callers pass the result of a
// handle's Get() unchecked.
void SetLabelText(engine::GameObject* label, const std::string& text) {
    if (auto* l = label ? label->GetComponent<engine::Label>() : nullptr) l->SetText(text);
}

// Home ---------------------------------------------------------------------------------------

void HomeForm::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    GoldLable = engine::Handle<engine::GameObject>(FindChild("GoldLable"));
    if (CommonButton* button = FindButton(*this, "CommonBtn")) {
        m_CommonBtn = engine::Handle<CommonButton>(button);
        // The listener captures this form, so the button must not call it after the form is gone.
        // AddClickListen replaces the previous listener, so wiring again would not start the game
        // twice.
        button->AddClickListen([this] {
            s_log.Debug("Start Click");
            KivSound::Play(KivSoundEffect::ButtonTap);
            OnStartButtonClick();
        });
    }
    Settings.Bind(GetGameObject());
}

void HomeForm::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Without a user component the form falls back to level 1.
    UILevelCount = GameEntry::User ? GameEntry::User->GetUILevelId() : 1;
    LevelLable = engine::Handle<engine::GameObject>(FindChild("LevelLable"));
    // The number goes in as text: level 7 passes the single parameter "7" to the string's
    // formatting.
    SetLocalText(LevelLable.Get(), "Home.Level", {std::to_string(UILevelCount)});
    ReloadData();
}

// This form does not subscribe to data changes, so the gold shown is as of the last call, which
// OnOpen makes. Without a user component it shows 0.
void HomeForm::ReloadData() {
    SetLabelText(GoldLable.Get(), std::to_string(GameEntry::User ? GameEntry::User->GoldCount() : 0));
}

void HomeForm::OnStartButtonClick() {
    Game::Instance()->StartGame();
}

// Game ---------------------------------------------------------------------------------------

void GameForm::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    GoldLable = engine::Handle<engine::GameObject>(FindChild("GoldLable"));
}

void GameForm::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Input gathered before the form opened is dropped, so it does not carry over into play.
    if (GameEntry::Base) GameEntry::Base->GetInput().ResetInputAxes();
    ReloadData();
    UILevelCount = GameEntry::User ? GameEntry::User->GetUILevelId() : 1;
    LevelLable = engine::Handle<engine::GameObject>(FindChild("LevelLable"));
    SetLocalText(LevelLable.Get(), "Home.Level", {std::to_string(UILevelCount)});
    // A token of 0 means not subscribed. The check keeps a second open without a close from
    // subscribing again and overwriting the first token, which would then be impossible to
    // unsubscribe.
    if (GameEntry::Event && !m_userDataToken)
        m_userDataToken = GameEntry::Event->Subscribe<UserDataChangedEvent>(
            [this](const void*, const UserDataChangedEvent&) { ReloadData(); });
}

void GameForm::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // The handler captures this form, so the subscription has to end when the form closes.
    if (GameEntry::Event && m_userDataToken)
        GameEntry::Event->Unsubscribe(UserDataChangedEvent::EventId(), m_userDataToken);
    // Back to 0 so that the next OnOpen subscribes again.
    m_userDataToken = 0;
}

void GameForm::ReloadData() {
    SetLabelText(GoldLable.Get(), std::to_string(GameEntry::User ? GameEntry::User->GoldCount() : 0));
}

void GameForm::OnRePlayButtoClick() {
    Close(true);
}

// Success and fail -----------------------------------------------------------------------------

void SuccessForm::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (CommonButton* button = FindButton(*this, "SuccessBtn")) {
        m_SkipBtn = engine::Handle<CommonButton>(button);
        button->AddClickListen([this] {
            KivSound::Play(KivSoundEffect::ButtonTap);
            OnSkipButtonClick();
        });
    }
}

void SuccessForm::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    KivSound::Play(KivSoundEffect::Win);
}

void SuccessForm::OnSkipButtonClick() {
    Close(true);
    Game::Instance()->ShutdownGame();
}

void FailForm::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (CommonButton* button = FindButton(*this, "FailBtn")) {
        m_ReplayButton = engine::Handle<CommonButton>(button);
        button->AddClickListen([this] {
            KivSound::Play(KivSoundEffect::ButtonTap);
            OnRePlayButtoClick();
        });
    }
}

void FailForm::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    KivSound::Play(KivSoundEffect::Lose);
}

void FailForm::OnRePlayButtoClick() {
    Close(true);
    Game* game = Game::Instance();
    // The state is set before OnShutdown runs, so code called from there already sees Shutdown.
    // With no current game only the state changes.
    game->State = GameState::Shutdown;
    if (game->CurrentGame) game->CurrentGame->OnShutdown();
}

}  // namespace KivSpace
