"""Every road of the town."""

import math

import land
import shapes
from network import Network, Road

ROUNDABOUT = (-2250, 0)
ROUNDABOUT_RADIUS = 24
BROADWAY_X = -375
PARKWAY_X = 2100
FREEWAY_END_X = 3400
CARRIAGEWAY_OFFSET = 14
RAMP_REACH = 400
RAMP_OFFSET = 95
EXIT_LANE_METRES = 300
# Where the cross road is, the exit number, and what the sign says.
EXITS = [(ROUNDABOUT[0], "11", "Mission Road;Westcliff"),
         (BROADWAY_X, "12", "Broadway;Port Alder"),
         (PARKWAY_X, "14", "O'Fallon")]
# Left turns from Main Street, eastbound, into 9th Avenue are banned.
BANNED_TURN_AT = (225, 0)


def freeway(x):
    return 1500 + 110 * math.sin(x / 1100)


def shoreline_highway(x):
    return -1070 + 130 * math.sin(x / 900 + 0.6)


def _bridges(point):
    over_freeway = abs(point[1] - freeway(point[0])) < 45
    return {"bridge": "yes", "layer": "1"} if land.is_wet(point, 25) or over_freeway else {}


def _road(name, highway, mph, points, trim=False, local_tags=_bridges, **more):
    return Road(points, {"highway": highway, "name": name, "maxspeed": f"{mph} mph"} | more, trim=trim,
                local_tags=local_tags)


def _street(name, points, trim=True, **more):
    return _road(name, "residential", 25, points, trim, **more)


def _path(name, points):
    return Road(points, {"highway": "footway", "name": name}, trim=True, local_tags=_bridges)


def _main_roads():
    def toll_bridge(point):
        if not land.is_wet(point, 40):
            return {}
        return _bridges(point) | {"toll": "yes", "name": "Harbor Toll Bridge", "maxspeed": "35 mph"}

    def main_street(point):
        return _bridges(point) | ({"maxspeed": "25 mph"} if -1125 < point[0] < 675 else {})

    def broadway(point):
        at_main_street = {"lanes:backward": "3", "turn:lanes:backward": "left|through|through;right"}
        return _bridges(point) | (at_main_street if 0 < point[1] < 150 else {})

    x, radius = ROUNDABOUT[0], ROUNDABOUT_RADIUS
    ring = [shapes.polar(ROUNDABOUT, radius, degrees) for degrees in range(0, 361, 15)]
    ridge = [(BROADWAY_X, 1950), (BROADWAY_X, 2300), (0, 2750), (400, 2250), (800, 2600), (1500, 2500), (1800, 2800),
             (PARKWAY_X, 2400), (PARKWAY_X, 1950)]
    return [
        _road("Shoreline Highway", "primary", 45, shapes.eastward(shoreline_highway, -3400, 3400),
              local_tags=toll_bridge, ref="CA 117"),
        Road(ring, {"highway": "secondary", "junction": "roundabout", "maxspeed": "15 mph"}),
        _road("Main Street", "secondary", 35, shapes.eastward(lambda _: 0, x + radius, PARKWAY_X),
              local_tags=main_street),
        _road("Westcliff Drive", "tertiary", 30, [(x - radius, 0), (-3000, 0)], trim=True),
        _road("Mission Road", "secondary", 35, shapes.northward(lambda _: x, -1400, -radius), trim=True),
        _road("Mission Road", "secondary", 35, shapes.northward(lambda _: x, radius, 1950)),
        _road("Broadway", "primary", 35, shapes.northward(lambda _: BROADWAY_X, -1410, 1950), trim=True,
              local_tags=broadway),
        _road("Fallon Parkway", "secondary", 40, shapes.northward(lambda _: PARKWAY_X, -1400, 1950), trim=True),
        _road("Emerald Boulevard", "tertiary", 30, [(PARKWAY_X, 0), (3000, 0)], trim=True),
        _road("Airport Road", "tertiary", 40,
              shapes.eastward(lambda east: 1950 + 70 * math.sin(math.pi * (east - x) / (BROADWAY_X - x)), x,
                              BROADWAY_X)),
        _road("Ridge Road", "tertiary", 30, shapes.smooth(ridge, 4)),
    ]


