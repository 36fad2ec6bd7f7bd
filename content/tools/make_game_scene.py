#!/usr/bin/python3
"""Makes the game scene's images, particle files and scene files.

Run from anywhere: /usr/bin/python3 content/tools/make_game_scene.py
Images go to content/res/enginegame/, particles to content/res/particles/, scene files to
content/res/ (and content/res/res/ for the praise banners, which the game names "res/...").
"""
import json
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', 'res'))
IMG = os.path.join(ROOT, 'enginegame')
PARTICLES = os.path.join(ROOT, 'particles')
FONT = os.path.join(ROOT, 'fonts', 'DejaVuSans.ttf')
BOLD = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'

# The six jewel colours (ids 1 … 6): ruby, amber, citrine, emerald, sapphire, amethyst.
COLORS = [(232, 58, 86), (255, 146, 36), (250, 206, 48), (58, 200, 110), (48, 146, 240), (168, 86, 232)]
CELL = 76


def font(size, bold=True):
    path = BOLD if bold and os.path.exists(BOLD) else FONT
    return ImageFont.truetype(path, size)


def shade(color, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in color[:3])


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def save(image, name):
    os.makedirs(IMG, exist_ok=True)
    image.save(os.path.join(IMG, name))
    return 'res/enginegame/' + name


def gem(color, size=CELL, alpha=255):
    """A faceted square gem: bevelled rim, gradient table, glint."""
    scale = 4
    s = size * scale
    img = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r = 10 * scale
    d.rounded_rectangle([0, 0, s - 1, s - 1], r, fill=shade(color, 0.45) + (alpha,))
    m = 4 * scale
    inner = 17 * scale
    o = [m, m, s - m, s - m]
    i = [inner, inner, s - inner, s - inner]
    facets = [
        ([(o[0], o[1]), (o[2], o[1]), (i[2], i[1]), (i[0], i[1])], 1.45),  # top
        ([(o[0], o[1]), (i[0], i[1]), (i[0], i[3]), (o[0], o[3])], 1.2),   # left
        ([(o[2], o[1]), (o[2], o[3]), (i[2], i[3]), (i[2], i[1])], 0.78),  # right
        ([(o[0], o[3]), (i[0], i[3]), (i[2], i[3]), (o[2], o[3])], 0.6),   # bottom
    ]
    for points, factor in facets:
        d.polygon(points, fill=shade(mix(color, (255, 255, 255), 0.1 if factor > 1 else 0), factor) + (alpha,))
    # The table: a vertical gradient from light to the jewel colour.
    for y in range(i[1], i[3]):
        t = (y - i[1]) / max(1, i[3] - i[1])
        d.line([(i[0], y), (i[2], y)], fill=mix(shade(color, 1.25), shade(color, 0.92), t) + (alpha,))
    # Glint in the upper left of the table, and a small star.
    d.polygon([(i[0] + 4 * scale, i[1] + 4 * scale), (i[0] + 20 * scale, i[1] + 4 * scale),
               (i[0] + 4 * scale, i[1] + 20 * scale)], fill=(255, 255, 255, int(alpha * 0.55)))
    cx, cy = o[0] + 10 * scale, o[1] + 8 * scale
    for dx, dy in [(1, 0), (0, 1)]:
        d.line([(cx - 5 * scale * dx, cy - 5 * scale * dy), (cx + 5 * scale * dx, cy + 5 * scale * dy)],
               fill=(255, 255, 255, int(alpha * 0.9)), width=scale * 2)
    d.rounded_rectangle([0, 0, s - 1, s - 1], r, outline=shade(color, 0.3) + (alpha,), width=scale * 2)
    return img.resize((size, size), Image.LANCZOS)


def socket():
    img = Image.new('RGBA', (CELL, CELL), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([2, 2, CELL - 3, CELL - 3], 10, fill=(18, 14, 44, 190), outline=(70, 60, 130, 200), width=2)
    d.rounded_rectangle([6, 6, CELL - 7, CELL - 7], 8, outline=(40, 32, 86, 160), width=2)
    return img


def hint():
    img = gem((235, 235, 255), alpha=120)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, CELL - 2, CELL - 2], 10, outline=(255, 255, 255, 230), width=3)
    return img


