"""Numbered buildings along the streets, some of them businesses."""

import math
import random

import land
import shapes

LOT_METRES = 30
SETBACK_METRES = 25
CELL_METRES = 5
FIRST_NUMBER = 100
METRES_PER_NUMBER = 5
BUILT_UP_SOUTH_OF = 1150
BUILT_ALONG = ("residential", "tertiary", "secondary", "primary")

# The tags of a kind of place, and for each such place its name and the point that its building is nearest to.
PLACES = [
    ({"amenity": "cafe"}, [
        ("Harbor Light Coffee", 30, 25), ("Daily Grind", -290, -25), ("Bean & Leaf", -400, 220),
        ("Café Marée", -50, -700), ("Foghorn Roasters", 450, -125), ("Morning Tide", -800, 25),
        ("Roundhouse Espresso", -2150, 25), ("The Copper Kettle", 2000, 25), ("Murphy's Mug", 2125, 450),
        ("Steam Room Coffee", -600, 625), ("Little Wren Cafe", 550, 520), ("Driftwood Coffee", -1050, -625),
        ("Second Cup of Joe", 1750, -25)]),
    ({"amenity": "restaurant", "cuisine": "pizza"}, [
        ("Luigi's Pizza", -150, -25), ("Brick Oven Pizzeria", 2075, -90), ("Slice of the Bay", -400, -680)]),
    ({"amenity": "restaurant", "cuisine": "italian"}, [("Trattoria del Porto", 140, -25), ("Nonna Rosa", -700, -175)]),
    ({"amenity": "restaurant", "cuisine": "mexican"}, [("El Faro Taqueria", 300, 25), ("Casa Marisol", -2275, 120)]),
    ({"amenity": "restaurant", "cuisine": "chinese"}, [("Golden Lantern", -450, 25), ("Jade Garden", 2250, 25)]),
    ({"amenity": "restaurant", "cuisine": "japanese"}, [("Sushi Nami", -300, 175)]),
    ({"amenity": "restaurant", "cuisine": "indian"}, [("Saffron House", 0, -175)]),
    ({"amenity": "restaurant", "cuisine": "thai"}, [("Lemongrass Kitchen", -600, -25)]),
    ({"amenity": "restaurant", "cuisine": "seafood"}, [
        ("The Salty Oyster", 150, -775), ("Captain's Table", 450, -775)]),
    ({"amenity": "restaurant", "cuisine": "american"}, [("Main Street Diner", -900, -25), ("Ridge Grill", -350, 820)]),
    ({"amenity": "fast_food", "cuisine": "burger"}, [("Burger Barn", -400, 1050), ("Patty's Drive-In", 2125, 1000)]),
    ({"shop": "bakery"}, [("Sunrise Bakery", -150, 125)]),
    ({"amenity": "pub"}, [("The Rusty Anchor", -150, -625), ("Finnegan's", 2125, 90)]),
    ({"amenity": "fuel"}, [
        ("Coastline Fuel", -350, 980), ("Alder Gas & Go", 600, 25), ("Mission Service Station", -2225, 750),
        ("Parkway Petrol", 2075, 800), ("Shoreline Gas", -350, -850)]),
    ({"amenity": "parking"}, [
        ("Main Street Garage", 150, 25), ("Broadway Parking", -350, -230), ("Beach Lot", -100, -850),
        ("O'Fallon Park & Ride", 2075, 1100)]),
    ({"amenity": "hospital"}, [("Port Alder General Hospital", -750, 475)]),
    ({"amenity": "police"}, [("Port Alder Police Department", -450, 325), ("O'Fallon Police Station", 2075, 270)]),
    ({"amenity": "fire_station"}, [("Fire Station 1", 300, -325), ("Fire Station 2", -2275, -300)]),
    ({"amenity": "pharmacy"}, [("Corner Drug Store", -400, -75), ("Clover Pharmacy", 1950, -25)]),
    ({"amenity": "bank"}, [("First Harbor Bank", -300, 25), ("Tidewater Credit Union", 2180, -25)]),
    ({"amenity": "atm"}, [("Harbor Bank ATM", 0, -725)]),
    ({"amenity": "post_office"}, [("Port Alder Post Office", 0, 175)]),
    ({"amenity": "library"}, [("Alder Public Library", 150, 325)]),
    ({"amenity": "school"}, [("Laurel Elementary School", 300, 625), ("O'Fallon High School", 2500, 520)]),
    ({"amenity": "cinema"}, [("Rialto Cinema", -450, -175)]),
    ({"amenity": "bus_station"}, [("Port Alder Transit Center", -600, 175)]),
    ({"amenity": "car_rental"}, [("Coast Car Rental", -350, 1100)]),
    ({"shop": "car_repair"}, [("Gus's Auto Repair", 600, -475)]),
    ({"shop": "supermarket"}, [("Bayside Market", -750, -25), ("Green Basket Grocery", 2350, 25)]),
    ({"shop": "convenience"}, [("Westcliff Corner Store", -2350, 25)]),
    ({"shop": "books"}, [("Spindrift Books", 0, -25)]),
    ({"shop": "clothes"}, [("North Swell Outfitters", 300, -175)]),
    ({"tourism": "hotel"}, [("Hotel Pacifica", -300, -775), ("Seaside Inn", -750, -775), ("Emerald Lodge", 2550, 25)]),
    ({"tourism": "museum"}, [("Maritime Museum", 300, -775), ("O'Fallon Heritage House", 1800, 25)]),
    ({"tourism": "attraction"}, [("Alder Point Lighthouse", -2640, -830), ("Old Cannery", 600, -725)]),
    ({"amenity": "townhall"}, [("Port Alder City Hall", -150, 275)]),
]

