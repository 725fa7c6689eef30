"""The pictures of the search screens."""

from art import *

icon("goto_search", 36, "search", ACCENT, 26)
icon("goto_shopping", 36, "store", ACCENT, 26)
icon("blogo", 24, "search", MUTED)

shadow = element("linearGradient", element("stop", offset=0, stop_color="#000000", stop_opacity=0),
                 element("stop", offset=1, stop_color="#000000", stop_opacity=0.4), id="shadow", x2=0, y2=1)
picture("list_drop_shadow", 8, 3, element("defs", shadow), rect(0, 0, 8, 3, fill="url(#shadow)"))
