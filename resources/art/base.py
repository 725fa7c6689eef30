"""The pictures that screens of every area share: list rows, title-bar buttons, and the launch screen."""

from art import *

# Rows have black text by day, so their strips are light; at night the text is white on dark strips. A strip is
# stretched after its 32nd row and column.
STRIP = 66
STRIPS = {"": (("list_strip", "#F4F5F7"), ("list_strip_on", "#D5DAE0"), ("list_strip_active", "#D6E6FB")),
          "_night": (("list_strip", SURFACE), ("list_strip_on", "#3C4148"), ("list_strip_active", "#243A5A"))}
for look, strips in STRIPS.items():
    rule = "#DDE0E4" if look == "" else BACKGROUND
    for edition in ("", "_ipad"):
        for name, fill in strips:
            mark = [rect(0, 0, 4, STRIP, fill=ACCENT)] if name.endswith("active") else []
            picture(name + look + edition, STRIP, STRIP, rect(0, 0, STRIP, STRIP, fill=fill),
                    rect(0, STRIP - 1, STRIP, 1, fill=rule), *mark)
picture("list_arrow", 16, 16, line("M6 3 L11 8 L6 13", "#7A828C"))
# A head on a stem, so that at this size it cannot be read the wrong way round as a notched head alone can.
picture("results_direction_arrow", 16, 16, path("M8 0.5 L15 8.5 H9.5 V15.5 H6.5 V8.5 H1 Z", fill=ACCENT))


def bar_button(up, down, fill, pressed):
    """Two of these may touch, so each keeps a margin at its sides. The fills are dark enough for white text."""
    picture(up, 64, 36, rect(2, 0, 60, 36, CORNER, fill=fill))
    picture(down, 64, 36, rect(2, 0, 60, 36, CORNER, fill=pressed))


bar_button("bar_button_up", "bar_button_down", "#3C4148", "#30343A")
bar_button("button_next_up_blue", "button_next_down_blue", "#2471DB", "#1C5AAF")
bar_button("settings_thin_green_right_up", "settings_thin_green_right_down", "#1B8447", "#156838")
bar_button("button_next_up_red", "button_next_down_red", "#C93A3A", "#A02E2E")

picture("web_border", 32, 32, rect(0, 0, 32, 32, fill=SURFACE))

fade = element("linearGradient", element("stop", offset=0, stop_color=SURFACE, stop_opacity=0),
               element("stop", offset=1, stop_color=SURFACE), id="fade")
picture("marquee_fade", 16, 16, element("defs", fade), rect(0, 0, 16, 16, fill="url(#fade)"))


def launch_screen(name, width, height, y):
    x = width / 2
    picture(name, width, height, rect(0, 0, width, height, fill=BACKGROUND), circle(x, y, 44, fill=ACCENT),
            glyph("navigation", x, y - 3, 52), text("Quorvel GPS Velm", x, y + 76, 24))


launch_screen("Default-Portrait", 320, 480, 168)
launch_screen("Default-Landscape", 480, 320, 88)

# A road's centre line that moves by a quarter of a dash and its gap from frame to frame.
for frame in range(4):
    picture(f"stripe{frame + 1}", 160, 4, *(rect(x + 8 * frame, 0, 16, 4, 2, fill=MUTED) for x in range(-32, 160, 32)))
