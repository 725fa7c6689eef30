"""The pictures of the destination, check-in and stop screens."""

from art import *

# The foot lies 20 points below the picture's middle.
picture("blue_flag_small", 52, 48, circle(26, 44, 3.5, fill=BACKGROUND, stroke=WHITE), line("M26 43 V5", WHITE, 4.5),
        path("M26 4 L49 14 L26 24 Z", fill=ACCENT, stroke=WHITE, stroke_width=1.5, stroke_linejoin="round"),
        line("M26 44 V5", BACKGROUND, 2.5))

# These buttons touch each other and are taller than their bar, so they keep a margin at the sides and below.
for name, fill in (("destination_button_up", "#2471DB"), ("destination_button_down", "#1C5AAF")):
    picture(name, 100, 38, rect(2, 0, 96, 32, CORNER, fill=fill))

icon("icon_share", 20, "share")
icon("map_expand2", 24, "fullscreen")
icon("map_collapse2", 24, "fullscreen_exit")

button("wiki_image_placeholder", 104, 78, "photo", MUTED, 40, fill=PRESSED)
button("wiki_list_placeholder", 54, 50, "photo", "#7A828C", 28, fill="#DDE0E4", radius=4)
picture("wiki_pic_frame", 44, 44, rect(1.5, 1.5, 41, 41, 2, fill="none", stroke="#C4CAD1", stroke_width=3))

picture("checkbox_round_off", 24, 24, circle(12, 12, 10, fill="none", stroke="#7A828C", stroke_width=2))
picture("checkbox_round_on", 24, 24, circle(12, 12, 11, fill="#C93A3A"), glyph("check", 12, 12, 18))
