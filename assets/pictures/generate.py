#!/usr/bin/env python3
"""Writes every picture source of the game as an SVG file at svg/<data name>.svg.

Run by hand after changing the drawings (python3 assets/pictures/generate.py); the SVG files it writes
are committed and turned into the data tree by assets/build-pictures.sh. Needs only Python 3 and the
fonts of fonts-comfortaa (text is stored as outlines, so the build needs no font).
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gen import board, effects, items, landmarks, scenes, ui, worldmap  # noqa: E402

OUT = os.path.join(HERE, 'svg')

ITEM_FILES = {  # item name in the style files -> drawing
    'food_l1': 'food_l1', 'food_l2': 'food_l2', 'food_l3': 'food_l3',
    'money_l1': 'money_l1', 'money_l2': 'money_l2', 'money_l3': 'money_l3',
    'stone_l1': 'stone_l1', 'stone_l2': 'stone_l2', 'stone_l3': 'stone_l3',
    'wood_l1': 'wood_l1', 'wood_l2': 'wood_l2', 'wood_l3': 'wood_l3',
    'drop': 'other_drop', 'star': 'other_star', 'gem': 'other_gem',
}

FREEZE_DIR = 'pics/weapons/w7_freezetime/'


def pictures():
    """(data name, SVG text) for every picture, and (data name, text) for the files beside them."""
    pics = {}
    texts = {}

    # board
    pics['pics/KEK_CSEMPE.jpg'] = board.tile_svg('simple')
    pics['pics/Sarga_Csempe.jpg'] = board.tile_svg('double')
    pics['pics/CSEMPE3_PIROS.png'] = board.tile_svg('triple')
    pics['pics/CSEMPE3_PIROS_LAKAT_CLOSE.png'] = board.tile_svg('lock_closed')
    pics['pics/CSEMPE3_PIROS_LAKAT_OPEN.png'] = board.tile_svg('lock_opened')
    for style in board.BORDER_STYLES:
        for name in board.BORDER_PIECES:
            pics['pics/borders/%s/%s.png' % (style, name)] = board.border_svg(name, style)
    for name in board.FREEZE_PIECES:
        pics[FREEZE_DIR + name + '.png'] = board.freeze_svg(name)
    for i in range(13):
        pics['pics/earthtimer/%02d.png' % (i + 1)] = board.globe_svg(i)

    # items
    for fname, drawing in ITEM_FILES.items():
        pics['pics/items/%s.png' % fname] = items.item_svg(drawing, False)
        pics['pics/items/%s_hi.png' % fname] = items.item_svg(drawing, True)
    pics['pics/items/points.png'] = items.points_svg()

    # extra item: animated test tube and its sparkle
    for hi, name in ((False, 'anim/test_tube'), (True, 'anim/test_tube_hi')):
        for f in range(effects.TUBE_FRAMES):
            pics['%s/%02d.png' % (name, f)] = effects.tube_frame_svg(f, hi)
        texts[name + '/anim.txt'] = 'delay 110\nsequence main 0 %d\n' % (effects.TUBE_FRAMES - 1)
    for f in range(effects.SPARKLE_FRAMES):
        pics['anim/test_tube_sparkle/%02d.png' % f] = effects.sparkle_frame_svg(f)
    texts['anim/test_tube_sparkle/anim.txt'] = 'delay 70\nsequence main 0 %d\n' % (effects.SPARKLE_FRAMES - 1)
    # the sparkle is also fetched as a plain texture
    pics['anim/test_tube_sparkle.png'] = effects.sparkle_frame_svg(0)

    # power-ups and match graphics
    for w in range(1, 9):
        pics['pics/weapons/weapon_icons/w%d_icon.png' % w] = effects.weapon_icon_svg(w)
    pics['pics/weapons/weapon_icons/golden_ring.png'] = effects.golden_ring_svg()
    for key in effects.LABELS:
        pics['pics/matchimages/%s.png' % key] = effects.label_svg(key)
    for d in range(10):
        pics['pics/matchimages/num_%d.png' % d] = effects.digit_svg(str(d))
    pics['pics/matchimages/plus_sign.png'] = effects.plus_svg()
    pics['pics/matchimages/num_glow_2.png'] = effects.num_glow_svg()
    for k in (1, 2, 3):
        pics['particlesystems/w3_lightning0%d.png' % k] = effects.bolt_svg(k)
    pics['particlesystems/magic_glow.png'] = effects.magic_glow_svg()
    for p in effects.PARTICLES:
        pics['particlesystems/%s.png' % p] = effects.particle_svg(p)

    # quick challenge
    pics['quicktask/buborek.png'] = effects.bubble_svg()

    # cursors
    pics['cursor/mousecursor.png'] = ui.cursor_svg('menu')
    pics['cursor/mousecursor_game.png'] = ui.cursor_svg('game')
    pics['cursor/mousecursor_weapon.png'] = ui.cursor_svg('weapon')

    # backgrounds
    for n in range(1, 22):
        pics['backgrounds/bg_%d.jpg' % n] = scenes.play_background_svg(n)
    pics['backgrounds/intro/i_00_mainmenu.jpg'] = scenes.panorama_svg('menu')
    pics['backgrounds/intro/i_00_night.jpg'] = scenes.panorama_svg('night')
    pics['backgrounds/intro/i_01_day.jpg'] = scenes.panorama_svg('day')
    pics['backgrounds/intro/i_02_map.jpg'] = worldmap.intro_map_svg()
    pics['backgrounds/outro/o_black.jpg'] = scenes.black_svg()
    pics['backgrounds/outro/o_panorama.jpg'] = scenes.outro_panorama_svg()
    for name in scenes.OUTRO_LAYERS:
        pics['backgrounds/outro/%s.png' % name] = scenes.outro_layer_svg(name)

    # stations
    for i in range(len(landmarks.STATIONS)):
        pics['buildings/icons/building_icon_%02d.png' % i] = scenes.building_icon_svg(i)
        pics['buildings/menu_backgrounds/menu_bcg_%02d.jpg' % i] = scenes.station_background_svg(i)
    pics['pics/worldmap/world_map.jpg'] = worldmap.world_map_svg()
    for kind in ('default', 'locked', 'selected'):
        pics['pics/worldmap/dot_%s.png' % kind] = worldmap.dot_svg(kind)

    # interface pieces
    pics['ui/logo.png'] = ui.logo_svg()
    for name, (w, h) in (('dialog_large', (700, 520)), ('dialog_medium', (560, 400)), ('dialog_small', (440, 280))):
        pics['ui/dialogs/%s.png' % name] = ui.dialog_svg(w, h)
    pics['ui/dialogs/title_ribbon.png'] = ui.ribbon_svg()
    pics['ui/dialogs/panel.png'] = ui.panel_svg(400, 120)
    for state in ui.STATES:
        pics['ui/buttons/button_%s.png' % state] = ui.button_svg(220, 60, state)
        pics['ui/buttons/small_%s.png' % state] = ui.button_svg(150, 46, state)
        for kind in ui.ICONS:
            pics['ui/buttons/%s_%s.png' % (kind, state)] = ui.icon_button_svg(kind, state)
        pics['ui/buttons/weapon_slot_%s.png' % state] = ui.weapon_slot_svg(state)
    pics['ui/hud/weapon_locked.png'] = ui.weapon_locked_svg()
    pics['ui/hud/weapon_armed.png'] = ui.weapon_armed_svg()
    pics['ui/hud/weapon_charge.png'] = ui.weapon_charge_svg()
    pics['ui/hud/top_bar.png'] = ui.top_bar_svg()
    pics['ui/hud/bottom_bar.png'] = ui.bottom_bar_svg()
    pics['ui/hud/lock.png'] = ui.lock_svg()
    pics['ui/worldmap/info_bar.png'] = ui.info_bar_svg()
    pics['ui/slider/track.png'] = ui.slider_track_svg()
    pics['ui/slider/fill.png'] = ui.slider_fill_svg()
    pics['ui/slider/knob.png'] = ui.slider_knob_svg(False)
    pics['ui/slider/knob_hover.png'] = ui.slider_knob_svg(True)
    for on in (False, True):
        for hover in (False, True):
            pics['ui/checkbox/%s%s.png' % ('on' if on else 'off', '_hover' if hover else '')] = ui.checkbox_svg(on, hover)
    pics['ui/textfield.png'] = ui.textfield_svg()
    pics['ui/hud/board_panel.png'] = ui.board_panel_svg()
    pics['ui/loading_bar.png'] = ui.loading_bar_svg()
    pics['ui/loading_groove.png'] = ui.loading_groove_svg()
    pics['ui/loading_plate.png'] = ui.loading_plate_svg(500, 124)
    pics['icons/veltrana.png'] = ui.app_icon_svg()
    return pics, texts



ROLES = [  # (data name prefix, what it is) - first match wins
    ('pics/KEK_CSEMPE', 'simple (cleared) tile, pale flat slab; drawn at alpha 0.65'),
    ('pics/Sarga_Csempe', 'double tile, yellow slab with two rivets and one inset ring'),
    ('pics/CSEMPE3_PIROS_LAKAT_CLOSE', 'lock_closed tile: red slab, closed chain and padlock'),
    ('pics/CSEMPE3_PIROS_LAKAT_OPEN', 'lock_opened tile: red slab, broken chain, open padlock'),
    ('pics/CSEMPE3_PIROS', 'triple tile, red slab with four rivets and two inset rings'),
    ('pics/borders/', 'border piece (borderstyle files), band of 13 px along the sides that touch tiles'),
    ('pics/weapons/w7_freezetime/', 'freeze time ice frame piece, same geometry as the border pieces'),
    ('pics/earthtimer/', 'globe timer picture; drawn centred at (88, 670); clock plaque at y 724..759'),
    ('pics/items/points', 'points prize in the quick challenge bubble'),
    ('pics/items/', 'board item (item style files); *_hi is the selected look'),
    ('anim/test_tube_sparkle.png', 'sparkle as a plain texture (first frame)'),
    ('anim/test_tube_sparkle/', 'sparkle animation frame'),
    ('anim/test_tube_hi/', 'extra item animation frame, selected look'),
    ('anim/test_tube/', 'extra item animation frame'),
    ('pics/weapons/weapon_icons/golden_ring', 'ring around a won power-up icon (icon drawn at its centre)'),
    ('pics/weapons/weapon_icons/w8', 'reshuffle card icon (WTYPE 8)'),
    ('pics/weapons/weapon_icons/', 'power-up icon (WTYPE in the name)'),
    ('pics/matchimages/num_glow', 'glow under the points digits'),
    ('pics/matchimages/num_', 'points digit'),
    ('pics/matchimages/plus', 'plus sign before the points'),
    ('pics/matchimages/', 'run label (3, 4, 5 or more)'),
    ('particlesystems/w3_lightning', 'lightning bolt: top right end under the cloud, bottom left end on the cell'),
    ('particlesystems/magic_glow', 'glow of the chain lightning'),
    ('particlesystems/', 'particle texture for the particle scripts'),
    ('quicktask/buborek', 'quick challenge bubble, drawn centred at (512, 98)'),
    ('cursor/', 'mouse cursor; the tip is pixel (1, 1)'),
    ('backgrounds/bg_', 'play background (the play window lays a plate under the board itself)'),
    ('backgrounds/intro/i_02_map', 'intro: the world map as the map window first shows it (zoom 1, station 0)'),
    ('backgrounds/intro/i_00_mainmenu', 'main menu background, first intro picture'),
    ('backgrounds/intro/i_00_night', 'intro: the landmarks at night, before the earthquake'),
    ('backgrounds/intro/i_01_day', 'intro: the morning after, landmarks toppled, cranes ready'),
    ('backgrounds/outro/o_black', 'outro image "blackBck": black cover'),
    ('backgrounds/outro/o_panorama', 'outro base picture: the panorama with the five places empty'),
    ('backgrounds/outro/o_', 'outro layer: transparent except the landmark at its place on the panorama'),
    ('buildings/icons/', 'station landmark icon (info page, next station dialog)'),
    ('buildings/menu_backgrounds/', 'station background for the info page'),
    ('pics/worldmap/world_map', 'world map picture (see World map below)'),
    ('pics/worldmap/dot_selected', 'selected station; marker centre 88 px right, 4 px below the picture centre'),
    ('pics/worldmap/dot_', 'station dot'),
    ('ui/logo', 'game logo'),
    ('ui/dialogs/title_ribbon', 'ribbon for a dialog title'),
    ('ui/dialogs/panel', 'translucent dark plate for text over pictures'),
    ('ui/dialogs/', 'dialog frame (parchment, gold rim; 12 px rim, shadow at right and bottom)'),
    ('ui/buttons/weapon_slot', 'socket of a power-up button (the 64 x 64 icon goes on top, centred)'),
    ('ui/buttons/button_', 'large text button'),
    ('ui/buttons/small_', 'small text button'),
    ('ui/buttons/', 'round icon button'),
    ('ui/hud/weapon_locked', 'overlay of a locked power-up button'),
    ('ui/hud/weapon_armed', 'ring round a power-up button whose power-up waits for its target'),
    ('ui/hud/board_panel', 'soft plate under the board, stretched to the board as a nine-slice with 24 px corners'),
    ('ui/hud/weapon_charge', 'badge of a power-up button that holds its charge'),
    ('ui/hud/top_bar', 'play window top strip with the five label plaques (labels at x 50, 260, 471, 680, 883, y 15)'),
    ('ui/hud/bottom_bar', 'play window bottom strip (y 592..768): globe socket at (88, 670), eight button places'),
    ('ui/hud/lock', 'lock shown over the labels when the time has run out'),
    ('ui/worldmap/info_bar', 'world map bottom bar (y 618..768), opaque with a straight top: 5 resource plaques, station name, 6 level slots, Play'),
    ('ui/slider/', 'slider part'),
    ('ui/checkbox/', 'check box'),
    ('ui/textfield', 'text entry field'),
    ('ui/loading_bar', 'frame over the loading bar, open over its groove (the bar itself is drawn by the game)'),
    ('ui/loading_groove', 'the empty groove under the loading bar'),
    ('ui/loading_plate', 'light plate behind the loading text and bar'),
    ('icons/veltrana', 'application icon for the launcher and the window'),
]


def _size(svg):
    import re
    m = re.search(r'<svg[^>]* width="(\d+)" height="(\d+)"', svg)
    return '%s x %s' % (m.group(1), m.group(2))


def _role(name):
    for prefix, role in ROLES:
        if name.startswith(prefix):
            return role
    return ''


def readme(pics):
    out = [README_HEAD]
    out.append('## Every picture\n\nData name (without the extension, as the game asks for it; the file carries '
               '.png or .jpg), size in pixels, role. Groups of numbered names are shown once.\n')
    out.append('| data name | size | role |\n|---|---|---|')
    import re
    seen = set()

    def key_of(n):
        return (re.sub(r'\d+', '#', n.rsplit('.', 1)[0]), _size(pics[n]))
    for name in sorted(pics):
        stem, ext = name.rsplit('.', 1)
        key = key_of(name)
        if key in seen:
            continue
        seen.add(key)
        group = [n for n in pics if key_of(n) == key]
        if len(group) > 1:
            nums = sorted((re.findall(r'\d+', n.rsplit('.', 1)[0])[-1] for n in group), key=int)
            shown = re.sub(r'(\d+)(?!.*\d)', '{%s..%s}' % (nums[0], nums[-1]), stem)
        else:
            shown = stem
        out.append('| `%s` (.%s) | %s | %s |' % (shown, ext, _size(pics[name]), _role(name)))
    out.append(README_STYLES)
    out.append(README_MAP_HEAD)
    out.append('| station | landmark | longitude | latitude | dot at | picture pixel | mapCoordinateX | mapCoordinateY |')
    out.append('|---|---|---|---|---|---|---|---|')
    for i, name, lon, lat, dlon, dlat, px, py, mx, my in worldmap.station_table():
        out.append('| %d | %s | %.4f | %.4f | %.2f, %.2f | %d, %d | %d | %d |'
                   % (i, name, lon, lat, dlon, dlat, px, py, round(mx), round(my)))
    out.append(README_TAIL)
    return '\n'.join(out) + '\n'


README_HEAD = """# Pictures

