"""Joins drawn roads into a network: a shared node wherever two of them meet."""

import collections
import itertools
import math

import shapes

CELL_METRES = 200


class Road:
    """A drawn road. One that is `apart` crosses others without meeting them. One to `trim` is drawn too long and cut
    back to its outermost junctions. `local_tags` gives further tags for the piece around a point."""

    def __init__(self, points, tags, apart=False, trim=False, local_tags=lambda point: {}):
        self.points = list(points)
        self.tags = tags
        self.apart = apart
        self.trim = trim
        self.local_tags = local_tags
        self.way_ids = []


class Network:
    def __init__(self, roads):
        self.roads = roads
        self.node_ids = {}
        self._add_crossings()
        self._trim()

    def write(self, data):
        """Adds each road to the data set, as one way for each run of equal tags."""
        for road in self.roads:
            pieces = zip(road.points, road.points[1:])
            for tags, run in itertools.groupby(pieces, lambda piece: road.local_tags(shapes.between(*piece, 0.5))):
                run = list(run)
                points = [run[0][0]] + [end for _, end in run]
                road.way_ids.append(data.way([self.node(data, point) for point in points], road.tags | tags))

    def node(self, data, point):
        if _key(point) not in self.node_ids:
            self.node_ids[_key(point)] = data.node(point)
        return self.node_ids[_key(point)]

    def _add_crossings(self):
        cuts = collections.defaultdict(list)
        for (first, i), (second, j) in self._neighbouring_pieces():
            shares = shapes.crossing(*first.points[i:i + 2], *second.points[j:j + 2])
            if shares:
                point = shapes.between(*first.points[i:i + 2], shares[0])
                cuts[first, i].append((shares[0], point))
                cuts[second, j].append((shares[1], point))
        for road in self.roads:
            points = []
            for index, start in enumerate(road.points):
                points += [start] + [point for _, point in sorted(cuts[road, index])]
            road.points = [next(same) for _, same in itertools.groupby(points, _key)]

    def _neighbouring_pieces(self):
        cells = collections.defaultdict(list)
        for road in (road for road in self.roads if not road.apart):
            for index, (a, b) in enumerate(zip(road.points, road.points[1:])):
                for cell in itertools.product(_cell_range(a[0], b[0]), _cell_range(a[1], b[1])):
                    cells[cell].append((road, index))
        pairs = (pair for pieces in cells.values() for pair in itertools.combinations(pieces, 2))
        return dict.fromkeys(pair for pair in pairs if pair[0][0] is not pair[1][0])

    def _trim(self):
        uses = collections.Counter(_key(point) for road in self.roads for point in road.points)
        for road in (road for road in self.roads if road.trim):
            junctions = [index for index, point in enumerate(road.points) if uses[_key(point)] > 1]
            road.points = road.points[junctions[0]:junctions[-1] + 1]


def _key(point):
    return (round(point[0] + 0.013, 1), round(point[1] + 0.013, 1))


def _cell_range(a, b):
    return range(math.floor((min(a, b) - 1) / CELL_METRES), math.floor((max(a, b) + 1) / CELL_METRES) + 1)
