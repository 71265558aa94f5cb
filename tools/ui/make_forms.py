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


# Insets of the safe area in reference units: phones keep the top (notch, status bar) and the
# bottom (home bar) for themselves. Everything the player needs sits inside them.
SAFE_TOP = 130
SAFE_BOTTOM = 90
# The top row, inside the safe area: the gold badge on the left, the level label in the middle,
# and the right corner kept free for the settings button (anchor and pivot top right, 40 units in
# from the right and 30 down from the safe top, 130 x 130; from the form's own top right corner
# that is 40 in and 160 down).
TOP_ROW = -30
TOP_ROW_HEIGHT = 140
# The joystick rests at the bottom centre; the forms' buttons sit in the same band.
JOYSTICK_SIZE = 320
JOYSTICK_UP = 60
BOTTOM_BAND = SAFE_BOTTOM + JOYSTICK_UP + JOYSTICK_SIZE
TOP_BAND = SAFE_TOP - TOP_ROW + TOP_ROW_HEIGHT


def safe_area(children):
    return {"name": "SafeArea", "components": [
        {"type": "RectTransform", "stretch": True, "offsetMin": [0, SAFE_BOTTOM], "offsetMax": [0, -SAFE_TOP]}],
            "children": children}


def gold():
    return {"name": "Gold", "components": [rect((0, 1), (240, 110), (40, TOP_ROW - 15), pivot=(0, 1)),
                                           {"type": "Image", "colour": "#00000055", "shape": "Rounded",
                                            "cornerRadius": 50, "raycastTarget": False}],
            "children": [
                {"name": "Coin", "components": [rect((0, 0.5), (80, 80), (60, 0)),
                                                {"type": "Image", "colour": "#FFC83A", "shape": "Circle",
                                                 "raycastTarget": False}]},
                label("GoldLable", "0", (0.5, 0.5), (130, 100), (50, 0), font=56)]}


def level_back():
    # A pill behind the level label keeps it legible over the world's own signs.
    return {"name": "LevelBack", "components": [
        rect((0.5, 1), (420, 110), (0, TOP_ROW - 15), pivot=(0.5, 1)),
        {"type": "Image", "colour": "#00000055", "shape": "Rounded", "cornerRadius": 50, "raycastTarget": False}]}


def level_label(font):
    return {"name": "LevelLable", "components": [
        rect((0.5, 1), (500, TOP_ROW_HEIGHT), (0, TOP_ROW), pivot=(0.5, 1)),
        {"type": "Label", "text": "Home.Level", "fontSize": font, "colour": "#FFFFFF", "bold": True,
         "hAlign": "Center", "vAlign": "Middle"}]}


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
    # Rests at the bottom centre, below where the camera keeps the player's racer (the lower
    # third of the screen, above the stick's top edge).
    return {"name": "Joystick", "components": [
        rect((0.5, 0), (JOYSTICK_SIZE, JOYSTICK_SIZE), (0, JOYSTICK_UP), pivot=(0.5, 0)),
        {"type": "Image", "colour": "#FFFFFF30", "shape": "Circle"},
        {"type": "Joystick", "handle": "Handle", "handleRange": 1.0, "deadZone": 0.1},
    ], "children": [{"name": "Handle", "components": [rect((0.5, 0.5), (140, 140)),
                                                       {"type": "Image", "colour": "#FFFFFFA0", "shape": "Circle",
                                                        "raycastTarget": False}]}]}


def result_form(name, title, colour, button_name, button_text, button_colour, dim):
    # The winner is framed in the middle of the screen: the title above it, the button below it.
    return form(name, name, [
        {"name": "Dim", "components": [stretch(), {"type": "Image", "colour": dim}]},
        safe_area([
            label("Title", title, (0.5, 1), (1000, 200), (0, -330), font=96, colour=colour),
            button(button_name, button_text, (0.5, 0), (0, 230), button_colour),
        ]),
    ])


FORMS = {
    "HomeForm": form("HomeForm", "HomeForm", [safe_area([
        gold(),
        level_back(),
        level_label(80),
        button("CommonBtn", "Home.Start", (0.5, 0), (0, 230), "#2E9BFF"),
    ])]),
    "GameForm": form("GameForm", "GameForm", [safe_area([
        gold(),
        level_back(),
        level_label(80),
        joystick(),
    ])]),
    "SuccessForm": result_form("SuccessForm", "Success.Title", "#FFE066", "SuccessBtn", "Success.Next", "#3CC864",
                               "#00000050"),
    "FailForm": result_form("FailForm", "Fail.Title", "#FF6A5A", "FailBtn", "Fail.Replay", "#FF8A3A", "#00000070"),
}

# The level badge over every racer: the level number in the racer's colour on a dark disc, ringed
# by the level's progress. Hung with its bottom centre over the body's "UINode".
BADGE = {"name": "GoldItem", "active": False, "components": [
    {"type": "RectTransform", "stretch": False, "anchor": [0.5, 0.5], "pivot": [0.5, 0.0], "sizeDelta": [96, 96]},
    {"type": "CanvasGroup", "blocksRaycasts": False},
    {"type": "GoldItem"},
], "children": [
    {"name": "Back", "components": [stretch(), {"type": "Image", "colour": "#00000060", "shape": "Circle",
                                                "raycastTarget": False}]},
    {"name": "LevelProgress", "components": [stretch(), {"type": "Image", "colour": "#FFD34D", "shape": "Circle",
                                                         "fillMethod": "Radial360", "fillAmount": 0,
                                                         "raycastTarget": False}]},
    {"name": "Inner", "components": [rect((0.5, 0.5), (74, 74)), {"type": "Image", "colour": "#1B2A4A",
                                                                  "shape": "Circle", "raycastTarget": False}]},
    {"name": "LevelLable", "components": [stretch(), {"type": "Label", "text": "1", "fontSize": 46, "bold": True,
                                                      "colour": "#FFFFFF", "hAlign": "Center", "vAlign": "Middle"}]},
]}

# The HUD lives for the whole game; its canvas lies under every form. Badges show only while
# they are wholly inside the band between the top row and the joystick and buttons, so they never
# cover what the player needs there.
HUD = {"name": "HUD", "components": [
    {"type": "HUDComponent", "groups": [{"type": "Gold", "root": "GoldRoot/Band", "capacity": 16, "template": BADGE}]},
], "children": [
    {"name": "GoldRoot", "layer": "UI", "components": [
        {"type": "Canvas", "sortingOrder": -100},
        {"type": "KivCanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": REFERENCE},
        stretch(),
    ], "children": [
        {"name": "Band", "components": [
            {"type": "RectTransform", "stretch": True, "offsetMin": [0, BOTTOM_BAND], "offsetMax": [0, -TOP_BAND]}]},
    ]},
]}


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
    """The home form's settings: a button in the top-right corner of the safe area, across the top
    row from the gold, and the panel it opens over the whole screen, with the music, sound and
    vibration switches."""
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
        rect((1, 1), (130, 130), (-40, -30), pivot=(1, 1)),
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
    button, panel = settings_panel()
    home = forms["HomeForm"]["children"]
    safe = next(c for c in home if c["name"] == "SafeArea")
    safe["children"].append(button)
    home.append(panel)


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
        HUD,
        SPLASH,
        debug_overlay(),
    ]}
    write_json(os.path.join(ASSETS, "Scenes", "Launch.scene"), launch)
    print("wrote", len(FORMS), "forms and the launch scene")


if __name__ == "__main__":
    main()
