"""Writes the voice store's catalogue, archives, patches, previews and icons into the folder given."""

import collections
import io
import math
import pathlib
import struct
import subprocess
import sys
import zipfile
import zlib
from xml.etree import ElementTree

# `rates` are the words a minute of the archive, and then of each patch.
Voice = collections.namedtuple("Voice", "id name speaker colour rates description")

PACKAGES = [
    ("american", "American English", "Voices that speak street names, with an American accent.", [
        Voice("1", "Zevovuv", "en-us+f3", (0x2F, 0x80, 0xED), [160, 165], "A clear female voice."),
        Voice("2", "Walker", "en-us+m3", (0x27, 0xAE, 0x60), [160], "A calm male voice.")]),
    ("british", "British English", "Voices that speak street names, with a British accent.", [
        Voice("3", "Imogen", "en-gb-x-rp+f4", (0xEB, 0x57, 0x57), [160], "A precise female voice from England."),
        Voice("4", "Angus", "en-gb-scotland", (0x9B, 0x51, 0xE0), [160], "A male voice from Scotland.")]),
]

STANDARD_PHRASES = "voice/zivad/phrases_zivad"
STANDARD_STREET_NAMES = "voice/zivad/streetnames_zivad.xml"
ARCHIVE_DATE = (2020, 1, 1, 0, 0, 0)
ICON_PIXELS = 96
ICON_BAR_HEIGHTS = [8, 18, 27, 14, 6]


def configuration(voice, version):
    groups = {"voice": {"name": voice.name, "version": version, "context": "acapela",
                        "translation": f"phrases_voice{voice.id}", "translator_streetname": STANDARD_STREET_NAMES},
              "acapela": {"voicefont": voice.speaker, "rate": voice.rates[version - 1], "maxvolume": 200}}
    root = ElementTree.Element("config")
    for group_name, values in groups.items():
        group = ElementTree.SubElement(root, "group", name=group_name)
        for name, value in values.items():
            ElementTree.SubElement(group, "value", name=name).text = str(value)
    return xml_bytes(root)


def xml_bytes(root):
    ElementTree.indent(root)
    return ElementTree.tostring(root, "unicode").encode() + b"\n"


def archive(files):
    result = io.BytesIO()
    with zipfile.ZipFile(result, "w") as output:
        for name, contents in files.items():
            output.writestr(zipfile.ZipInfo(name, ARCHIVE_DATE), contents, zipfile.ZIP_DEFLATED)
    return result.getvalue()


def icon(colour):
    """A disc with the bars of a sound wave."""
    def coverage(distance):
        return min(1.0, max(0.0, 0.5 - distance))

    def pixel(x, y):
        bars = min(math.hypot(x - 12 * (index - 2), max(0, abs(y) - height)) - 3.5
                   for index, height in enumerate(ICON_BAR_HEIGHTS))
        channels = [channel + (255 - channel) * coverage(bars) for channel in colour]
        return bytes(round(value) for value in channels + [255 * coverage(math.hypot(x, y) - ICON_PIXELS / 2 + 1)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    positions = [index - (ICON_PIXELS - 1) / 2 for index in range(ICON_PIXELS)]
    rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in positions) for y in positions)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", ICON_PIXELS, ICON_PIXELS, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_voice(folder, package, voice):
    files = {"preview": f"previews/{voice.id}.wav", "icon": f"icons/{voice.id}.png",
             "archive": f"archives/voice-{voice.id}.zip"}
    subprocess.run(["espeak-ng", "-v", voice.speaker, "-s", str(voice.rates[-1]), "-w", folder / files["preview"],
                    f"Hello, I am {voice.name}. In half a mile, turn right onto Main Street."], check=True)
    (folder / files["icon"]).write_bytes(icon(voice.colour))
    size = (folder / files["archive"]).write_bytes(archive({
        "config.xml": configuration(voice, 1),
        f"strings/phrases_voice{voice.id}.xml": xml_bytes(ElementTree.Element("StringTable", base=STANDARD_PHRASES)),
        "preview.wav": (folder / files["preview"]).read_bytes()}))
    entry = ElementTree.SubElement(package, "voice", files, id=voice.id, title=voice.name,
                                   description=voice.description, size=str(size))
    for version in range(2, len(voice.rates) + 1):
        patch = f"patches/voice-{voice.id}-to-{version}.zip"
        (folder / patch).write_bytes(archive({"config.xml": configuration(voice, version)}))
        ElementTree.SubElement(entry, "patch", version=str(version), file=patch)


def main():
    folder = pathlib.Path(sys.argv[1])
    for kind in ("previews", "icons", "archives", "patches"):
        (folder / kind).mkdir(parents=True, exist_ok=True)
    catalogue = ElementTree.Element("voices")
    for package_id, title, description, voices in PACKAGES:
        package = ElementTree.SubElement(catalogue, "package", id=package_id, title=title, description=description)
        for voice in voices:
            write_voice(folder, package, voice)
    (folder / "catalogue.xml").write_bytes(xml_bytes(catalogue))


if __name__ == "__main__":
    main()
