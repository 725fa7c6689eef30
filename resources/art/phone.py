"""The phone's title strip and main menu."""

from art import GREEN, LINE, RED, icon, picture, rect

picture("border_top", 8, 4, *(rect(0, row, 8, 1, fill="#000000", fill_opacity=0.32 - 0.08 * row) for row in range(4)))
picture("border_top_no_shadow", 8, 4, rect(0, 0, 8, 1, fill=LINE))

icon("menu_resume", 36, "play_circle_filled", GREEN, 28)
icon("menu_stop", 36, "cancel", RED, 28)
