"""join_strings.py OUTPUT INPUT...: joins string tables into one. A key may have only one text."""

import sys
from xml.etree import ElementTree


def main(output, *inputs):
    table = ElementTree.Element("StringTable")
    seen = {}
    for path in inputs:
        for entry in ElementTree.parse(path).getroot():
            key = entry.get("id")
            if key in seen:
                sys.exit(f'{path}: "{key}" is already in {seen[key]}')
            seen[key] = path
            table.append(entry)
    ElementTree.ElementTree(table).write(output, encoding="UTF-8", xml_declaration=True)


main(*sys.argv[1:])
