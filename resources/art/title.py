"""The tablet's title bar, main menu, Find wheel, search tabs and music panel."""

from art import *

CONTROL = "#3C4148"
LINK = "#6FAAF7"
DARK = "#101214"


def slim_button(name, fill, width=64):
    """A plate that is lower than the touch target around it."""
    picture(name, width, 44, rect(0, 4, width, 36, CORNER, fill=fill))


# The title bar. The fills of the Next button are dark enough for white text.
slim_button("titlebar_button_ipad", CONTROL)
for variant, up, down in (("ipad", "#1B8447", "#156838"), ("blue", "#2471DB", "#1C5AAF"),
                          ("red_ipad", "#C93A3A", "#A02E2E")):
    slim_button(f"title_next_up_{variant}", up)
    slim_button(f"title_next_down_{variant}", down)
for name, fill, symbol in (("startnav", GREEN, "navigation"), ("stopnav", RED, "stop")):
    picture(f"mapbuttons_{name}_ipad", 64, 44, rect(0, 4, 64, 36, CORNER, fill=fill), glyph(symbol, 32, 22, 24, DARK))
icon("mapbuttons_ipod_ipad", 24, "music_note")
ring = circle(14, 14, 12, fill="none", stroke=WHITE, stroke_width=2)
picture("mapbuttons_northup_ipad", 28, 28, ring, text("N", 14, 14, 15))
picture("mapbuttons_courseup_ipad", 28, 28, ring, glyph("navigation", 14, 13, 16))
icon("mapbuttons_directionup_ipad", 28, "explore", symbol_size=31)
picture("titlebar_searching_ipad", 16, 16, circle(8, 8, 8, fill=AMBER), text("!", 8, 8, 12, DARK))

shadow = element("linearGradient", element("stop", offset=0, stop_color="#000000", stop_opacity=0.3),
                 element("stop", offset=0.5, stop_color="#000000", stop_opacity=0), id="shadow", x2=0, y2=1)
picture("background_dropshadow", 8, 18, element("defs", shadow), rect(0, 0, 8, 18, fill="url(#shadow)"))
picture("background_dropshadow_none", 8, 18)

# The main menu. An item hangs on the edge of the screen, so only its inner corners are round.
for side, x in (("left", -20), ("right", 0.5)):
    picture(f"menu_item_{side}_ipad", 48, 48, rect(x, 0.5, 67.5, 47, 16, fill=SURFACE, stroke=CONTROL))
for name, symbol, fill in (("find", "search", LINK), ("goto", "flag", LINK), ("turns", "directions", LINK),
                           ("list", "format_list_numbered", LINK), ("compass", "explore", LINK),
                           ("status", "speed", LINK), ("settings", "settings", LINK),
                           ("startnav", "navigation", GREEN), ("stop", "stop_circle", RED)):
    icon(f"ipad_icon_{name}_ipad", 56, symbol, fill, 44)
picture("menu_emblem_ipad", 96, 96, circle(48, 48, 48, fill=ACCENT), glyph("navigation", 48, 45, 56))

# The Find screen.
for name, symbol in (("address", "pin_drop"), ("contacts", "contacts"), ("coffee", "local_cafe"),
                     ("gas", "local_gas_station"), ("emergency", "local_hospital"), ("airports", "flight"),
                     ("parking", "local_parking"), ("food", "restaurant"), ("categories", "apps"),
                     ("checkins", "where_to_vote"), ("tweet", "chat"), ("articles", "menu_book")):
    icon(f"wheel_{name}_ipad", 40, symbol, LINK)
icon("wheel_icon_go_ipad", 32, "navigation", GREEN)
icon("wheel_icon_stop_ipad", 32, "stop", RED)

# The tabs of the search screen.
picture("tab_inactive", 34, 42, rect(0, 41, 34, 1, fill=CONTROL))
picture("tab_active", 34, 42, rect(0, 0, 34, 60, CORNER, fill=CONTROL), rect(0, 39, 34, 3, fill=ACCENT))

# The music panel.
icon("ipod_play_ipad", 32, "play_arrow")
icon("ipod_pause_ipad", 32, "pause")
button("album_default", 104, 104, "music_note", MUTED, 56, fill=CONTROL)

# The rows of the settings menu, which are light.
for name, symbol in (("general", "settings"), ("audio", "volume_up"), ("maps", "map"), ("info", "help"),
                     ("id_card", "account_box"), ("facebook", "people"), ("about", "info")):
    icon(f"icon_{name}", 36, symbol, ACCENT, 26)