def glow(size, color, power=2.0):
    img = Image.new('RGBA', (size, size), (0, 0, 0, 0))
    px = img.load()
    c = size / 2
    for y in range(size):
        for x in range(size):
            t = max(0.0, 1 - math.hypot(x + 0.5 - c, y + 0.5 - c) / c)
            px[x, y] = color + (int(255 * t ** power),)
    return img


def ring(size, color):
    img = Image.new('RGBA', (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([6, 6, size - 7, size - 7], outline=color + (255,), width=8)
    return img.filter(ImageFilter.GaussianBlur(2))


def shard(color):
    img = Image.new('RGBA', (24, 24), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(12, 0), (23, 12), (12, 23), (0, 12)], fill=(255, 255, 255, 255))
    return img


def rounded(w, h, radius, fill, outline=None, width=0, shadow=False):
    pad = 16 if shadow else 0
    img = Image.new('RGBA', (w + 2 * pad, h + 2 * pad), (0, 0, 0, 0))
    if shadow:
        sh = Image.new('RGBA', img.size, (0, 0, 0, 0))
        ImageDraw.Draw(sh).rounded_rectangle([pad, pad + 6, pad + w - 1, pad + h + 5], radius, fill=(0, 0, 0, 150))
        img = Image.alpha_composite(img, sh.filter(ImageFilter.GaussianBlur(8)))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([pad, pad, pad + w - 1, pad + h - 1], radius, fill=fill, outline=outline, width=width)
    return img


def tray():
    w = h = 664
    img = rounded(w, h, 28, (26, 20, 60, 235), outline=(120, 96, 210, 255), width=4, shadow=True)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([16 + 8, 16 + 8, 16 + w - 9, 16 + h - 9], 22, outline=(60, 46, 120, 255), width=2)
    return img


def word(text, size, fill, outline, stroke=6):
    f = font(size)
    box = f.getbbox(text, stroke_width=stroke)
    img = Image.new('RGBA', (box[2] - box[0] + 8, box[3] - box[1] + 8), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((4 - box[0], 4 - box[1]), text, font=f, fill=fill, stroke_width=stroke,
                             stroke_fill=outline)
    return img


def gradient_word(text, size, top, bottom, outline, stroke=7):
    base = word(text, size, (255, 255, 255, 255), outline, stroke)
    mask = word(text, size, (255, 255, 255, 255), (0, 0, 0, 0), 0)
    grad = Image.new('RGBA', base.size)
    for y in range(base.size[1]):
        ImageDraw.Draw(grad).line([(0, y), (base.size[0], y)], fill=mix(top, bottom, y / base.size[1]) + (255,))
    # Centre the un-stroked mask over the stroked word.
    m = Image.new('L', base.size, 0)
    m.paste(mask.split()[3], ((base.size[0] - mask.size[0]) // 2, (base.size[1] - mask.size[1]) // 2))
    base.paste(grad, (0, 0), m)
    return base


def ribbon(w, h, color):
    img = Image.new('RGBA', (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    tail = h // 2
    d.polygon([(0, h // 4), (tail + 10, h // 4), (tail + 10, h - 4), (0, h - 4), (tail // 2, (h // 4 + h) // 2)],
              fill=shade(color, 0.6) + (255,))
    d.polygon([(w, h // 4), (w - tail - 10, h // 4), (w - tail - 10, h - 4), (w, h - 4),
               (w - tail // 2, (h // 4 + h) // 2)], fill=shade(color, 0.6) + (255,))
    d.rounded_rectangle([tail, 0, w - tail, h - h // 4], 14, fill=color + (255,), outline=shade(color, 0.5) + (255,),
                        width=4)
    d.rounded_rectangle([tail + 8, 6, w - tail - 8, (h - h // 4) // 2], 10, fill=shade(color, 1.25) + (90,))
    return img


def digit_atlas(name, glyph_w, glyph_h, fill_top, fill_bottom, outline):
    """Glyph cells for '.', '/', '0' … '9' (the '.' draws a plus sign)."""
    chars = ['+', '/'] + [str(i) for i in range(10)]
    img = Image.new('RGBA', (glyph_w * len(chars), glyph_h), (0, 0, 0, 0))
    for k, ch in enumerate(chars):
        g = gradient_word(ch, int(glyph_h * 0.78), fill_top, fill_bottom, outline, stroke=max(2, glyph_h // 14))
        cell = Image.new('RGBA', (glyph_w, glyph_h), (0, 0, 0, 0))
        cell.paste(g, ((glyph_w - g.size[0]) // 2, (glyph_h - g.size[1]) // 2), g)
        img.paste(cell, (k * glyph_w, 0))
    return save(img, name)


def pause_icon():
    img = Image.new('RGBA', (88, 88), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, 85, 85], fill=(90, 66, 180, 255), outline=(200, 180, 255, 255), width=4)
    d.rounded_rectangle([29, 24, 39, 63], 4, fill=(255, 255, 255, 255))
    d.rounded_rectangle([49, 24, 59, 63], 4, fill=(255, 255, 255, 255))
    return img


def crown():
    img = Image.new('RGBA', (56, 44), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(4, 40), (4, 12), (16, 24), (28, 4), (40, 24), (52, 12), (52, 40)], fill=(255, 204, 60, 255),
              outline=(150, 90, 10, 255))
    for x in (4, 28, 52):
        d.ellipse([x - 4, (4 if x == 28 else 12) - 4, x + 4, (4 if x == 28 else 12) + 4], fill=(255, 240, 160, 255))
    return img


def leaf():
    img = Image.new('RGBA', (56, 56), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([6, 10, 50, 46], fill=(90, 210, 120, 255), outline=(30, 110, 60, 255), width=3)
    d.line([(12, 42), (46, 14)], fill=(30, 110, 60, 255), width=3)
    return img.rotate(20, resample=Image.BICUBIC)


def hand():
    img = Image.new('RGBA', (96, 110), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    skin, line = (255, 226, 200, 255), (120, 70, 50, 255)
    d.rounded_rectangle([34, 4, 54, 60], 10, fill=skin, outline=line, width=3)
    d.rounded_rectangle([18, 44, 84, 104], 22, fill=skin, outline=line, width=3)
    for x in (54, 68):
        d.line([(x, 50), (x, 70)], fill=line, width=2)
    return img


def write_scene(name, root, timeline=None):
    doc = {'format': 'shardline-scene', 'version': 1, 'root': root}
    if timeline:
        doc['timeline'] = timeline
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')


def write_particles(name, spec):
    os.makedirs(PARTICLES, exist_ok=True)
    doc = {'format': 'shardline-particles', 'version': 1}
    doc.update(spec)
    with open(os.path.join(PARTICLES, name), 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')
    return 'res/particles/' + name


def key(frame, value, ease=None):
    k = {'frame': frame, 'value': value}
    if ease:
        k['ease'] = ease
    return k


def track(target, prop, keys):
    return {'target': target, 'property': prop, 'keys': keys}


def hexa(color, a=255):
    return '#%02x%02x%02x%02x' % (color[0], color[1], color[2], a)


def jewels():
    looks = [save(socket(), 'jewel_0.png')]
    for k, color in enumerate(COLORS, start=1):
        looks.append(save(gem(color), 'jewel_%d.png' % k))
    hint_look = save(hint(), 'jewel_hint.png')
    save(gem((150, 150, 164)), 'baoshihuise.png')
    keys = [key(5 * k, image, 'hold') for k, image in enumerate(looks)] + [key(50, hint_look)]
    write_scene('Node_Pic_BaoShi.csb',
                {'type': 'node', 'name': 'Node_Pic_BaoShi',
                 'children': [{'type': 'sprite', 'name': 'Sprite_jewel', 'image': looks[0]}]},
                {'lastFrame': 50, 'tracks': [track('Sprite_jewel', 'image', keys)]})


def explosions():
    spark = save(glow(32, (255, 255, 255), 1.6), 'spark.png')
    shard_img = save(shard((255, 255, 255)), 'shard.png')
    ring_img = save(ring(128, (255, 255, 255)), 'ring.png')
    for k, color in enumerate(COLORS, start=1):
        flash = save(glow(160, mix(color, (255, 255, 255), 0.45), 1.4), 'flash_%d.png' % k)
        shards = write_particles('exp_shards_%d.json' % k, {
            'texture': shard_img, 'duration': 0.05, 'burst': 14, 'emissionRate': 10, 'maxParticles': 24,
            'life': [0.45, 0.12], 'speed': [260, 90], 'angle': [90, 180], 'gravity': [0, -900],
            'positionVariance': [14, 14], 'startSize': [16, 5], 'endSize': 4, 'spin': [0, 360],
            'startColor': hexa(mix(color, (255, 255, 255), 0.2)), 'endColor': hexa(color, 0)})
        sparks = write_particles('exp_sparks_%d.json' % k, {
            'texture': spark, 'duration': 0.05, 'burst': 10, 'emissionRate': 10, 'maxParticles': 16,
            'life': [0.35, 0.1], 'speed': [140, 60], 'angle': [90, 180], 'positionVariance': [8, 8],
            'startSize': [22, 6], 'endSize': 2, 'startColor': '#ffffffff', 'endColor': hexa(color, 0),
            'additive': True})
        write_scene('Node_B_Exp_Base_Color_ID_%d.csb' % k,
                    {'type': 'node', 'name': 'Node_B_Exp', 'children': [
                        {'type': 'sprite', 'name': 'Sprite_flash', 'image': flash, 'scale': 0.5},
                        {'type': 'sprite', 'name': 'Sprite_ring', 'image': ring_img, 'scale': 0.3,
                         'color': list(mix(color, (255, 255, 255), 0.3))},
                        {'type': 'particle', 'name': 'Particle_shards', 'file': shards},
                        {'type': 'particle', 'name': 'Particle_sparks', 'file': sparks}]},
                    {'lastFrame': 36, 'tracks': [
                        track('Sprite_flash', 'scale', [key(0, [0.5, 0.5], 'quadOut'), key(14, [1.3, 1.3])]),
                        track('Sprite_flash', 'opacity', [key(0, 255), key(6, 255, 'quadIn'), key(18, 0)]),
                        track('Sprite_ring', 'scale', [key(0, [0.3, 0.3], 'quadOut'), key(20, [1.2, 1.2])]),
                        track('Sprite_ring', 'opacity', [key(0, 230), key(20, 0)])]})
    flash = save(word('No video yet', 34, (255, 255, 255, 255), (160, 30, 60, 255), 4), 'ads_fail.png')
    write_scene('Node_Touch_Ads_Fail.csb',
                {'type': 'node', 'name': 'Node_Touch_Ads_Fail',
                 'children': [{'type': 'sprite', 'name': 'Sprite_text', 'image': flash}]},
                {'lastFrame': 60, 'tracks': [
                    track('Sprite_text', 'position', [key(0, [0, 0], 'quadOut'), key(60, [0, 80])]),
                    track('Sprite_text', 'opacity', [key(0, 255), key(40, 255), key(60, 0)])]})


def popups():
    atlas = digit_atlas('score_add_atlas.png', 34, 48, (255, 250, 200), (255, 180, 40), (120, 50, 10))
    write_scene('Node_Add_Score_Act.csb',
                {'type': 'node', 'name': 'Node_Add_Score_Act', 'children': [
                    {'type': 'node', 'name': 'Node_text', 'children': [
                        {'type': 'numberLabel', 'name': 'AtlasLabel_add_score', 'atlas': atlas,
                         'glyphSize': [34, 48], 'startChar': '.', 'text': '.10'}]}]},
                {'lastFrame': 50, 'tracks': [
                    track('Node_text', 'position', [key(0, [0, 0], 'quadOut'), key(50, [0, 110])]),
                    track('Node_text', 'scale', [key(0, [0.4, 0.4], 'quadOut'), key(8, [1.15, 1.15]),
                                                 key(12, [1.0, 1.0])]),
                    track('Node_text', 'opacity', [key(0, 255), key(34, 255, 'quadIn'), key(50, 0)])]})
    sparkle = write_particles('praise_sparkle.json', {
        'texture': 'res/enginegame/spark.png', 'duration': 0.3, 'burst': 18, 'emissionRate': 40,
        'maxParticles': 40, 'life': [0.7, 0.2], 'speed': [220, 80], 'angle': [90, 180], 'gravity': [0, -240],
        'positionVariance': [150, 20], 'startSize': [26, 8], 'endSize': 4, 'startColor': '#fff3b0ff',
        'endColor': '#ff9a3c00', 'additive': True})
    praise = [('Good', 'Good!', (70, 190, 110), ((220, 255, 220), (80, 220, 120))),
              ('Cool', 'Cool!', (50, 140, 235), ((220, 240, 255), (90, 180, 255))),
              ('Excellend', 'Excellent!', (200, 70, 200), ((255, 240, 200), (255, 170, 40)))]
    for file_word, text, color, (top, bottom) in praise:
        band = save(ribbon(520, 120, color), 'ribbon_%s.png' % file_word.lower())
        words = save(gradient_word(text, 72, top, bottom, shade(color, 0.35)), 'praise_%s.png' % file_word.lower())
        write_scene('Node_Add_%s.csb' % file_word,
                    {'type': 'node', 'name': 'Node_Add_%s' % file_word, 'scale': 0, 'children': [
                        {'type': 'sprite', 'name': 'Sprite_ribbon', 'image': band, 'position': [0, -8]},
                        {'type': 'sprite', 'name': 'Sprite_word', 'image': words, 'position': [0, 6]},
                        {'type': 'particle', 'name': 'Particle_sparkle', 'file': sparkle}]},
                    {'lastFrame': 80, 'tracks': [
                        track('', 'scale', [key(0, [0.0, 0.0], 'quadOut'), key(10, [1.25, 1.25], 'quadInOut'),
                                            key(16, [0.92, 0.92], 'quadInOut'), key(21, [1.0, 1.0]),
                                            key(66, [1.0, 1.0], 'quadIn'), key(80, [1.1, 1.1])]),
                        track('', 'opacity', [key(0, 255), key(64, 255, 'quadIn'), key(80, 0)])]})


def main_scene():
    atlas_score = digit_atlas('score_atlas.png', 46, 64, (255, 255, 255), (200, 210, 255), (50, 30, 110))
    atlas_best = digit_atlas('best_atlas.png', 26, 36, (255, 236, 150), (255, 190, 60), (90, 50, 10))
    board = save(tray(), 'board_tray.png')
    slots = save(rounded(684, 250, 30, (22, 16, 52, 170), outline=(80, 64, 150, 200), width=3), 'slot_tray.png')
    bar = save(rounded(700, 128, 30, (30, 22, 70, 220), outline=(110, 90, 200, 255), width=3, shadow=True),
               'score_bar.png')
    pause = save(pause_icon(), 'btn_pause.png')
    crown_img = save(crown(), 'crown.png')
    leaf_img = save(leaf(), 'easy_leaf.png')
    best = save(word('BEST', 22, (255, 220, 120, 255), (80, 40, 10, 255), 3), 'label_best.png')
    write_scene('Node_Top_Ani.csb',
                {'type': 'node', 'name': 'Node_Top_Ani', 'children': [
                    {'type': 'sprite', 'name': 'Sprite_badge',
                     'image': save(gradient_word('NEW BEST!', 30, (255, 250, 210), (255, 150, 40), (150, 30, 40), 4),
                                   'new_best.png')}]},
                {'lastFrame': 40, 'tracks': [
                    track('Sprite_badge', 'scale', [key(0, [0.2, 0.2], 'quadOut'), key(10, [1.2, 1.2], 'quadInOut'),
                                                    key(18, [1.0, 1.0]), key(30, [1.08, 1.08], 'quadInOut'),
                                                    key(40, [1.0, 1.0])])]})
    write_scene('Node_Map_Start.csb',
                {'type': 'node', 'name': 'Node_Map_Start', 'children': [
                    {'type': 'sprite', 'name': 'Sprite_band', 'image': save(ribbon(600, 150, (120, 70, 220)),
                                                                            'start_ribbon.png')},
                    {'type': 'sprite', 'name': 'Sprite_word', 'position': [0, 14],
                     'image': save(gradient_word('Ready? Go!', 70, (255, 255, 230), (255, 190, 60), (70, 20, 110)),
                                   'start_word.png')}]},
                {'lastFrame': 90, 'tracks': [
                    track('', 'scale', [key(0, [0.0, 0.0], 'quadOut'), key(12, [1.2, 1.2], 'quadInOut'),
                                        key(20, [1.0, 1.0]), key(70, [1.0, 1.0], 'quadIn'), key(90, [1.3, 1.3])]),
                    track('', 'opacity', [key(0, 255), key(70, 255, 'quadIn'), key(90, 0)])]})
    write_scene('Scene_Main.csb',
                {'type': 'node', 'name': 'Scene_Main', 'size': [720, 1280], 'children': [
                    {'type': 'panel', 'name': 'Panel_bg', 'size': [720, 1280], 'fill': '#120c30',
                     'fillTop': '#3a2470'},
                    {'type': 'node', 'name': 'Node_UI_Mid', 'children': [
                        {'type': 'sprite', 'name': 'Image_board', 'image': board, 'position': [360, 752]},
                        {'type': 'sprite', 'name': 'Sprite_shuye', 'image': leaf_img, 'position': [664, 1110]},
                        {'type': 'file', 'name': 'ProjectNode_start', 'file': 'Node_Map_Start.csb',
                         'position': [360, 752], 'z': 10}]},
                    {'type': 'node', 'name': 'Node_UI_Down', 'children': [
                        {'type': 'sprite', 'name': 'Image_slots', 'image': slots, 'position': [360, 235]}]},
                    {'type': 'node', 'name': 'Node_UI_Top', 'children': [
                        {'type': 'sprite', 'name': 'Image_bar', 'image': bar, 'position': [360, 1200]},
                        {'type': 'button', 'name': 'Button_Pause', 'normal': pause, 'position': [648, 1200]},
                        {'type': 'panel', 'name': 'Panel_score', 'position': [288, 1200], 'size': [144, 60],
                         'fillAlpha': 0, 'children': [
                             {'type': 'sprite', 'name': 'Image_Top', 'image': crown_img, 'position': [-220, 24]},
                             {'type': 'sprite', 'name': 'Image_best', 'image': best, 'position': [-220, -14]},
                             {'type': 'numberLabel', 'name': 'AtlasLabel_High_Score', 'atlas': atlas_best,
                              'glyphSize': [26, 36], 'startChar': '.', 'text': '0', 'anchor': [0, 0.5],
                              'position': [-180, 6]},
                             {'type': 'numberLabel', 'name': 'AtlasLabel_Score', 'atlas': atlas_score,
                              'glyphSize': [46, 64], 'startChar': '.', 'text': '0', 'position': [72, 0]},
                             {'type': 'file', 'name': 'ProjectNode_Top', 'file': 'Node_Top_Ani.csb',
                              'position': [-150, -36]}]}]}]})


def teach_layer(name, board_holes, hand_from, hand_to, text):
    """A dark cover with holes over the board cells to use and the middle slot, a hand that
    shows the drag, and a line of advice."""
    white = save(rounded(64, 64, 14, (255, 255, 255, 255)), 'teach_hole.png')
    hand_img = save(hand(), 'teach_hand.png')
    holes = [{'type': 'imageView', 'name': 'Sprite_up_%d' % i, 'image': white, 'anchor': [0, 0],
              'position': [x, y], 'size': [w, h]} for i, (x, y, w, h) in enumerate(board_holes)]
    holes.append({'type': 'imageView', 'name': 'Sprite_down', 'image': white, 'position': [360, 235],
                  'size': [240, 240]})
    write_scene(name,
                {'type': 'node', 'name': name.split('.')[0], 'children': [
                    {'type': 'panel', 'name': 'Panel_bg', 'size': [720, 1280], 'fill': '#000000', 'fillAlpha': 165},
                    {'type': 'node', 'name': 'Node_sencil', 'children': holes},
                    {'type': 'text', 'name': 'Text_tip', 'text': text, 'position': [360, 1150],
                     'font': {'file': 'res/fonts/DejaVuSans.ttf', 'size': 36, 'color': '#ffe9a0', 'outlineSize': 2,
                              'outlineColor': '#2a1050'}},
                    {'type': 'sprite', 'name': 'Sprite_hand', 'image': hand_img, 'anchor': [0.35, 0.95],
                     'position': hand_from, 'z': 5}]},
                {'lastFrame': 100, 'tracks': [
                    track('Sprite_hand', 'position', [key(0, hand_from), key(15, hand_from, 'quadInOut'),
                                                      key(70, hand_to), key(100, hand_to)]),
                    track('Sprite_hand', 'opacity', [key(0, 0), key(10, 255), key(80, 255), key(100, 0)]),
                    track('Sprite_hand', 'scale', [key(0, [1.0, 1.0]), key(12, [0.9, 0.9]), key(75, [0.9, 0.9]),
                                                   key(82, [1.0, 1.0])])]})


def tutorial():
    # Board cells: x from 40 + 80c, y from 1072 − 80 (r + 1).
    teach_layer('Layer_Teach1.csb', [(196, 668, 248, 88)], [360, 215], [240, 512],
                'Drag the piece into the gap')
    teach_layer('Layer_Teach2.csb', [(356, 668, 88, 248)], [360, 215], [400, 672],
                'Fill the gap to clear the rows')


if __name__ == '__main__':
    jewels()
    explosions()
    popups()
    main_scene()
    tutorial()
