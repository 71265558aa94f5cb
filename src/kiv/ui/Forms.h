// The four forms of the level loop.
#pragma once

#include "engine/core/Handle.h"
#include "framework/event/EventService.h"
#include "kiv/ui/SettingsPanel.h"
#include "kiv/ui/UGuiForm.h"

#include <string>

namespace KivSpace {

class CommonButton;

// Sets a label's text to the localised string of `key` (formatted with the arguments); a key
// missing from the dictionary leaves the label as it is.
void SetLocalText(engine::GameObject* label, const std::string& key,
                  const std::vector<std::string>& parameters = {});
// The text shown by a label object ("" when it has none).
std::string LabelText(const engine::GameObject* label);
void SetLabelText(engine::GameObject* label, const std::string& text);

class HomeForm : public UGuiForm {
public:
    int UILevelCount = 0;
    engine::Handle<engine::GameObject> LevelLable;
    engine::Handle<engine::GameObject> GoldLable;
    engine::Handle<CommonButton> m_CommonBtn;
    SettingsPanel Settings;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void ReloadData();
    void OnStartButtonClick();
};

class GameForm : public UGuiForm {
public:
    int UILevelCount = 0;
    engine::Handle<engine::GameObject> LevelLable;
    engine::Handle<engine::GameObject> GoldLable;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void ReloadData();
    void OnRePlayButtoClick();

private:
    framework::EventService::Token m_userDataToken = 0;
};

class SuccessForm : public UGuiForm {
public:
    engine::Handle<CommonButton> m_SkipBtn;
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnSkipButtonClick();
};

class FailForm : public UGuiForm {
public:
    engine::Handle<CommonButton> m_ReplayButton;
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnRePlayButtoClick();
};

}  // namespace KivSpace
