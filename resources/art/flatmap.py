"""What the flat map shows in place of a tile that has not arrived."""

from art import path, picture, rect

TILE = 256
MESH = 32

for name, ground, ink in (("grid", "#ECEAE4", "#DEDBD3"), ("night_grid", "#13151B", "#21242C")):
    lines = "".join(f"M{at + 0.5} 0V{TILE} M0 {at + 0.5}H{TILE} " for at in range(MESH // 2, TILE, MESH))
    picture(name, TILE, TILE, rect(0, 0, TILE, TILE, fill=ground), path(lines, stroke=ink, fill="none"))