def _downtown():
    avenues = ["1st", "2nd", "3rd", "4th", "5th", None, "6th", "7th", "8th", "9th", "10th", "11th", "12th"]
    streets = ["Harbor", "Anchor", "Willow", "Cedar", "Pine", None, "Oak", "Maple", "Walnut", "Laurel", "Chestnut",
               "Highland"]
    one_way = {"Pine": "yes", "Oak": "-1"}
    roads = []
    for x, name in zip(range(-1125, 676, 150), avenues):
        reaches_shore = name in ("1st", "7th", "12th")
        if name == "6th":
            roads += [_street("6th Avenue", [(x, -750), (x, 900)])]
        elif name == "7th":
            roads += [_street("7th Avenue", [(x, -1300), (x, 300)]), _street("7th Avenue", [(x, 450), (x, 900)])]
        elif name:
            roads.append(_road(f"{name} Avenue", "tertiary" if reaches_shore else "residential", 25,
                               [(x, -1300 if reaches_shore else -750), (x, 900)], trim=True))
    for y, name in zip(range(-750, 901, 150), streets):
        if name:
            roads.append(_street(f"{name} Street", [(-1125, y), (675, y)],
                                 **({"oneway": one_way[name]} if name in one_way else {})))
    return roads


def _westcliff():
    def ring(radius):
        points = [shapes.polar(ROUNDABOUT, radius * (1 + 0.07 * math.sin(math.radians(3 * degrees + radius))), degrees)
                  for degrees in range(2, 362, 4)]
        return points + points[:1]

    def spoke(degrees):
        return [shapes.polar(ROUNDABOUT, radius, degrees + radius / 60) for radius in shapes.steps(170, 680)]

    rings = [("Gull Circle", 230), ("Pelican Circle", 400), ("Cormorant Circle", 570)]
    spokes = [("Dune Lane", 38), ("Cove Lane", 128), ("Tide Lane", 218), ("Spray Lane", 308)]
    heron = shapes.smooth([(-2250, 900), (-1900, 800), (-1600, 1120), (-1250, 1080), (-1125, 900)], 4)
    return ([_street(name, ring(radius), trim=False) for name, radius in rings]
            + [_street(name, spoke(degrees)) for name, degrees in spokes]
            + [_street("Heron Way", heron),
               _street("Lighthouse Court", shapes.smooth([(-2250, -800), (-2450, -760), (-2650, -850)]), trim=False)])


def _o_fallon():
    across = [("Galway Road", -720), ("Kerry Road", -540), ("Sligo Road", -360), ("Dublin Road", -180),
              ("Limerick Road", 180), ("Cork Road", 360), ("Tara Road", 540), ("Wicklow Road", 720),
              ("Donegal Road", 900)]
    along = [("Clover Lane", 1460), ("Heather Lane", 1670), ("Fern Lane", 1880), ("Bramble Lane", 2380),
             ("Thistle Lane", 2650), ("Foxglove Lane", 2880)]
    return ([_street(name, shapes.eastward(lambda x: y + 32 * math.sin(x / 210 + y / 900), 1380, 2960))
             for name, y in across]
            + [_street(name, shapes.northward(lambda y: x + 36 * math.sin(y / 270 + x / 700), -790, 970))
               for name, x in along])


def _paths():
    return [
        _path("Founders Walk", [(-75, 300), (-110, 350), (-40, 400), (-75, 450)]),
        _path("River Trail", shapes.northward(lambda y: land.river(y) - 120, -1100, 760)
              + shapes.smooth([(1040, 800), (900, 960), (675, 900)])),
        _path("Alder Footbridge", shapes.eastward(lambda _: 460, 675, 1520)),
        _path("Pond Path", shapes.smooth([(-1125, 450), (-1400, 420), (-1620, 700), (-1620, 1200)])),
    ]


