#!/usr/bin/env python3
"""Writes Veltrana's stations file (data/levels/stations) from the tables below.

Usage: tools/levels/make_stations.py [--out data/levels/stations]

The landmark costs are the table to re-balance: one row per station, in the order money, food, stone,
wood. The first guess asks (40 + 25 * station) of each resource, times the resource's level at that
station (a level-2 resource earns twice as much per match), times 1.2, rounded to tens.

The file's rules, which the writer keeps: a line is cut at its first '-' (so no value may hold a minus
sign and comments start with "--"), every block ends with a line that starts with '#', and the first
"[Station]" header must follow the '#' that ends "[WorldMap]" directly.
"""

import argparse
import os
import sys

# Landmark costs per station: (money, food, stone, wood).
COSTS = [
    (635, 470, 620, 535),      # 0
    (630, 585, 650, 615),      # 1
    (1040, 790, 1100, 1105),   # 2
    (840, 845, 800, 1580),     # 3
    (840, 700, 950, 1605),     # 4
    (890, 785, 2050, 1690),    # 5
    (1440, 1450, 3295, 2905),  # 6
    (2865, 1260, 2780, 2310),  # 7
    (2745, 1310, 2840, 2350),  # 8
    (2670, 2295, 2770, 2775),  # 9
    (2840, 2405, 2650, 2645),  # 10
    (2250, 2290, 2600, 3520),  # 11
    (2545, 2380, 2465, 3970),  # 12
    (2790, 2555, 2730, 3315),  # 13
    (2180, 1900, 3655, 3685),  # 14
    (2385, 2190, 3440, 3435),  # 15
    (3195, 2440, 3190, 3625),  # 16
    (3425, 2535, 3410, 3110),  # 17
    (3775, 3715, 3630, 3600),  # 18
    (4185, 4065, 4315, 4005),  # 19
]

# The stations in journey order: what the station is about, its landmark, and where its dot stands on the map
# picture (picture units with the picture's centre at 512, 384): the dot places of the world map in
# assets/pictures/README.md, where the map is drawn to match. The world map test checks every resting view of the
# map with these places.
STATIONS = [
    ("big_ben", "Big Ben, London", 666, 105),
    ("sagrada_familia", "Sagrada Familia, Barcelona", 668, 172),
    ("great_mosque_of_djenne", "Great Mosque of Djenne, Mali", 645, 299),
    ("great_pyramid", "Great Pyramid of Giza, Egypt", 818, 241),
    ("leaning_tower", "Leaning Tower of Pisa, Italy", 718, 148),
    ("selimiye_mosque", "Selimiye Mosque, Edirne", 819, 186),
    ("saint_basils_cathedral", "Saint Basil's Cathedral, Moscow", 860, 98),
    ("burj_khalifa", "Burj Khalifa, Dubai", 945, 247),
    ("taj_mahal", "Taj Mahal, Agra", 1061, 237),
    ("great_wall", "Great Wall of China", 1250, 187),
    ("himeji_castle", "Himeji Castle, Japan", 1352, 192),
    ("angkor_wat", "Angkor Wat, Cambodia", 1201, 301),
    ("borobudur", "Borobudur, Java", 1222, 401),
    ("sydney_opera_house", "Sydney Opera House", 1426, 511),
    ("moai", "Moai of Easter Island", 106, 483),
    ("machu_picchu", "Machu Picchu, Peru", 286, 432),
    ("christ_the_redeemer", "Christ the Redeemer, Rio", 467, 452),
    ("chichen_itza", "Chichen Itza, Mexico", 225, 270),
    ("golden_gate_bridge", "Golden Gate Bridge, San Francisco", 55, 178),
    ("statue_of_liberty", "Statue of Liberty, New York", 284, 164),
]

WORLD_MAP = [
    ("textureScale", "1"),
    ("scrollSpeed", "1"),
    ("maximumScaling", "1"),
    ("scalingSpeed", "0.001"),
    ("stationDotDefault", "pics/worldmap/dot_default"),
    ("stationDotLocked", "pics/worldmap/dot_locked"),
    ("stationDotSelected", "pics/worldmap/dot_selected"),
    # The picture comes last: the map is made with the values and dots above it.
    ("bckGrndTexture", "pics/worldmap/world_map"),
]


def checked(value):
    text = str(value)
    if "-" in text or '"' in text:
        raise ValueError("a stations file value may hold no '-' and no '\"': %r" % text)
    return text


def stations_text():
    if len(COSTS) != len(STATIONS):
        raise ValueError("COSTS has %d rows for %d stations" % (len(COSTS), len(STATIONS)))
    lines = ["-- Veltrana stations: the world map, then the twenty stations in journey order.",
             "-- Written by tools/levels/make_stations.py; change the tables there.",
             "[WorldMap]"]
    lines += ['%s="%s"' % (key, checked(value)) for key, value in WORLD_MAP]
    lines.append("#")
    for index, ((function, name, x, y), (money, food, stone, wood)) in enumerate(zip(STATIONS, COSTS)):
        lines += [
            "[Station]",
            "-- station %d" % index,
            'function="%s"' % checked(function),
            'mapCoordinateX="%s"' % checked(x),
            'mapCoordinateY="%s"' % checked(y),
            'textureScaleX="1"',
            'textureScaleY="1"',
            'costMoney="%s"' % checked(money),
            'costFood="%s"' % checked(food),
            'costStone="%s"' % checked(stone),
            'costWood="%s"' % checked(wood),
            'name="%s"' % checked(name),
            "#",
        ]
    return "\r\n".join(lines) + "\r\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "data", "levels", "stations"))
    args = parser.parse_args()
    try:
        text = stations_text()
    except ValueError as error:
        print("make_stations: %s" % error, file=sys.stderr)
        return 1
    with open(args.out, "w", newline="") as f:
        f.write(text)
    print("wrote %d stations to %s" % (len(STATIONS), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
