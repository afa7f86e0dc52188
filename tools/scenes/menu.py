"""The "Menu" scene: the photo library's menu, its permission panel, the two photo lists
and the panels of the camera view and the web image view.

Each panel has a function of its own so that it can be grown without touching the others.
Panels are drawn in the order they are listed: later ones lie over earlier ones (the save
list over the camera and web views, the permission panel over everything).
"""

from scenes.furniture import (
    audio,
    background,
    canvas,
    flat,
    full_screen,
    label,
    main_game,
    sound_button,
    sprite_button,
    text,
)
from scenes.objects import comp, obj, scene, sprite
from scenes.style import FONT_BIG, NAVY, SOUND_CLICK

SLOTS = 12
ACCENT = [0.95, 0.55, 0.15, 1]
# Opaque: the menu never shows through a panel (nor into a photo taken through a turned
# preview, whose corners show the backdrop).
BACKDROP = [0.03, 0.03, 0.09, 1]
CELL = [0.16, 0.18, 0.32, 1]
BADGE = [0.05, 0.05, 0.12, 0.8]
MENU = "@MENU.MenuScript."


def panel(name, script=None):
    """A panel over the whole canvas, hidden until its view opens it."""
    return obj(name, *([script] if script else []), parent="CANVAS", rect=full_screen(), active=False)


def backdrop(name, parent):
    # Covers the whole screen (and more, for a window taller than the design) and takes
    # every click, so nothing under a panel reacts.
    return obj(name, flat(BACKDROP, takes_clicks=True), parent=parent, rect=([0, 0], [640, 1440]))


def text_button(name, parent, pos, size, caption, *calls, font_size=28, color=ACCENT, active=True, **nav):
    """A plain coloured button with a caption (no sprite needed); returns its objects. `nav`:
    the Button's focus fields (firstFocus, cancel, onCancel, navUp, ...)."""
    return [
        obj(name, flat(color, takes_clicks=True), comp("Button", onClick=[SOUND_CLICK, *calls], **nav),
            parent=parent, rect=(pos, size), active=active),
        label(name + "_LABEL", name, [0, 0], size, caption, font_size),
    ]


def close_button(name, parent, call, **nav):
    return sprite_button(name, parent, [-258, 418], [88, 88], "button_close", call, **nav)