DESCRIPTIONS = {
    "Maritime Museum": "Opened in 1952 in the former harbor master's house, the museum tells the story of the sardine "
                       "fleet through ship models, photographs and the restored trawler Marguerite.",
    "Alder Point Lighthouse": "The brick tower has marked the western end of Alder Bay since 1874. Its lens, shipped "
                              "around Cape Horn, still turns every night.",
    "Old Cannery": "The last of eleven canneries on the bay closed in 1961. Its halls now hold workshops, studios and "
                   "a Saturday market.",
    "Port Alder City Hall": "Built of local sandstone after the fire of 1894, the hall faces Founders Park. Its clock "
                            "is wound by hand every Monday.",
    "O'Fallon Heritage House": "The farmhouse of Bridget O'Fallon, who ran the ferry across the Alder River until the "
                               "first bridge was built in 1888.",
    "Rialto Cinema": "A picture palace of 1927 with a painted night sky and a working pipe organ.",
}


class _Ground:
    """Which small squares of ground are taken."""

    def __init__(self):
        self.taken = set()

    def take(self, point, radius):
        self.taken.update(self._cells(point, radius))

    def is_free(self, point, radius):
        return self.taken.isdisjoint(self._cells(point, radius))

    @staticmethod
    def _cells(point, radius):
        x, y, reach = round(point[0] / CELL_METRES), round(point[1] / CELL_METRES), round(radius / CELL_METRES)
        return [(x + i, y + j) for i in range(-reach, reach + 1) for j in range(-reach, reach + 1)]


def _is_buildable(point):
    return (point[1] < BUILT_UP_SOUTH_OF and abs(point[0]) < 2950 and not land.is_wet(point, 110)
            and not any(shapes.contains(outline, point) for outline, _ in land.OPEN_GROUND))


def _outline(centre, direction, width, depth):
    dx, dy = direction
    return [(centre[0] + along * dx - across * dy, centre[1] + along * dy + across * dx)
            for along, across in shapes.rectangle(-width / 2, -depth / 2, width / 2, depth / 2)]


def _lots(roads):
    """Yields (street name, house number, centre, direction of the street), odd numbers on the left."""
    first_numbers = {}
    for road in (road for road in roads if road.tags["highway"] in BUILT_ALONG and "name" in road.tags):
        name = road.tags["name"]
        first = first_numbers.get(name, FIRST_NUMBER)
        for metres, (x, y), (dx, dy) in shapes.walk(road.points, LOT_METRES):
            number = first + 2 * int(metres / METRES_PER_NUMBER / 2)
            first_numbers[name] = number + 2
            for side, parity in ((-1, 0), (1, 1)):
                yield name, number + parity, (x - side * dy * SETBACK_METRES, y + side * dx * SETBACK_METRES), (dx, dy)


def _houses(roads):
    ground = _Ground()
    for road in roads:
        for _, point, _ in shapes.walk(road.points, CELL_METRES):
            ground.take(point, CELL_METRES)
    chance = random.Random(1)
    houses = []
    for street, number, centre, direction in _lots(roads):
        if ground.is_free(centre, 10) and _is_buildable(centre):
            ground.take(centre, 10)
            grandeur = 8 if math.dist(centre, (-75, -75)) < 480 else 0
            outline = _outline(centre, direction, 12 + grandeur + 6 * chance.random(),
                               10 + grandeur + 6 * chance.random())
            tags = {"building": "yes", "addr:housenumber": str(number), "addr:street": street} | land.locality(centre)
            houses.append((centre, outline, tags))
    return houses


def _open_businesses(houses):
    vacant = list(houses)
    places = [(kind, *place) for kind, places in PLACES for place in places]
    for index, (kind, name, x, y) in enumerate(places):
        house = min(vacant, key=lambda house: math.dist(house[0], (x, y)))
        vacant.remove(house)
        host = "".join(letter for letter in name.lower() if letter.isascii() and letter.isalnum())
        house[2].update(kind, name=name, phone=f"(831) 555-{101 + index:04}", website=f"http://{host}.example/")
        if name in DESCRIPTIONS:
            house[2]["description"] = DESCRIPTIONS[name]


def write(data, roads):
    houses = _houses(roads)
    _open_businesses(houses)
    for _, outline, tags in houses:
        data.area(outline, tags)
