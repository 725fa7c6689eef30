"""A small OpenStreetMap data set, drawn in metres east and north of a centre, and its PBF file form."""

import math
import struct
import zlib

METRES_PER_DEGREE = 111195.0
UNITS_PER_DEGREE = 1e7
MEMBER_TYPES = {"node": 0, "way": 1}


class DataSet:
    def __init__(self, centre_lat, centre_lon):
        self.centre = (centre_lat, centre_lon)
        self.nodes = []
        self.ways = []
        self.relations = []

    def lat_lon(self, point):
        lat, lon = self.centre
        return (lat + point[1] / METRES_PER_DEGREE,
                lon + point[0] / (METRES_PER_DEGREE * math.cos(math.radians(lat))))

    def node(self, point, tags=None):
        """Adds a node and returns its id."""
        self.nodes.append((point, dict(tags or {})))
        return len(self.nodes)

    def tag_node(self, node_id, tags):
        self.nodes[node_id - 1][1].update(tags)

    def way(self, node_ids, tags):
        """Adds a way and returns its id."""
        self.ways.append((node_ids, tags))
        return len(self.ways)

    def line(self, points, tags):
        return self.way([self.node(point) for point in points], tags)

    def area(self, points, tags):
        ids = [self.node(point) for point in points]
        return self.way(ids + ids[:1], tags)

    def relation(self, members, tags):
        """Members are (type, id, role)."""
        self.relations.append((members, tags))

    def pbf(self):
        header = _field(4, b"OsmSchema-V0.6") + _field(4, b"DenseNodes")
        return _blob("OSMHeader", header) + _blob("OSMData", self._block())

    def _block(self):
        strings = _StringTable()
        groups = [_field(2, self._dense_nodes(strings)),
                  b"".join(_field(3, _way(index + 1, *way, strings)) for index, way in enumerate(self.ways)),
                  b"".join(_field(4, _relation(index + 1, *relation, strings))
                           for index, relation in enumerate(self.relations))]
        return _field(1, strings.encoded()) + b"".join(_field(2, group) for group in groups)

    def _dense_nodes(self, strings):
        positions = [self.lat_lon(point) for point, _ in self.nodes]
        keys_and_values = []
        for _, tags in self.nodes:
            keys_and_values += [strings.index(text) for pair in tags.items() for text in pair] + [0]
        return (_deltas(1, range(1, len(self.nodes) + 1))
                + _deltas(8, [round(lat * UNITS_PER_DEGREE) for lat, _ in positions])
                + _deltas(9, [round(lon * UNITS_PER_DEGREE) for _, lon in positions])
                + _packed(10, keys_and_values))


class _StringTable:
    def __init__(self):
        self.indexes = {None: 0}

    def index(self, text):
        return self.indexes.setdefault(text, len(self.indexes))

    def encoded(self):
        return b"".join(_field(1, (text or "").encode()) for text in self.indexes)


def _varint(value):
    encoded = bytearray()
    while value > 0x7F:
        encoded.append(value & 0x7F | 0x80)
        value >>= 7
    encoded.append(value)
    return bytes(encoded)


def _field(number, value):
    if isinstance(value, int):
        return _varint(number << 3) + _varint(value)
    return _varint(number << 3 | 2) + _varint(len(value)) + value


def _packed(number, values):
    return _field(number, b"".join(map(_varint, values)))


def _deltas(number, values):
    values = list(values)
    steps = (value - previous for previous, value in zip([0] + values, values))
    return _packed(number, [step << 1 ^ step >> 63 for step in steps])


def _identity(object_id, tags, strings):
    return (_field(1, object_id) + _packed(2, map(strings.index, tags))
            + _packed(3, map(strings.index, tags.values())))


def _way(way_id, node_ids, tags, strings):
    return _identity(way_id, tags, strings) + _deltas(8, node_ids)


def _relation(relation_id, members, tags, strings):
    return (_identity(relation_id, tags, strings)
            + _packed(8, [strings.index(role) for _, _, role in members])
            + _deltas(9, [member_id for _, member_id, _ in members])
            + _packed(10, [MEMBER_TYPES[kind] for kind, _, _ in members]))


def _blob(kind, data):
    blob = _field(2, len(data)) + _field(3, zlib.compress(data))
    header = _field(1, kind.encode()) + _field(3, len(blob))
    return struct.pack(">I", len(header)) + header + blob
