"""Writes the fictional sample town, and its traffic incidents, into the folder given."""

import pathlib
import sys
from xml.etree import ElementTree

import houses
import land
import osm
import roads

FIRST_RUN_POSITION = (36.973333, -122.025833)

# Point, severity from 1 to 4, ALERT-C event code, minutes since it began, minutes until it ends, text.
INCIDENTS = [
    ((700, roads.freeway(700) - roads.CARRIAGEWAY_OFFSET), 3, 201, 25, 60,
     "Accident on I-28 East before the Alder River. Right lane blocked."),
    ((-375, 520), 2, 701, 2880, 10080, "Road works on Broadway between Walnut Street and Laurel Street."),
    ((0, -750), 1, 1462, 90, 240, "Harbor festival on Harbor Street. Expect delays."),
    ((2100, -400), 2, 108, 10, 30, "Queuing traffic on Fallon Parkway at Sligo Road."),
]


def incidents_xml(data):
    root = ElementTree.Element("incidents", {"elsewhere": "free-flowing"})
    for point, severity, code, began, ends, text in INCIDENTS:
        lat, lon = data.lat_lon(point)
        ElementTree.SubElement(root, "incident", {
            "lat": f"{lat:.6f}", "lon": f"{lon:.6f}", "severity": str(severity), "code": str(code),
            "began-minutes-ago": str(began), "ends-in-minutes": str(ends)}).text = text
    ElementTree.indent(root)
    return ElementTree.tostring(root, "unicode") + "\n"


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    data = osm.DataSet(*FIRST_RUN_POSITION)
    land.write(data)
    houses.write(data, roads.write(data))
    (folder / "town.osm.pbf").write_bytes(data.pbf())
    (folder / "town.incidents.xml").write_text(incidents_xml(data))


if __name__ == "__main__":
    main()
