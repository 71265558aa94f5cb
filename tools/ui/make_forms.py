#!/usr/bin/env python3
"""Writes the form assets (assets/UI/UIForms/*.prefab) and the launch scene's splash.

The forms are laid out on a 1080 x 1920 portrait reference; the game's canvas scaler fits the
whole layout on any screen. Labels whose text is a dictionary key show the localised text.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assetlib import write_json  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
REFERENCE = [1080, 1920]


def rect(anchor, size, pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "stretch": False, "anchor": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "stretch": True}


def label(name, text, anchor, size, pos=(0, 0), font=64, colour="#FFFFFF", bold=True, align="Center"):
    return {"name": name, "components": [rect(anchor, size, pos),
                                         {"type": "Label", "text": text, "fontSize": font, "colour": colour,
                                          "bold": bold, "hAlign": align, "vAlign": "Middle"}]}


def button(name, text, anchor, pos, colour):
    return {"name": name, "components": [
        rect(anchor, (560, 170), pos),
        {"type": "Image", "colour": colour, "shape": "Rounded", "cornerRadius": 60},
        {"type": "CommonButton"},
    ], "children": [label("Text", text, (0.5, 0.5), (540, 150), font=72)]}


def gold(anchor=(1, 1), pos=(-170, -110)):
    return {"name": "Gold", "components": [rect(anchor, (300, 110), pos),
                                           {"type": "Image", "colour": "#00000055", "shape": "Rounded",
                                            "cornerRadius": 50, "raycastTarget": False}],
            "children": [
                {"name": "Coin", "components": [rect((0, 0.5), (80, 80), (60, 0)),
                                                {"type": "Image", "colour": "#FFC83A", "shape": "Circle",
                                                 "raycastTarget": False}]},
                label("GoldLable", "0", (0.5, 0.5), (150, 100), (40, 0), font=56)]}


def form(name, logic, children, sorting=0):
    return {"name": name, "layer": "UI", "components": [
        {"type": logic},
        {"type": "Canvas", "sortingOrder": sorting},
        {"type": "KivCanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE},
        {"type": "CanvasGroup"},
        stretch(),
        {"type": "GraphicRaycaster"},
    ], "children": children}


def joystick():
    return {"name": "Joystick", "components": [
        rect((0.5, 0), (420, 420), (0, 360)),
        {"type": "Image", "colour": "#FFFFFF30", "shape": "Circle"},
        {"type": "Joystick", "handle": "Handle", "handleRange": 1.0, "deadZone": 0.1},
    ], "children": [{"name": "Handle", "components": [rect((0.5, 0.5), (180, 180)),
                                                       {"type": "Image", "colour": "#FFFFFFA0", "shape": "Circle",
                                                        "raycastTarget": False}]}]}


FORMS = {
    "HomeForm": form("HomeForm", "HomeForm", [
        label("LevelLable", "Home.Level", (0.5, 1), (800, 140), (0, -230), font=96),
        gold(),
        button("CommonBtn", "Home.Start", (0.5, 0), (0, 300), "#2E9BFF"),
    ]),
    "GameForm": form("GameForm", "GameForm", [
        label("LevelLable", "Home.Level", (0.5, 1), (800, 120), (0, -120), font=72),
        gold(),
        joystick(),
    ]),
    "SuccessForm": form("SuccessForm", "SuccessForm", [
        {"name": "Dim", "components": [stretch(), {"type": "Image", "colour": "#00000070"}]},
        label("Title", "Success.Title", (0.5, 0.5), (1000, 200), (0, 300), font=110, colour="#FFE066"),
        button("SuccessBtn", "Success.Next", (0.5, 0.5), (0, -250), "#3CC864"),
    ]),
    "FailForm": form("FailForm", "FailForm", [
        {"name": "Dim", "components": [stretch(), {"type": "Image", "colour": "#00000090"}]},
        label("Title", "Fail.Title", (0.5, 0.5), (1000, 200), (0, 300), font=110, colour="#FF6A5A"),
        button("FailBtn", "Fail.Replay", (0.5, 0.5), (0, -250), "#FF8A3A"),
    ]),
}

SPLASH = {"name": "Splash", "layer": "UI", "components": [
    {"type": "SplashView"},
    {"type": "Canvas", "sortingOrder": 30000},
    {"type": "KivCanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE},
    {"type": "CanvasGroup"},
    stretch(),
    {"type": "Image", "colour": "#1B2A4A"},
], "children": [
    label("Title", "KIV RACE", (0.5, 0.6), (1000, 220), font=150, colour="#FFD34D"),
    {"name": "splash_health", "components": [rect((0.5, 0), (1000, 120), (0, 120)), {"type": "CanvasGroup"}],
     "children": [label("Note", "Play in moderation.", (0.5, 0.5), (1000, 100), font=40, bold=False)]},
    {"name": "progress", "active": False, "components": [rect((0.5, 0.3), (800, 60))], "children": [
        {"name": "progressBack", "components": [stretch(), {"type": "Image", "colour": "#FFFFFF30", "shape": "Rounded",
                                                           "cornerRadius": 30}]},
        {"name": "progressBar", "components": [stretch(), {"type": "Image", "colour": "#FFD34D", "shape": "Rounded",
                                                          "cornerRadius": 30, "fillMethod": "Horizontal",
                                                          "fillAmount": 0}]},
        label("progressTip", "", (0.5, 0.5), (800, 80), (0, -90), font=48, bold=False),
    ]},
]}


def settings_panel():
    """The home form's settings: a button in the top-right corner (under the gold, inside a safe
    margin) and the panel it opens, with the music, sound and vibration switches."""
    def switch(name, y):
        return {"name": name, "components": [
            rect((0.5, 0.5), (640, 150), (0, y)),
            {"type": "Image", "colour": "#2E9BFF", "shape": "Rounded", "cornerRadius": 50},
            {"type": "CommonButton"},
        ], "children": [label("Text", "", (0.5, 0.5), (620, 130), font=60)]}

    bars = [{"name": "Bar%d" % i, "components": [rect((0.5, 0.5), (64, 10), (0, 22 - 22 * i)),
                                                 {"type": "Image", "colour": "#FFFFFF", "raycastTarget": False}]}
            for i in range(3)]
    open_button = {"name": "SettingsBtn", "components": [
        rect((1, 1), (130, 130), (-130, -270)),
        {"type": "Image", "colour": "#00000055", "shape": "Circle"},
        {"type": "CommonButton"},
    ], "children": bars}
    panel = {"name": "SettingsPanel", "active": False, "components": [stretch()], "children": [
        {"name": "Dim", "components": [stretch(), {"type": "Image", "colour": "#000000A0"}]},
        {"name": "Box", "components": [rect((0.5, 0.5), (800, 900)),
                                       {"type": "Image", "colour": "#1B2A4A", "shape": "Rounded", "cornerRadius": 60}],
         "children": [
             label("Title", "Settings.Title", (0.5, 1), (700, 140), (0, -100), font=80, colour="#FFD34D"),
             switch("MusicToggle", 170),
             switch("SoundToggle", 0),
             switch("VibrationToggle", -170),
             {"name": "SettingsCloseBtn", "components": [
                 rect((0.5, 0), (400, 130), (0, 110)),
                 {"type": "Image", "colour": "#3CC864", "shape": "Rounded", "cornerRadius": 50},
                 {"type": "CommonButton"},
             ], "children": [label("Text", "Settings.Close", (0.5, 0.5), (380, 120), font=60)]},
         ]},
    ]}
    return [open_button, panel]


def add_settings_panel(forms):
    forms["HomeForm"]["children"] += settings_panel()


def debug_overlay():
    """The hidden switch of the debug console: an invisible tap target in the top-left corner."""
    return {"name": "DebugOverlay", "layer": "UI", "components": [
        {"type": "DebuggingComponent", "UnlockCount": 5},
        {"type": "Canvas", "sortingOrder": 32000},
        {"type": "Debugging.KivCanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE},
        stretch(),
        {"type": "GraphicRaycaster"},
    ], "children": [
        {"name": "DebugWindowsBtn", "components": [
            rect((0, 1), (140, 140), (70, -70)),
            {"type": "Image", "colour": "#FFFFFF00"},
            {"type": "Debugging.CommonButton"},
        ]},
    ]}


SLOT_COLOURS = {1: (0x3A, 0x8D, 0xFF), 2: (0xFF, 0x4D, 0x4D), 3: (0x3D, 0xDC, 0x84), 4: (0xFF, 0xC9, 0x3A),
                5: (0xC7, 0x7D, 0xFF)}


def hexcolour(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(c))) for c in rgb)


def shade(rgb, t):
    """Body material set t (1..6): the slot colour, a little deeper for each bigger body."""
    f = 1.0 - 0.06 * (t - 1)
    return tuple(c * f for c in rgb)


def materials_manager():
    fields = {"type": "MatManager"}
    for t in range(1, 7):
        fields[f"PlayerDatas{t * 100}"] = [
            {"key": k, "value": f"Body{t}_Slot{k}", "color": hexcolour(shade(SLOT_COLOURS[k], t))} for k in range(1, 6)]
    fields["FoodDatas"] = [{"key": k, "value": f"Food_Slot{k}", "color": hexcolour(SLOT_COLOURS[k])} for k in range(1, 6)]
    colours = {"type": "ColorManager"}
    for k in range(1, 5):
        colours[f"Color{k}"] = hexcolour(SLOT_COLOURS[k])
    return {"name": "Materials", "components": [fields, colours]}


def main():
    out = os.path.join(ASSETS, "UI", "UIForms")
    os.makedirs(out, exist_ok=True)
    add_settings_panel(FORMS)
    for name, tree in FORMS.items():
        write_json(os.path.join(out, name + ".prefab"), tree)
    launch = {"roots": [
        {"name": "GameSetting", "components": [{"type": "GameSetting", "setting": "GameSetting"}]},
        materials_manager(),
        SPLASH,
        debug_overlay(),
    ]}
    write_json(os.path.join(ASSETS, "Scenes", "Launch.scene"), launch)
    print("wrote", len(FORMS), "forms and the launch scene")


if __name__ == "__main__":
    main()
