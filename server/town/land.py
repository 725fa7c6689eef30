"""The lie of the land: sea, river, parks, woods and the airfield."""

import math

import shapes

NEAR_SHORE_METRES = 5000
OPEN_SEA_METRES = 4000000
PARKS_DEPARTMENT_PHONE = "(831) 555-0199"


def shore(x):
    return -1290 + 130 * math.sin(x / 900 + 0.6) + 35 * math.sin(x / 310)


def river(y):
    return 1080 + 110 * math.sin(y / 520)


def river_half_width(y):
    return 24 + 60 / (1 + math.exp((y + 700) / 260))


def is_wet(point, margin=0):
    x, y = point
    return y < shore(x) + margin or abs(x - river(y)) < river_half_width(y) + margin


def _river_outline():
    east = shapes.northward(lambda y: river(y) + river_half_width(y), -1400, 4200)
    west = shapes.northward(lambda y: river(y) - river_half_width(y), 4200, -1400)
    return east + west


def _sea_outline():
    def distant_coast(side):
        """Capes and bights that grow with their distance from the town, so that the coast is natural at any zoom."""
        for growth in shapes.steps(0, math.log(OPEN_SEA_METRES / NEAR_SHORE_METRES), 0.02):
            x = side * NEAR_SHORE_METRES * math.exp(growth)
            swing = 0.12 * math.sin(4 * growth + side) + 0.03 * math.sin(17 * growth) - 0.3 * side
            yield x, shore(x) + (abs(x) - NEAR_SHORE_METRES) * swing

    near = shapes.eastward(shore, -NEAR_SHORE_METRES, NEAR_SHORE_METRES, 40)
    coast = list(distant_coast(-1))[:0:-1] + near + list(distant_coast(1))[1:]
    return coast + [(OPEN_SEA_METRES, -OPEN_SEA_METRES), (-OPEN_SEA_METRES, -OPEN_SEA_METRES)]


def _beach(name, west, east):
    outline = shapes.eastward(lambda x: shore(x) - 10, west, east) + shapes.eastward(
        lambda x: shore(x) + 25 + 60 * math.sin(math.pi * (x - west) / (east - west)), east, west)
    return outline, {"natural": "beach", "name": name, "phone": PARKS_DEPARTMENT_PHONE}


def _park(name, outline):
    return outline, {"leisure": "park", "name": name, "phone": PARKS_DEPARTMENT_PHONE}


# Ground on which nobody builds.
OPEN_GROUND = [
    _park("Founders Park", shapes.rectangle(-215, 310, 65, 440)),
    _park("Lighthouse Green", shapes.rectangle(-965, -590, -835, -460)),
    _park("Riverside Park", shapes.northward(lambda y: river(y) - 45, 40, 1150) + [(720, 1150), (720, 40)]),
    _park("Heron Park", shapes.blob((-1420, 620), 380, 620, 1.0)),
    _park("Shamrock Common", shapes.blob((2520, -260), 130, 120, 2.0)),
    (shapes.blob((-1450, -520), 420, 560, 2.5), {"leisure": "golf_course", "name": "Sea Pines Golf Course"}),
    (shapes.blob((300, 2700), 1250, 1100, 0.4), {"natural": "wood", "name": "Alder Ridge Forest"}),
    (shapes.blob((2300, 2550), 1700, 1200, 3.0), {"natural": "wood"}),
    (shapes.blob((-3000, 2300), 900, 1000, 5.0), {"natural": "wood"}),
    _beach("Westcliff Beach", -2500, -1200),
    _beach("Main Beach", -900, 650),
    _beach("O'Fallon Strand", 1400, 2800),
    (shapes.rectangle(-2150, 2080, -520, 2520),
     {"aeroway": "aerodrome", "name": "Port Alder Regional Airport", "phone": "(831) 555-0100",
      "addr:housenumber": "1", "addr:street": "Airport Road"}),
]


def write(data):
    data.area(shapes.rectangle(-545, -320, 395, 170), {"landuse": "retail"})
    for outline, tags in OPEN_GROUND:
        data.area(outline, tags)
    data.area(_sea_outline(), {"natural": "water"})
    data.area(_river_outline(), {"natural": "water", "water": "river"})
    data.line(shapes.northward(river, 4200, -1300), {"waterway": "river", "name": "Alder River"})
    data.area(shapes.blob((-1420, 700), 190, 230, 4.0), {"natural": "water", "name": "Heron Pond"})
    data.line([(-2080, 2330), (-600, 2440)], {"aeroway": "runway"})
    data.line([(-1950, 2340), (-1940, 2240), (-760, 2328), (-750, 2429)], {"aeroway": "taxiway"})
    data.node((-200, -1900), {"natural": "bay", "name": "Alder Bay"})
    for point, kind, name, postal_code in [((-300, 75), "city", "Port Alder", "95080"),
                                           ((2210, 260), "town", "O'Fallon", "95091")]:
        data.node(point, {"place": kind, "name": name, "is_in:state_code": "CA", "postal_code": postal_code})
    data.node((-2250, 330), {"place": "suburb", "name": "Westcliff"})


def locality(point):
    """The address tags that depend only on where a house stands."""
    x, y = point
    if x > river(y):
        city, postal_code = "O'Fallon", "95091"
    else:
        city, postal_code = "Port Alder", "95081" if x < -1300 else "95080"
    return {"addr:city": city, "addr:state": "CA", "addr:postcode": postal_code}
