#!/usr/bin/python3
"""Makes the game scene's scene files and particle files, on top of the art kit
(content/tools/art, see content/STYLE.md), plus the few pictures only this scene uses
(the holes of the tutorial's stencil) under res/game_fx/.

Run from anywhere: /usr/bin/python3 content/tools/make_game_scene.py
"""
import json
import os

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', 'res'))
FX = os.path.join(ROOT, 'game_fx')
PARTICLES = os.path.join(ROOT, 'particles')
BOLD = 'res/fonts/DejaVuSans-Bold.ttf'

# Jewel colour ids 1 … 6 (content/STYLE.md palette).
JEWELS = ['#e8213f', '#ff7a12', '#ffc41c', '#18c25a', '#2470ff', '#9b3ff0']
INK = '#1a0f3c'
GOLD = '#ffd24a'


def rgb(hex_colour):
    return [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]


def lighter(hex_colour, t):
    return [int(c + (255 - c) * t) for c in rgb(hex_colour)]


def save_fx(image, name):
    os.makedirs(FX, exist_ok=True)
    image.save(os.path.join(FX, name))
    return 'res/game_fx/' + name


def hole_image():
    img = Image.new('RGBA', (64, 64), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle([0, 0, 63, 63], 14, fill=(255, 255, 255, 255))
    return img


def write_scene(name, root, timeline=None):
    doc = {'format': 'shardline-scene', 'version': 1, 'root': root}
    if timeline:
        doc['timeline'] = timeline
    with open(os.path.join(ROOT, name), 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')


def write_particles(name, emitter):
    os.makedirs(PARTICLES, exist_ok=True)
    doc = {'format': 'shardline-particles', 'version': 1}
    doc.update(emitter)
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


def pop(start, peak, settle, end, size=1.0):
    """Scale keys: from nothing up past full size, back to it, held until `end`."""
    return [key(start, [0.0, 0.0], 'quadOut'), key(peak, [1.25 * size, 1.25 * size], 'quadInOut'),
            key(settle, [0.95 * size, 0.95 * size], 'quadInOut'), key(settle + 5, [size, size]),
            key(end, [size, size])]


def jewels():
    looks = ['res/enginegame/jewel_%d.png' % k for k in range(7)]
    keys = [key(5 * k, image, 'hold') for k, image in enumerate(looks)] + [key(50, 'res/enginegame/jewel_hint.png')]
    write_scene('Node_Pic_BaoShi.csb',
                {'type': 'node', 'name': 'Node_Pic_BaoShi',
                 'children': [{'type': 'sprite', 'name': 'Sprite_jewel', 'image': looks[0]}]},
                {'lastFrame': 50, 'tracks': [track('Sprite_jewel', 'image', keys)]})


def explosions():
    ring = 'res/particles/shockwave.png'
    for k, colour in enumerate(JEWELS, start=1):
        shards = write_particles('exp_shards_%d.json' % k, {
            'texture': 'res/particles/shard.png', 'duration': 0.05, 'burst': 16, 'emissionRate': 10,
            'maxParticles': 24, 'life': [0.75, 0.2], 'speed': [300, 110], 'angle': [90, 180], 'gravity': [0, -1000],
            'positionVariance': [16, 16], 'startSize': [22, 6], 'endSize': 8, 'spin': [0, 420],
            'startColor': colour + 'ff', 'endColor': colour + '00'})
        sparks = write_particles('exp_sparks_%d.json' % k, {
            'texture': 'res/particles/sparkle.png', 'duration': 0.05, 'burst': 10, 'emissionRate': 10,
            'maxParticles': 14, 'life': [0.65, 0.15], 'speed': [170, 70], 'angle': [90, 180],
            'positionVariance': [10, 10], 'startSize': [34, 10], 'endSize': 4, 'spin': [0, 200],
            'startColor': '#ffffffff', 'endColor': colour + '00', 'additive': True})
        write_scene('Node_B_Exp_Base_Color_ID_%d.csb' % k,
                    {'type': 'node', 'name': 'Node_B_Exp', 'children': [
                        {'type': 'sprite', 'name': 'Sprite_flash', 'image': 'res/particles/glow.png', 'scale': 1.0,
                         'color': lighter(colour, 0.45)},
                        {'type': 'sprite', 'name': 'Sprite_core', 'image': 'res/particles/glow.png', 'scale': 0.8},
                        {'type': 'sprite', 'name': 'Sprite_ring', 'image': ring, 'scale': 0.3,
                         'color': lighter(colour, 0.3)},
                        {'type': 'particle', 'name': 'Particle_shards', 'file': shards},
                        {'type': 'particle', 'name': 'Particle_sparks', 'file': sparks}]},
                    # Long enough for the last shard to fade before the effect removes itself.
                    {'lastFrame': 60, 'tracks': [
                        track('Sprite_flash', 'scale', [key(0, [1.0, 1.0], 'quadOut'), key(14, [2.6, 2.6])]),
                        track('Sprite_flash', 'opacity', [key(0, 255), key(6, 255, 'quadIn'), key(20, 0)]),
                        track('Sprite_core', 'scale', [key(0, [0.8, 0.8], 'quadOut'), key(10, [1.4, 1.4])]),
                        track('Sprite_core', 'opacity', [key(0, 255), key(12, 0)]),
                        track('Sprite_ring', 'scale', [key(0, [0.3, 0.3], 'quadOut'), key(22, [1.6, 1.6])]),
                        track('Sprite_ring', 'opacity', [key(0, 230), key(22, 0)])]})
    write_scene('Node_Touch_Ads_Fail.csb',
                {'type': 'node', 'name': 'Node_Touch_Ads_Fail', 'children': [
                    {'type': 'sprite', 'name': 'Sprite_notice', 'image': 'res/ui_ad/notice_no_video.png'}]},
                {'lastFrame': 80, 'tracks': [
                    track('Sprite_notice', 'position', [key(0, [0, 40], 'quadOut'), key(14, [0, 90]),
                                                        key(80, [0, 110])]),
                    track('Sprite_notice', 'scale', pop(0, 8, 12, 80)),
                    track('Sprite_notice', 'opacity', [key(0, 255), key(60, 255, 'quadIn'), key(80, 0)])]})


def popups():
    write_scene('Node_Add_Score_Act.csb',
                {'type': 'node', 'name': 'Node_Add_Score_Act', 'children': [
                    {'type': 'node', 'name': 'Node_text', 'children': [
                        {'type': 'numberLabel', 'name': 'AtlasLabel_add_score', 'atlas': 'res/numbers/num_popup.png',
                         'glyphSize': [34, 46], 'startChar': '.', 'text': '.10'}]}]},
                {'lastFrame': 48, 'tracks': [
                    track('Node_text', 'position', [key(0, [0, 0], 'quadOut'), key(48, [0, 96])]),
                    track('Node_text', 'scale', [key(0, [0.4, 0.4], 'quadOut'), key(8, [1.2, 1.2]),
                                                 key(13, [1.0, 1.0])]),
                    track('Node_text', 'opacity', [key(0, 255), key(32, 255, 'quadIn'), key(48, 0)])]})
    sparkle = write_particles('praise_sparkle.json', {
        'texture': 'res/particles/sparkle.png', 'duration': 0.25, 'burst': 16, 'emissionRate': 40,
        'maxParticles': 40, 'life': [0.8, 0.2], 'speed': [240, 80], 'angle': [90, 180], 'gravity': [0, -260],
        'positionVariance': [180, 30], 'startSize': [40, 12], 'endSize': 6, 'spin': [0, 240],
        'startColor': GOLD + 'ff', 'endColor': '#ffffff00', 'additive': True})
    for file_word, image in [('Good', 'praise_good'), ('Cool', 'praise_cool'), ('Excellend', 'praise_excellent')]:
        write_scene('Node_Add_%s.csb' % file_word,
                    {'type': 'node', 'name': 'Node_Add_%s' % file_word, 'scale': 0, 'children': [
                        {'type': 'particle', 'name': 'Particle_sparkle', 'file': sparkle},
                        {'type': 'sprite', 'name': 'Sprite_word', 'image': 'res/enginegame/%s.png' % image}]},
                    {'lastFrame': 80, 'tracks': [
                        track('', 'scale', pop(0, 10, 16, 62) + [key(80, [1.15, 1.15])]),
                        track('', 'opacity', [key(0, 255), key(62, 255, 'quadIn'), key(80, 0)]),
                        track('Sprite_word', 'position', [key(0, [0, 0]), key(62, [0, 0], 'quadIn'),
                                                          key(80, [0, 40])])]})


def clear_notices():
    """The streak counter above the board and the celebration of a board left empty."""
    write_scene('Node_Streak.csb',
                {'type': 'node', 'name': 'Node_Streak', 'children': [
                    {'type': 'text', 'name': 'Text_streak', 'text': 'STREAK \u00d72',
                     'font': {'file': BOLD, 'size': 40, 'color': GOLD, 'outlineSize': 4, 'outlineColor': INK}}]},
                {'lastFrame': 18, 'tracks': [track('Text_streak', 'scale', pop(0, 7, 12, 18))]})
    burst = write_particles('board_clear_burst.json', {
        'texture': 'res/particles/sparkle.png', 'duration': 0.4, 'burst': 28, 'emissionRate': 36,
        'maxParticles': 50, 'life': [1.1, 0.3], 'speed': [420, 160], 'angle': [90, 180], 'gravity': [0, -420],
        'positionVariance': [260, 40], 'startSize': [40, 12], 'endSize': 6, 'spin': [0, 300],
        'startColor': GOLD + 'ff', 'endColor': '#ffffff00', 'additive': True, 'tumble': True})
    confetti = write_particles('board_clear_confetti.json', {
        'texture': 'res/particles/shard.png', 'duration': 0.3, 'burst': 22, 'emissionRate': 30,
        'maxParticles': 40, 'life': [1.3, 0.3], 'speed': [360, 140], 'angle': [90, 70], 'gravity': [0, -700],
        'positionVariance': [240, 20], 'startSize': [26, 8], 'endSize': 12, 'spin': [0, 540],
        'startColor': JEWELS[4] + 'ff', 'endColor': JEWELS[0] + '00', 'tumble': True})
    write_scene('Node_Board_Clear.csb',
                {'type': 'node', 'name': 'Node_Board_Clear', 'children': [
                    {'type': 'particle', 'name': 'Particle_burst', 'file': burst},
                    {'type': 'particle', 'name': 'Particle_confetti', 'file': confetti},
                    {'type': 'text', 'name': 'Text_board', 'text': 'BOARD', 'position': [0, 44],
                     'font': {'file': BOLD, 'size': 78, 'color': '#ffffff', 'outlineSize': 6, 'outlineColor': INK}},
                    {'type': 'text', 'name': 'Text_clear', 'text': 'CLEAR!', 'position': [0, -44],
                     'font': {'file': BOLD, 'size': 78, 'color': GOLD, 'outlineSize': 6, 'outlineColor': INK}}]},
                {'lastFrame': 30, 'tracks': [
                    track('Text_board', 'scale', pop(0, 9, 15, 30)),
                    track('Text_clear', 'scale', [key(0, [0.0, 0.0])] + pop(5, 14, 20, 30))]})


def main_scene():
    write_scene('Node_Top_Ani.csb',
                {'type': 'node', 'name': 'Node_Top_Ani', 'children': [
                    {'type': 'sprite', 'name': 'Sprite_badge', 'image': 'res/enginegame/badge_new_best.png'}]},
                {'lastFrame': 60, 'tracks': [
                    track('Sprite_badge', 'scale', pop(0, 10, 16, 30) + [key(45, [1.06, 1.06], 'quadInOut'),
                                                                        key(60, [1.0, 1.0])])]})
    write_scene('Node_Map_Start.csb',
                {'type': 'node', 'name': 'Node_Map_Start', 'children': [
                    {'type': 'sprite', 'name': 'Sprite_ready', 'image': 'res/enginegame/banner_ready.png', 'scale': 0},
                    {'type': 'sprite', 'name': 'Sprite_go', 'image': 'res/enginegame/banner_go.png', 'scale': 0}]},
                {'lastFrame': 100, 'tracks': [
                    track('Sprite_ready', 'scale', pop(0, 10, 16, 44) + [key(52, [0.0, 0.0])]),
                    track('Sprite_go', 'scale', [key(0, [0.0, 0.0]), key(50, [0.0, 0.0], 'quadOut'),
                                                 key(60, [1.3, 1.3], 'quadInOut'), key(66, [0.95, 0.95]),
                                                 key(71, [1.0, 1.0]), key(86, [1.0, 1.0], 'quadIn'),
                                                 key(100, [1.4, 1.4])]),
                    track('Sprite_go', 'opacity', [key(0, 255), key(86, 255, 'quadIn'), key(100, 0)])]})
    # Panel_score stands at (288, 1200) in its parent (the game moves it there and back); its
    # anchor puts the plate's centre at (360, 1150).
    write_scene('Scene_Main.csb',
                {'type': 'node', 'name': 'Scene_Main', 'size': [720, 1280], 'children': [
                    # Stays put while the UI shifts, so it covers every visible canvas: up to
                    # 960 wide (wide screens) and 1600 tall (tall screens).
                    {'type': 'sprite', 'name': 'Panel_bg', 'image': 'res/bg/bg_game.png', 'position': [480, 800],
                     'scale': 1.34},
                    {'type': 'node', 'name': 'Node_UI_Mid', 'children': [
                        {'type': 'sprite', 'name': 'Image_board', 'image': 'res/enginegame/board.png',
                         'position': [360, 752]},
                        {'type': 'sprite', 'name': 'Sprite_shuye', 'image': 'res/enginegame/shuye.png',
                         'position': [664, 1104]},
                        {'type': 'file', 'name': 'ProjectNode_start', 'file': 'Node_Map_Start.csb',
                         'position': [360, 752], 'z': 10}]},
                    {'type': 'node', 'name': 'Node_UI_Down', 'children': [
                        {'type': 'sprite', 'name': 'Image_offer', 'image': 'res/enginegame/offer_tray.png',
                         'position': [360, 235]}]},
                    {'type': 'node', 'name': 'Node_UI_Top', 'children': [
                        {'type': 'sprite', 'name': 'Image_bar', 'image': 'res/enginegame/top_bar.png',
                         'position': [360, 1196]},
                        {'type': 'button', 'name': 'Button_Pause', 'normal': 'res/enginegame/btn_pause.png',
                         'position': [650, 1215]},
                        {'type': 'panel', 'name': 'Panel_score', 'position': [288, 1200], 'size': [300, 96],
                         'anchor': [0.26, 1.0], 'fillAlpha': 0, 'children': [
                             {'type': 'sprite', 'name': 'Image_plate', 'image': 'res/enginegame/score_panel.png',
                              'position': [150, 48]},
                             {'type': 'numberLabel', 'name': 'AtlasLabel_Score', 'atlas': 'res/numbers/num_big.png',
                              'glyphSize': [44, 56], 'startChar': '.', 'text': '0', 'position': [150, 50]},
                             {'type': 'sprite', 'name': 'Image_Top', 'image': 'res/enginegame/icon_crown.png',
                              'position': [-136, 114]},
                             {'type': 'numberLabel', 'name': 'AtlasLabel_High_Score',
                              'atlas': 'res/numbers/num_small.png', 'glyphSize': [26, 34], 'startChar': '.',
                              'text': '0', 'anchor': [0, 0.5], 'position': [-92, 112]},
                             {'type': 'file', 'name': 'ProjectNode_Top', 'file': 'Node_Top_Ani.csb',
                              'position': [-74, 58], 'scale': 0.5}]}]}]})


# The advice stands above the board, out of the hand's way from the slot up to the board.
TIP_Y = 1100


def tip(text):
    return {'type': 'text', 'name': 'Text_tip', 'text': text, 'position': [360, TIP_Y],
            'font': {'file': BOLD, 'size': 34, 'color': '#ffd75a', 'outlineSize': 4, 'outlineColor': INK}}


def teach_layer(name, board_holes, hand_from, hand_to, arrow, text):
    """A dim cover with holes over the board cells to use and the middle slot, a hand that
    shows the drag, and a line of advice."""
    hole = save_fx(hole_image(), 'teach_hole.png')
    holes = [{'type': 'imageView', 'name': 'Sprite_up_%d' % i, 'image': hole, 'anchor': [0, 0],
              'position': [x, y], 'size': [w, h]} for i, (x, y, w, h) in enumerate(board_holes)]
    holes.append({'type': 'imageView', 'name': 'Sprite_down', 'image': hole, 'position': [360, 235],
                  'size': [250, 230]})
    write_scene(name,
                {'type': 'node', 'name': name.split('.')[0], 'children': [
                    # The overlay moves by half the safe-area offsets; the cover still reaches past
                    # every visible canvas (960 wide, 1600 tall).
                    {'type': 'imageView', 'name': 'Panel_bg', 'image': 'res/ui_teach/cover.png', 'anchor': [0, 0],
                     'position': [-200, -200], 'size': [1360, 2000]},
                    {'type': 'node', 'name': 'Node_sencil', 'children': holes},
                    {'type': 'sprite', 'name': 'Sprite_arrow', 'image': 'res/ui_teach/arrow.png',
                     'position': [arrow[0], arrow[1]]},
                    tip(text),
                    {'type': 'sprite', 'name': 'Sprite_hand', 'image': 'res/ui_teach/hand.png', 'anchor': [0.425, 0.953],
                     'position': hand_from, 'z': 5}]},
                {'lastFrame': 110, 'tracks': [
                    track('Sprite_hand', 'position', [key(0, hand_from), key(18, hand_from, 'quadInOut'),
                                                      key(75, hand_to), key(110, hand_to)]),
                    track('Sprite_hand', 'opacity', [key(0, 0), key(10, 255), key(88, 255), key(110, 0)]),
                    track('Sprite_hand', 'scale', [key(0, [1.0, 1.0]), key(14, [0.88, 0.88]), key(80, [0.88, 0.88]),
                                                   key(88, [1.0, 1.0])]),
                    track('Sprite_arrow', 'position', [key(0, [arrow[0], arrow[1]], 'quadInOut'),
                                                       key(27, [arrow[0], arrow[1] + 18], 'quadInOut'),
                                                       key(55, [arrow[0], arrow[1]], 'quadInOut'),
                                                       key(82, [arrow[0], arrow[1] + 18], 'quadInOut'),
                                                       key(110, [arrow[0], arrow[1]])])]})


def tutorial():
    # Board cells span x 40 + 80c … 120 + 80c and y 992 − 80r … 1072 − 80r. The hand ends where the
    # finger must be: the lifted piece (200 above its slot) moves with the finger.
    teach_layer('Layer_Teach1.csb', [(196, 668, 248, 88)], [360, 215], [240, 512], [320, 820],
                'Drag the piece into the gap')
    teach_layer('Layer_Teach2.csb', [(356, 668, 88, 248)], [360, 215], [400, 672], [400, 980],
                'Fill the gap to clear rows')
    # The last board is played freely: no cover, no hand, only the goal; it fades in and stays
    # until the first drop.
    write_scene('Layer_Teach3.csb',
                {'type': 'node', 'name': 'Layer_Teach3', 'children': [tip('Fill rows or columns to score')]},
                {'lastFrame': 20, 'tracks': [track('Text_tip', 'opacity', [key(0, 0, 'quadOut'), key(20, 255)])]})


if __name__ == '__main__':
    jewels()
    explosions()
    popups()
    clear_notices()
    main_scene()
    tutorial()