class _Carriageway:
    """One direction of the interstate, with its ramps. `sign` is 1 for eastbound and -1 for westbound."""

    def __init__(self, sign, direction, toward):
        self.sign = sign
        self.direction = direction
        self.toward = toward
        junctions = [x + reach for x, _, _ in EXITS for reach in (-RAMP_REACH, RAMP_REACH)]
        xs = sorted(set(range(-FREEWAY_END_X, FREEWAY_END_X + 1, 50)) | set(junctions), reverse=sign < 0)
        self.road = Road(map(self.point, xs), {"highway": "motorway", "name": "Coast Freeway", "ref": "I 28",
                                               "lanes": "3", "maxspeed": "65 mph"}, apart=True,
                         local_tags=self._local_tags)

    def point(self, x, offset=CARRIAGEWAY_OFFSET):
        return (x, freeway(x) - self.sign * offset)

    def exit_point(self, cross_road_x):
        return self.point(cross_road_x - self.sign * RAMP_REACH)

    def ramps(self):
        ramps = []
        link = {"highway": "motorway_link", "oneway": "yes", "maxspeed": "35 mph"}
        for x, _, destination in EXITS:
            ramps.append(Road(self._ramp(x, -self.sign)[::-1],
                              link | {"destination": destination, "lanes": "2", "turn:lanes": "left|right"}))
            ramps.append(Road(self._ramp(x, self.sign),
                              link | {"destination": self.toward, "destination:ref": f"I 28 {self.direction}"}))
        return ramps

    def _ramp(self, x, side):
        def offset(share):
            return CARRIAGEWAY_OFFSET + (RAMP_OFFSET - CARRIAGEWAY_OFFSET) * math.cos(share * math.pi / 2)

        ramp = [self.point(x + side * RAMP_REACH * share, offset(share)) for share in shapes.steps(0, 1, 0.1)]
        return ramp[:-1] + [self.point(x + side * RAMP_REACH)]

    def _local_tags(self, point):
        tags = {"bridge": "yes", "layer": "1"} if land.is_wet(point, 25) else {}
        if -1300 < point[0] < 400:
            tags["maxspeed"] = "55 mph"
        if any(0 < self.sign * (self.exit_point(x)[0] - point[0]) < EXIT_LANE_METRES for x, _, _ in EXITS):
            tags |= {"lanes": "4", "turn:lanes": "through|through|through;slight_right|slight_right"}
        return tags


def _ban_turn(data, network):
    def way_through_junction(name):
        junction = network.node(data, BANNED_TURN_AT)
        index = next(index for index, (nodes, tags) in enumerate(data.ways)
                     if tags.get("name") == name and junction in nodes)
        nodes, tags = data.ways[index]
        cut = nodes.index(junction)
        data.ways[index] = (nodes[:cut + 1], tags)
        return index + 1, data.way(nodes[cut:], tags)

    from_west, _ = way_through_junction("Main Street")
    _, to_north = way_through_junction("9th Avenue")
    data.relation([("way", from_west, "from"), ("node", network.node(data, BANNED_TURN_AT), "via"),
                   ("way", to_north, "to")], {"type": "restriction", "restriction": "no_left_turn"})


def write(data):
    """Adds the roads to the data set and returns them."""
    carriageways = [_Carriageway(1, "East", "Valley Springs"), _Carriageway(-1, "West", "Point Lucia")]
    roads = _main_roads() + _downtown() + _westcliff() + _o_fallon() + _paths()
    for carriageway in carriageways:
        roads += [carriageway.road] + carriageway.ramps()
    network = Network(roads)
    network.write(data)
    for carriageway in carriageways:
        for x, number, _ in EXITS:
            data.tag_node(network.node(data, carriageway.exit_point(x)),
                          {"highway": "motorway_junction", "ref": number})
        data.relation([("way", way_id, "") for way_id in carriageway.road.way_ids],
                      {"type": "route", "route": "road", "ref": "28", "direction": carriageway.direction.lower()})
    _ban_turn(data, network)
    return roads