def slot_grid(prefix, parent, script, method):
    """Twelve picture buttons in slot order, 4 across and 3 down, each with its slot number.
    Button i calls `method` with intIndex = i. Every cell has a backing, so the empty places
    of a list that is still loading show where the next pictures come."""
    objects, names = [], []
    for i in range(SLOTS):
        x = -225 + 150 * (i % 4)
        y = 170 - 160 * (i // 4)
        cell, name = f"{prefix}_CELL_{i + 1}", f"{prefix}_{i + 1}"
        objects.append(obj(cell, flat(CELL), parent=parent, rect=([x, y], [144, 144])))
        objects.append(label(f"{cell}_NUMBER", cell, [0, 0], [144, 144], str(i + 1), 40, color=[1, 1, 1, 0.35]))
        objects.append(obj(name, comp("Image"),
                           comp("Button", onClick=[SOUND_CLICK, {"call": f"{script}.{method}", "arg": i}]),
                           parent=parent, rect=([x, y], [136, 136]), active=False))
        objects.append(obj(f"{name}_BADGE", flat(BADGE), parent=name, rect=([-48, -48], [40, 40])))
        objects.append(label(f"{name}_NUMBER", f"{name}_BADGE", [0, 0], [40, 40], str(i + 1), 24))
        names.append("@" + name)
    return objects, names


def menu_body():
    return [
        text("TITLE", [0, 330], [600, 90], "PHOTO LIBRARY", FONT_BIG),
        *text_button("BUTTON_CAMERA", "CANVAS", [0, 150], [460, 110], "TAKE A PHOTO",
                     MENU + "OnMenuButtonCameraPressed", firstFocus=True),
        *text_button("BUTTON_CAMERA_PHOTO", "CANVAS", [0, 10], [460, 110], "YOUR PHOTOS",
                     MENU + "OnMenuButtonCameraPhotoPressed"),
        *text_button("BUTTON_WWW", "CANVAS", [0, -130], [460, 110], "PHOTO FROM THE WEB",
                     MENU + "OnMenuButtonWWWPressed"),
        text("TEXT_MENU", [0, -260], [560, 90],
             "Your photos hide behind the stages.\nDrop a PNG or JPEG file on the window to add one.", 22,
             color=NAVY),
        text("DROP_TEXT", [0, -350], [600, 60], "", 22, color=ACCENT),
        close_button("BUTTON_CLOSE", "CANVAS", MENU + "OnButtonClosePressed"),
        sound_button(),
    ]


def camera_panel():
    """The camera view's panel. The preview and the guide fill the square band across the
    middle of the screen, which is what the photo reads, so every control sits above or
    below that band; the holder of the capture block is drawn last, over everything of the
    panel, because the second read takes whatever lies in the capture block."""
    p = "CAMERA_VIEW"
    view = "@CAMERA_VIEW.CameraViewMenuScript."
    fields = dict(
        DEBUG_TEXT="@CAMERA_DEBUG_TEXT", WEBCAM_IMAGE="@WEBCAM_IMAGE", GUIDE_IMAGE="@GUIDE_IMAGE",
        UI_BUTTON_TAKE_PHOTO="@UI_BUTTON_TAKE_PHOTO", VIEW_CONTENT="@CAMERA_VIEW_CONTENT",
        CAPTURE_IMAGE="@CAMERA_CAPTURE_IMAGE", CAMERA_SAVE_VIEW="@CAMERA_SAVE_VIEW",
        SCRIPT_CAMERA_SCROLL_SAVE="@CAMERA_SAVE_VIEW", TEXT_ROTATE_X="@TEXT_ROTATE_X",
        TEXT_ROTATE_Y="@TEXT_ROTATE_Y", TEXT_ROTATE_Z="@TEXT_ROTATE_Z")
    objects = [
        panel(p, comp("CameraViewMenuScript", **fields)),
        backdrop("CAMERA_BACKDROP", p),
        obj("WEBCAM_IMAGE", comp("RawImage", raycastTarget=False), parent=p, rect=([0, 0], [640, 640])),
        obj("GUIDE_IMAGE", comp("RawImage", texture="sprites/camera_guide.png", color=[1, 1, 1, 0.8],
                                raycastTarget=False),
            parent=p, rect=([0, 0], [640, 640])),
        # The picture is wider than the band once it is stretched to its shape; these
        # strips, in the backdrop's colour, cover what lies beyond the band, so the controls
        # stay readable and the preview shows just what a photo takes.
        obj("CAMERA_STRIP_TOP", flat(BACKDROP), parent=p, rect=([0, 520], [640, 400])),
        obj("CAMERA_STRIP_BOTTOM", flat(BACKDROP), parent=p, rect=([0, -520], [640, 400])),
        # Above the band: close, title, the change button, then the three angles.
        label("CAMERA_TITLE", p, [-40, 432], [240, 60], "CAMERA", 34),
        label("CAMERA_DEBUG_TEXT", p, [0, -470], [600, 20], "", 14, "UpperLeft"),
    ]
    objects += text_button("BUTTON_CHANGE_CAMERA", p, [200, 432], [200, 64], "SWITCH",
                           view + "OnMenuButtonChangeCameraPressed", font_size=26)
    for axis, x in (("X", -210), ("Y", 0), ("Z", 210)):
        objects.append(label(f"TEXT_ROTATE_{axis}_NAME", p, [x - 82, 356], [30, 40], axis, 24,
                             color=[1, 1, 1, 0.6]))
        objects += text_button(f"BUTTON_MINUS_{axis}", p, [x - 45, 356], [48, 48], "-",
                               view + f"OnButtonMinus{axis}Pressed", font_size=30)
        objects.append(label(f"TEXT_ROTATE_{axis}", p, [x + 10, 356], [60, 40], "0", 24))
        objects += text_button(f"BUTTON_ADD_{axis}", p, [x + 66, 356], [48, 48], "+",
                               view + f"OnButtonAdd{axis}Pressed", font_size=30)
    # Below the band: the shutter.
    objects += text_button("UI_BUTTON_TAKE_PHOTO", p, [0, -400], [320, 90], "TAKE PHOTO",
                           view + "OnMenuButtonTakePhotoPressed", firstFocus=True)
    objects.append(close_button("BUTTON_CAMERA_CLOSE", p, view + "OnButtonClosePressed", cancel=True))
    # One unit per screen pixel once the view has scaled it; the capture block is its
    # top-left 256 x 256.
    objects += [
        obj("CAMERA_VIEW_CONTENT", parent=p, rect=full_screen(), active=False),
        obj("CAMERA_CAPTURE_IMAGE", comp("Image", raycastTarget=False), parent="CAMERA_VIEW_CONTENT",
            rect=([-192, 352], [256, 256])),
    ]
    return objects


def web_panel():
    """The web image view's panel, named after the web view's fields. The capture block (the
    top-left 256 x 256 screen pixels) lies over the top-left corner of the panel: the
    picture is drawn there only while a photo is taken, over pure green, so that whatever
    the picture does not cover keys out to transparent."""
    view = "@WWW_VIEW.WWWViewScript."
    p = "WWW_VIEW"
    objects = [
        panel(p, comp("WWWViewScript", DEBUG_TEXT="@WWW_DEBUG_TEXT", WWW_IMAGE="@WWW_IMAGE",
                      TEXTURE_DEFAULT="sprites/photo_default.png", MESSAGE_INPUT="@MESSAGE_INPUT",
                      MESSAGE_INPUT_FIELD="@MESSAGE_INPUT_FIELD", VIEW_CONTENT="@WWW_VIEW_CONTENT",
                      CAPTURE_IMAGE="@WWW_CAPTURE_IMAGE", CAMERA_SAVE_VIEW="@CAMERA_SAVE_VIEW",
                      SCRIPT_CAMERA_SCROLL_SAVE="@CAMERA_SAVE_VIEW", GLIMMERBOX_URL="https://",
                      STATUS_ROWS=4)),
        backdrop("WWW_BACKDROP", p),
        label("WWW_TITLE", p, [50, 410], [460, 70], "PHOTO FROM THE WEB", 32),
        obj("WWW_IMAGE_FRAME", flat(CELL), parent=p, rect=([0, 90], [532, 532])),
        obj("WWW_IMAGE", comp("RawImage", raycastTarget=False), parent=p, rect=([0, 90], [520, 520])),
        obj("WWW_DEBUG_BACK", flat([0, 0, 0, 0.55]), parent=p, rect=([0, -420], [620, 112])),
        label("WWW_DEBUG_TEXT", p, [0, -420], [600, 104], "", 20, "LowerLeft"),
    ]
    objects += text_button("BUTTON_URL", p, [-150, -236], [260, 84], "ADDRESS", view + "OnMenuButtonURLPressed",
                           firstFocus=True)
    objects += text_button("BUTTON_WWW_SAVE", p, [150, -236], [260, 84], "SAVE", view + "OnMenuButtonSavePressed")
    objects += text_button("BUTTON_TYPE_URL", p, [0, -322], [360, 56], "TYPE IN A FIELD", view + "OnMenuButtonInputPressed",
                           font_size=22)
    objects.append(close_button("BUTTON_WWW_CLOSE", p, view + "OnButtonClosePressed", cancel=True))
    # The address-entry panel with its field; the field's end of editing (Enter, or a tap
    # outside it) starts the download.
    objects += [
        obj("MESSAGE_INPUT", flat(BACKDROP, takes_clicks=True), parent=p, rect=([0, 0], [640, 1440]), active=False),
        label("MESSAGE_INPUT_HINT", "MESSAGE_INPUT", [0, 90], [560, 60], "Type an address, then Enter", 26),
        obj("MESSAGE_INPUT_FIELD", flat(CELL, takes_clicks=True),
            comp("InputField", fontSize=24, placeholder="https://", characterLimit=0, text="https://",
                 selectOnFocus=True, onEndEdit=[view + "OnMessageInputTextEndEdit"]),
            parent="MESSAGE_INPUT", rect=([0, 0], [560, 80])),
        # Esc (or this button) leaves the field without a download.
        *text_button("BUTTON_INPUT_CANCEL", "MESSAGE_INPUT", [0, -110], [240, 64], "CANCEL",
                     view + "OnMessageInputCancelPressed", font_size=24, cancel=True),
    ]
    # Drawn over the rest of the panel: one unit per screen pixel once the view has scaled
    # it, the capture block is its top-left 256 x 256.
    objects += [
        obj("WWW_VIEW_CONTENT", parent=p, rect=full_screen(), active=False),
        obj("WWW_CAPTURE_KEY", flat([0, 1, 0, 1]), parent="WWW_VIEW_CONTENT", rect=([-192, 352], [256, 256])),
        obj("WWW_CAPTURE_IMAGE", comp("Image", preserveAspect=True, raycastTarget=False),
            parent="WWW_VIEW_CONTENT", rect=([-192, 352], [256, 256])),
    ]
    return objects


def photo_panel():
    p = "CAMERA_PHOTO_VIEW"
    grid, buttons = slot_grid("PHOTO_BUTTON", p, "@CAMERA_PHOTO_VIEW.CameraScrollPhotoScript", "OnScrollPhotoSelected")
    script = "@CAMERA_PHOTO_VIEW.CameraScrollPhotoScript."
    return [
        panel(p, comp("CameraScrollPhotoScript", CAMERA_VIEW_PHOTO="@" + p, BUTTON_PHOTOS=buttons,
                      PHOTO_LARGE_VIEW="@PHOTO_LARGE_VIEW", PHOTO_LARGE_IMAGE="@PHOTO_LARGE_IMAGE",
                      PHOTO_LARGE_TEXT="@PHOTO_LARGE_HINT")),
        backdrop("PHOTO_BACKDROP", p),
        label("PHOTO_TITLE", p, [0, 330], [600, 80], "YOUR PHOTOS", 48),
        label("PHOTO_HINT", p, [0, 270], [600, 40], "Tap a photo to see it large", 24),
        *grid,
        close_button("BUTTON_PHOTO_CLOSE", p, script + "OnButtonClosePressed", cancel=True),
        # A picked photo, large over the list; any click closes it.
        obj("PHOTO_LARGE_VIEW", flat([0, 0, 0, 0.94], takes_clicks=True),
            comp("Button", onClick=[script + "OnPhotoLargePressed"], cancel=True),
            parent=p, rect=([0, 0], [640, 1440]), active=False),
        obj("PHOTO_LARGE_IMAGE", comp("Image", preserveAspect=True, raycastTarget=False),
            parent="PHOTO_LARGE_VIEW", rect=([0, 20], [600, 600])),
        label("PHOTO_LARGE_HINT", "PHOTO_LARGE_VIEW", [0, -360], [600, 40], "Tap to go back", 24),
    ]


def save_panel():
    p = "CAMERA_SAVE_VIEW"
    grid, buttons = slot_grid("SAVE_BUTTON", p, "@CAMERA_SAVE_VIEW.CameraScrollSaveScript", "OnScrollSaveSelected")
    return [
        panel(p, comp("CameraScrollSaveScript", CAMERA_VIEW_SAVE="@" + p, BUTTON_PHOTOS=buttons,
                      NEW_PHOTO_IMAGE="@NEW_PHOTO_IMAGE", UI_STATUS="@SAVE_HINT", TEXT_HINT="@SAVE_HINT")),
        backdrop("SAVE_BACKDROP", p),
        label("SAVE_TITLE", p, [0, 330], [600, 80], "SAVE THE NEW PHOTO", 44),
        label("SAVE_HINT", p, [0, 270], [600, 40], "Pick a slot for the new photo", 26),
        *grid,
        # The photo that is about to be saved, under the grid.
        obj("NEW_PHOTO_FRAME", flat(CELL), parent=p, rect=([-90, -350], [200, 200])),
        obj("NEW_PHOTO_IMAGE", comp("Image", raycastTarget=False), parent="NEW_PHOTO_FRAME",
            rect=([0, 0], [188, 188])),
        label("NEW_PHOTO_LABEL", p, [120, -350], [200, 80], "the new\nphoto", 24, "MiddleLeft"),
        # Esc asks before it throws a waiting photo away.
        close_button("BUTTON_SAVE_CLOSE", p, "@CAMERA_SAVE_VIEW.CameraScrollSaveScript.OnButtonClosePressed",
                     cancel=True, onCancel=["@CAMERA_SAVE_VIEW.CameraScrollSaveScript.OnBackPressed"]),
    ]


def permission_panel():
    p = "PERMISSION_VIEW"
    return [
        panel(p),
        backdrop("PERMISSION_BACKDROP", p),
        obj("PERMISSION_PANEL", comp("Image", sprite=sprite("panel"), raycastTarget=False), parent=p,
            rect=([0, 40], [560, 520])),
        label("PERMISSION_TITLE", p, [0, 230], [480, 60], "ACCESS NEEDED", 36),
        # Wide enough for the longest permission name on one line.
        label("PERMISSION_TEXT", p, [0, 110], [540, 140], "", 21),
        label("PERMISSION_WHY", p, [0, 0], [480, 80],
              "The photo library needs storage,\nthe camera and the microphone.", 22),
        *text_button("BUTTON_PERMISSION", p, [0, -90], [340, 90], "ASK AGAIN", MENU + "RequestPermission"),
        label("PERMISSION_REFUSED", p, [0, -168], [500, 36], "", 19, color=ACCENT),
    ]


def menu():
    return scene("Menu", [
        main_game(),
        *audio(),
        background("bg_menu"),
        canvas(),
        obj("MENU", comp("MenuScript", PERMISSION_VIEW="@PERMISSION_VIEW", PERMISSION_TEXT="@PERMISSION_TEXT",
                         PERMISSION_REFUSED="@PERMISSION_REFUSED",
                         CAMERA_VIEW="@CAMERA_VIEW", CAMERA_PHOTO_VIEW="@CAMERA_PHOTO_VIEW",
                         SCRIPT_CAMERA_SCROLL_PHOTO="@CAMERA_PHOTO_VIEW", WWW_VIEW="@WWW_VIEW"),
            comp("PhotoDropScript", CAMERA_SAVE_VIEW="@CAMERA_SAVE_VIEW",
                 SCRIPT_CAMERA_SCROLL_SAVE="@CAMERA_SAVE_VIEW", DROP_TEXT="@DROP_TEXT")),
        *menu_body(),
        *camera_panel(),
        *web_panel(),
        *photo_panel(),
        *save_panel(),
        *permission_panel(),
    ])