Every picture of the game is drawn from source here. `generate.py` (Python 3, standard library only) holds
the drawings (package `gen/`) and writes one SVG per picture to `svg/<data name>.svg`; those SVG files are
committed. The build turns them into the data tree with `assets/build-pictures.sh OUTDIR` (rsvg-convert,
and ImageMagick's `convert` for the JPEG pictures), incrementally and with up to 8 jobs.

- Change a drawing: edit `gen/*.py`, run `python3 assets/pictures/generate.py` (it rewrites only the SVG
  files whose text changed and removes those no longer made), commit `gen/` and `svg/` together.
- Text is stored as outlines (font Comfortaa Bold, package fonts-comfortaa, read only by the generator),
  so the build needs no font.
- A source is named after its data name plus `.svg`: `svg/pics/KEK_CSEMPE.jpg.svg` becomes
  `pics/KEK_CSEMPE.jpg`. The game asks for most pictures without extension and finds the `.png` or `.jpg`.
- Animated textures are a folder of frames `00.png`, `01.png`, ... with `anim.txt` (`delay MS`,
  `sequence main FIRST LAST`); the build copies `anim.txt` beside the frames.
- No data name contains a minus sign: the style files and the stations file cut every line at the first
  `-`.
- `gen/data/land_110m.json` is Natural Earth's 1:110m land (public domain) for the world map and the globes.

## Look

Warm, bright, rounded shapes with soft gradients, a thin dark outline and a highlight on every item and
piece. The board items are drawn in a 100 x 100 box and come out at 40 x 40 (one cell). Each item type
keeps its own silhouette over its three looks, so the board reads without colour:

| type | silhouette | level 1 | level 2 | level 3 |
|---|---|---|---|---|
| FOOD | round fruit with a topper | red apple | orange | pomegranate with gold sparkles |
| MONEY | flat-topped pile of ingots | one ingot | two stacked ingots | three ingots with sparkles |
| STONE | chunky faceted block | rough grey rock | cut stone block | marble block with a gold band |
| WOOD | diagonal log with ring ends | log with a twig | two logs | three logs tied with rope |
| OTHER | | blue drop (`drop`) | purple star (`star`) | green gem (`gem`) |

The selected look (`*_hi`) adds a warm halo and a light rim. Tiles are full 40 x 40 slabs (the JPEG
tiles have no transparency): a cleared tile is pale and flat (done at a glance, and every item shows on it), a
tile that needs one more hit is yellow with two rivets, two more hits red with four; the lock tiles put a chain
round the rim and a padlock in the lower right corner, where an item leaves it visible.
"""

README_STYLES = """
## Style files

In `data/levels/` (named from a level file's `[ItemStyle]` `ItemFileName` and `[BorderStyle]`
`BorderFileName`):

| file | content |
|---|---|
| `levels/itemstyle_4` | FOOD, MONEY, STONE, WOOD with `[Level1]`..`[Level3]`; no OTHER item (4 item types) |
| `levels/itemstyle_5` | the same and OTHER `drop` (5 item types) |
| `levels/itemstyle_6` | the same and OTHER `drop`, `star` (6 item types) |
| `levels/itemstyle_7` | the same and OTHER `drop`, `star`, `gem` (7 item types) |
| `levels/borderstyle_gold` | the twelve border pieces in gold |
| `levels/borderstyle_silver` | the twelve border pieces in silver |

Tile pictures for a level file's `[TileImages]`: simple `pics/KEK_CSEMPE.jpg`, double `pics/Sarga_Csempe.jpg`,
triple `pics/CSEMPE3_PIROS.png`, lock_closed `pics/CSEMPE3_PIROS_LAKAT_CLOSE.png`, lock_opened
`pics/CSEMPE3_PIROS_LAKAT_OPEN.png` (the names the table dump expects).
"""

README_MAP_HEAD = """
## World map

`pics/worldmap/world_map` (.jpg) is 1920 x 1440 pixels: an equirectangular world at 5.02 px per degree of
longitude and 4.82 px per degree of latitude, latitude 3.8 S on the middle row. The left edge is longitude
137.6 E; the picture spans about 382 degrees, so the degrees after the left edge show again at the right edge
(the western Pacific), and every place is given by its right-hand copy there. Picture pixel (px, py) of a
place: t = (lon + 222.4) mod 360, plus 360 when below 22.47; px = 5.02 t; py = 720 + (-3.8 - lat) x 4.82.

The stations file gives positions in picture units with the picture centre at (512, 384), so
mapCoordinateX = px - 448 and mapCoordinateY = py - 336. The projection keeps every coordinate positive on
purpose: the stations file cuts each line at its first minus sign, so a negative coordinate cannot be
written. The map view centres the selected station with its x clamped to 70..950 and its y free, and the
other dots fall where they will. So each dot stands a little off its landmark's true place (at most 35 pixels,
always on the landmark's own country; `DOT_PLACES` in `gen/worldmap.py`): then, whichever station is selected
and the view at rest, no dot is half off the screen or half under the info bar, and the picture covers the
screen. Easter Island, too small for the land outlines, is drawn under its dot. tests/worldmap checks every
resting view with these pictures and the stations file. `[WorldMap]` values: `textureScale="1"`,
`maximumScaling="1"`, `scalingSpeed="0.001"`, `scrollSpeed="1"`, `stationDotDefault="pics/worldmap/dot_default"`,
`stationDotLocked="pics/worldmap/dot_locked"`, `stationDotSelected="pics/worldmap/dot_selected"`, then
`bckGrndTexture="pics/worldmap/world_map"`; dot scale 1 (the selected picture's marker offset assumes it).
A zoom above 1 enlarges the picture beyond its pixels and looks soft; below 1 the picture edge can show.

The station icons `buildings/icons/building_icon_NN` and backgrounds `buildings/menu_backgrounds/menu_bcg_NN`
follow this order (NN = station, two digits):
"""

README_TAIL = """
## Intro and outro

Intro pictures are full screen (1024 x 768). The main menu uses `backgrounds/intro/i_00_mainmenu` too, so
the intro opens on the menu's own picture. `backgrounds/intro/i_02_map` is the world map exactly as the map
window first shows it (station 0 at zoom 1), so the hand-over to the map does not jump.

Outro layout: every outro picture is full screen, so each image window is (0, 0, 1024, 768). Stack from the
bottom: `backgrounds/outro/o_panorama`, then `o_pisa_collapsed` and `o_bigben_collapsed` (visible from the
start, faded out by the game in states 3 and 4), then `o_easter_rebuilt`, `o_selimiye_rebuilt`,
`o_pisa_rebuilt`, `o_bigben_rebuilt`, `o_sydney_rebuilt` (faded in one by one), and `o_black` on top for
"blackBck". The five places stand on the ground line at x 108 (Easter Island), 300 (Selimiye), 512 (Pisa),
724 (Big Ben) and 914 (Sydney); the sky above y 260 is free for "outroText".

## Play window layout

Cells are 40 x 40 with the board's cell (0, 0) centred at (92, 130); the playfield spans 112..912 x 150..550
and the border frame 72..952 x 110..590. `ui/hud/top_bar` (at 0, 0) has its plaques under the five point
labels with a 30 px round place for the resource pictures ("foodPicPointsMenu", ... centred at
(label x - 21, 26)); `ui/hud/bottom_bar` (at 0, 592) leaves the globe socket under the globe timer and eight
places at x 250 + 92 k (k = 0..7), y 684 for the power-up buttons (`ui/buttons/weapon_slot_*` 80 x 80 with
the 64 x 64 icon on top, `ui/hud/weapon_locked` over a locked one, `ui/hud/weapon_charge` at its lower
right for a held charge). The quick challenge bubble is drawn by the game at (512, 95).

## Particle textures

For the particle scripts (`particlesystems/*.lua`): `p_smoke`, `p_dust` (64, soft puffs), `p_cloud`
(128 x 96, storm cloud puff), `p_spark` (32, twinkle), `p_flare` (64, soft white light), `p_ring` (64,
shock ring), `p_rock` (32, stone chip), `p_debris` (32, red tile chip), `p_drop` (32, water drop), `p_foam`
(64, foam), `p_leaf` (32), `p_snow` (32, snowflake), `p_wind` (96 x 32, wind streak); all in
`particlesystems/`, white or neutral where the scripts tint them.
"""


def main():
    pics, texts = pictures()
    for name in pics:
        if '-' in name:
            raise SystemExit('generate: %s: data names may not contain "-" (the style files cut lines there)' % name)
    wanted = {}
    for name, svg in pics.items():
        wanted[os.path.join(OUT, name + '.svg')] = svg
    for name, text in texts.items():
        wanted[os.path.join(OUT, name)] = text
    # only files whose text changed are written, so the incremental build redraws just those
    written = 0
    for fn, text in sorted(wanted.items()):
        old = None
        if os.path.exists(fn):
            with open(fn, encoding='utf-8') as f:
                old = f.read()
        if old != text:
            os.makedirs(os.path.dirname(fn), exist_ok=True)
            with open(fn, 'w', encoding='utf-8') as f:
                f.write(text)
            written += 1
    removed = 0
    for root, dirs, files in os.walk(OUT, topdown=False):
        for f in files:
            fn = os.path.join(root, f)
            if fn not in wanted:
                os.remove(fn)
                removed += 1
        if not os.listdir(root):
            os.rmdir(root)
    print('generate: %d files written, %d removed' % (written, removed))
    text = readme(pics)
    fn = os.path.join(HERE, 'README.md')
    old = open(fn, encoding='utf-8').read() if os.path.exists(fn) else None
    if old != text:
        with open(fn, 'w', encoding='utf-8') as f:
            f.write(text)
    total = sum(len(s) for s in pics.values())
    print('generate: %d pictures, %d KB of SVG in %s' % (len(pics), total // 1024, OUT))


if __name__ == '__main__':
    main()
