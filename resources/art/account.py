"""The rows of the lists of an account's devices."""

from art import *

CARD_MARGIN = 8
WIDTH = 100
HEIGHT = 66


def device_row(name, margin):
    """A slice of a dark card, with a line along its foot."""
    picture(name, WIDTH, HEIGHT, rect(margin, 0, WIDTH - 2 * margin, HEIGHT, fill=BACKGROUND),
            rect(20, HEIGHT - 1, WIDTH - 40, 1, fill=LINE))


device_row("settings_bg_hairline", CARD_MARGIN)
device_row("device_remove_bg_hairline", 0)
