"""The pictures of the destination, check-in and stop screens."""

from art import *
from shapes.flags import place_flag

place_flag("blue_flag_small", ACCENT, WHITE)

# These buttons touch each other, so they keep a margin at the sides; they are as tall as their bar, a touch target.
for name, fill in (("destination_button_up", "#2471DB"), ("destination_button_down", "#1C5AAF")):
    picture(name, 100, 44, rect(2, 0, 96, 44, CORNER, fill=fill))

icon("icon_share", 20, "share")
icon("map_expand2", 24, "fullscreen")
icon("map_collapse2", 24, "fullscreen_exit")

button("wiki_image_placeholder", 104, 78, "photo", MUTED, 40, fill=PRESSED)
button("wiki_list_placeholder", 54, 50, "photo", "#7A828C", 28, fill="#DDE0E4", radius=4)
picture("wiki_pic_frame", 44, 44, rect(1.5, 1.5, 41, 41, 2, fill="none", stroke="#C4CAD1", stroke_width=3))

picture("checkbox_round_off", 24, 24, circle(12, 12, 10, fill="none", stroke="#7A828C", stroke_width=2))
picture("checkbox_round_on", 24, 24, circle(12, 12, 11, fill="#C93A3A"), glyph("check", 12, 12, 18))
