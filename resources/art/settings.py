"""The settings forms: each section is a dark card, and its rows are slices of it."""

from art import *

BLUE = "#2471DB"
BLUE_PRESSED = "#1C5AAF"
TRACK = "#3C4148"
CARD_MARGIN = 8


def card(width, top, bottom):
    """A card between two heights. An end that lies outside the picture goes on in the next row."""
    return rect(CARD_MARGIN, top, width - 2 * CARD_MARGIN, bottom - top, CORNER, fill=BACKGROUND)


FAR = 100
picture("settings_bg", 100, 66, card(100, -FAR, FAR))
picture("settings_top", 200, 32, card(200, 17, FAR))
picture("settings_bottom", 200, 24, card(200, -FAR, 10))
picture("settings_break", 100, 32, card(100, -FAR, 8), card(100, 16, FAR))
picture("settings_hairline_break", 100, 10, card(100, -FAR, FAR), rect(20, 3, 60, 1, fill=LINE))

panel("button_blue_up", 84, 38, fill=BLUE)
panel("button_blue_down", 84, 38, fill=BLUE_PRESSED)
panel("background_textedit", 80, 28, fill="#F4F5F7", radius=6)

# The pieces of a bar of choices. Each but the last leaves a thin gap at its right.
PIECE = 44
for state, fill in (("up", TRACK), ("down", BLUE)):
    square = rect(CORNER, 0, PIECE - CORNER - 1, 38, fill=fill)
    picture(f"settings_thin_left_{state}", PIECE, 38, rect(0, 0, PIECE - 1, 38, CORNER, fill=fill), square)
    picture(f"settings_thin_mid_{state}", PIECE, 38, rect(0, 0, PIECE - 1, 38, fill=fill))
    picture(f"settings_thin_right_{state}", PIECE, 38, rect(-CORNER, 0, PIECE + CORNER, 38, CORNER, fill=fill))

# The switch leaves room all round for the ring that shows the keyboard on it.
picture("button_toggle_off", 60, 40, rect(4, 5, 52, 30, 15, fill=TRACK), circle(19, 20, 11, fill=MUTED))
picture("button_toggle_on", 60, 40, rect(4, 5, 52, 30, 15, fill=ACCENT), circle(41, 20, 11, fill=WHITE))

# These stand a little high in their pictures, level with the name beside them.
picture("radio_off", 24, 29, glyph("radio_button_unchecked", 12, 12, fill=MUTED))
picture("radio_on", 24, 29, glyph("radio_button_checked", 12, 12, fill=ACCENT))
for state, fill in (("up", WHITE), ("down", ACCENT), ("disabled", LINE)):
    picture(f"audio_sample_{state}", 24, 29, glyph("volume_up", 12, 12, fill=fill))

panel("progressbar_bkg", 40, 16, fill=TRACK)
picture("progressbar_left", 4, 8, circle(4, 4, 4, fill=ACCENT))
picture("progressbar_middle", 4, 8, rect(0, 0, 4, 8, fill=ACCENT))
picture("progressbar_right", 4, 8, circle(0, 4, 4, fill=ACCENT))
