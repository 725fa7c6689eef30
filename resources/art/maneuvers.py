from art import picture
from shapes.arrows import VIEW, maneuvers, roundabouts

for name, shape in (maneuvers() | roundabouts()).items():
    large_name = "stopover_finish" if name == "stop" else name
    picture(f"turn_{name}", 32, 32, shape, view=(VIEW, VIEW))
    if name != "depart":
        picture(f"mturn_{name}", 48, 48, shape, view=(VIEW, VIEW))
    picture(f"lgturn_{large_name}", 144, 144, shape, view=(VIEW, VIEW))
    picture(f"hugeturn_{large_name}_ipad", 320, 320, shape, view=(VIEW, VIEW))

# The arrival at the destination and at a stop.
for name, shape in (("end", "finish"), ("stopover", "stop")):
    picture(f"mturn_{name}", 48, 48, maneuvers()[shape], view=(VIEW, VIEW))
    picture(f"lgturn_{name}", 144, 144, maneuvers()[shape], view=(VIEW, VIEW))
    picture(f"hugeturn_{name}_ipad", 320, 320, maneuvers()[shape], view=(VIEW, VIEW))
