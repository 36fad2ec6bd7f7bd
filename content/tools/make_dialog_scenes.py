#!/usr/bin/python3
"""Makes the scene files of the pause, revive, result and rating dialogs.

Run from anywhere: /usr/bin/python3 content/tools/make_dialog_scenes.py
Writes content/res/Scene_Pause_Game.csb, Scene_ContinueLive.csb, Scene_Win.csb,
Node_Win_Top_New.csb, Layer_rate.csb, Node_Click.csb and ui_ad_loading/Scene_AD_Loading.csb. Images come from content/res (drawn by
content/tools/art); the look follows content/STYLE.md.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', 'res'))

INK = '#1a0f3c'
GOLD = '#ffd75a'
SECONDARY = '#d8d0ff'
BOLD = 'res/fonts/DejaVuSans-Bold.ttf'
FPS = 60


def font(size, color='#ffffff', outline=2):
    return {'file': BOLD, 'size': size, 'color': color, 'outlineSize': outline, 'outlineColor': INK}


def text(name, words, pos, size=30, color='#ffffff', outline=2, **extra):
    node = {'type': 'text', 'name': name, 'text': words, 'position': pos, 'font': font(size, color, outline)}
    node.update(extra)
    return node


def sprite(name, image, pos, **extra):
    node = {'type': 'sprite', 'name': name, 'image': image, 'position': pos}
    node.update(extra)
    return node


def button(name, image, pos, **extra):
    node = {'type': 'button', 'name': name, 'normal': image, 'position': pos}
    node.update(extra)
    return node


def group(name, pos, children, **extra):
    node = {'type': 'node', 'name': name, 'position': pos, 'children': children}
    node.update(extra)
    return node


def cover():
    """The dim backdrop; the screen base lifts it out of the root so it never shifts."""
    # Reaches past every visible canvas: 960 wide on wide screens, 1600 tall on tall ones.
    return {'type': 'panel', 'name': 'Panel_bg', 'position': [-40, -160], 'size': [1040, 1840],
            'fill': '#05040f', 'fillAlpha': 170}


def screen_root(name, children):
    return {'type': 'node', 'name': name, 'size': [720, 1280], 'children': children}


def key(frame, value, ease=None):
    k = {'frame': frame, 'value': value}
    if ease:
        k['ease'] = ease
    return k


def track(target, prop, keys):
    return {'target': target, 'property': prop, 'keys': keys}


def pulse(target, start, end, period, amount):
    """A scale that breathes between 1 and 1 + amount, `period` frames per breath."""
    keys = []
    frame = start
    while frame + period <= end:
        keys.append(key(frame, [1.0, 1.0], 'quadInOut'))
        keys.append(key(frame + period // 2, [1.0 + amount, 1.0 + amount], 'quadInOut'))
        frame += period
    keys.append(key(frame, [1.0, 1.0]))
    return track(target, 'scale', keys)


def write(name, root, timeline=None):
    doc = {'format': 'shardline-scene', 'version': 1, 'root': root}
    if timeline:
        doc['timeline'] = timeline
    with open(os.path.join(ROOT, name), 'w', encoding='utf-8') as out:
        json.dump(doc, out, indent=1, ensure_ascii=False)
        out.write('\n')


def round_button(name, image, pos, caption, z=0):
    """A round 122 x 129 button with its caption below it (moving with it)."""
    return button(name, image, pos, z=z, children=[
        text('Text_' + name, caption, [61, -16], size=24, color=SECONDARY)])


def pause_scene():
    # Card 600 x 660 centred at (360, 660): top edge 990, heading 62 below it; the game's
    # buttons in the upper row, the two accessibility switches below them.
    row_y = 760
    settings_y = 570
    root = screen_root('Scene_Pause_Game', [
        cover(),
        {'type': 'imageView', 'name': 'Image_card', 'image': 'res/ui_dialog/panel.png', 'position': [360, 660]},
        sprite('Sprite_title', 'res/ui_dialog/title_paused.png', [360, 928], scale=0.85),
        text('Text_hint', 'Tap outside to play on', [360, 400], size=24, color=SECONDARY),
        # Button_1 is drawn on top: the other three fan out from under it.
        round_button('Button_1', 'res/ui_dialog/btn_resume.png', [165, row_y], 'Resume', z=1),
        round_button('Button_2', 'res/enginegame/soudon.png', [295, row_y], 'Sound'),
        round_button('Button_3', 'res/ui_dialog/btn_restart.png', [425, row_y], 'Restart'),
        round_button('Button_4', 'res/ui_dialog/btn_home.png', [555, row_y], 'Home'),
        round_button('Button_5', 'res/enginegame/btn_symbols_off.png', [265, settings_y], 'Symbols'),
        round_button('Button_6', 'res/enginegame/btn_calm_off.png', [455, settings_y], 'Calm'),
    ])
    write('Scene_Pause_Game.csb', root)


COUNT_SECONDS = 5


def revive_scene():
    # Card 600 x 660 centred at (360, 660): top edge 990, bottom 330.
    last = COUNT_SECONDS * FPS
    digits = [group('Node_digits', [360, 636], [
        {'type': 'numberLabel', 'name': 'Num_%d' % n, 'atlas': 'res/numbers/num_countdown.png',
         'glyphSize': [96, 128], 'startChar': '0', 'text': str(n), 'visible': n == COUNT_SECONDS}
        for n in range(COUNT_SECONDS, 0, -1)])]
    root = screen_root('Scene_ContinueLive', [
        cover(),
        {'type': 'imageView', 'name': 'Image_card', 'image': 'res/ui_dialog/panel.png', 'position': [360, 660]},
        sprite('Sprite_title', 'res/ui_revive/title_continue.png', [360, 930], scale=0.9),
        sprite('Sprite_score', 'res/ui_dialog/label_score.png', [360, 856], scale=0.9),
        {'type': 'numberLabel', 'name': 'AtlasLabel_Score', 'atlas': 'res/numbers/num_big.png',
         'glyphSize': [44, 56], 'startChar': '.', 'text': '0', 'position': [360, 804]},
        sprite('Sprite_ring', 'res/ui_revive/ring.png', [360, 636], scale=0.8),
        *digits,
        text('Text_offer', 'Watch a video to clear the centre', [360, 500], size=24, color=SECONDARY),
        button('Button_1', 'res/ui_dialog/btn_video.png', [360, 418]),
        button('Button_0', 'res/ui_dialog/btn_nothanks.png', [360, 268]),
    ])
    tracks = []
    for n in range(COUNT_SECONDS, 0, -1):
        start = (COUNT_SECONDS - n) * FPS
        shown = [key(0, n == COUNT_SECONDS, 'hold')]
        if start > 0:
            shown.append(key(start, True, 'hold'))
        shown.append(key(start + FPS, False))
        tracks.append(track('Node_digits/Num_%d' % n, 'visible', shown))
        tracks.append(track('Node_digits/Num_%d' % n, 'scale', [
            key(start, [1.5, 1.5], 'quadOut'), key(start + 14, [1.0, 1.0])]))
    # The ring beats once a second; the video button breathes to draw the eye.
    ring = []
    for second in range(COUNT_SECONDS):
        ring += [key(second * FPS, [0.88, 0.88], 'quadOut'), key(second * FPS + 12, [0.8, 0.8], 'hold')]
    ring.append(key(last, [0.8, 0.8]))
    tracks.append(track('Sprite_ring', 'scale', ring))
    tracks.append(pulse('Button_1', 0, last, 40, 0.07))
    write('Scene_ContinueLive.csb', root, {'lastFrame': last, 'tracks': tracks})


def result_scene():
    # Card 600 x 660 centred here: top edge 1075, bottom 415. Everything below it stays above a
    # 100-point banner along the bottom, captions included.
    mid_y = 745
    root = screen_root('Scene_Win', [
        # Stays put while the UI shifts, so it covers up to 960 x 1600 (wide and tall screens).
        {'type': 'imageView', 'name': 'Panel_bg', 'image': 'res/bg/bg_game.png', 'position': [480, 800],
         'scale': 1.34},
        group('Node_UI_Top', [360, 1160], [
            sprite('Sprite_title', 'res/ui_dialog/title_game_over.png', [0, 0]),
        ]),
        group('Node_UI_Mid', [360, mid_y], [
            {'type': 'imageView', 'name': 'Image_card', 'image': 'res/ui_dialog/panel.png', 'position': [0, 0]},
            sprite('Sprite_score', 'res/ui_dialog/label_score.png', [0, 268]),
            {'type': 'numberLabel', 'name': 'AtlasLabel_Score', 'atlas': 'res/numbers/num_big.png',
             'glyphSize': [44, 56], 'startChar': '.', 'text': '0', 'position': [0, 150], 'scale': 1.6},
            sprite('Image_crown', 'res/enginegame/icon_crown.png', [-100, 40], scale=0.6),
            sprite('Sprite_best', 'res/ui_dialog/label_best.png', [14, 40], scale=0.9),
            {'type': 'numberLabel', 'name': 'AtlasLabel_High_Score', 'atlas': 'res/numbers/num_small.png',
             'glyphSize': [26, 34], 'startChar': '.', 'text': '0', 'position': [0, -20], 'scale': 1.3},
            {'type': 'file', 'name': 'ProjectNode_Top', 'file': 'Node_Win_Top_New.csb', 'position': [0, -150]},
        ]),
        group('Node_UI_Down', [360, 0], []),
        button('Button_1', 'res/ui_dialog/btn_next.png', [360, 345]),
        round_button('Button_2', 'res/ui_dialog/btn_leaderboard.png', [200, 212], 'Ranking'),
        round_button('Button_3', 'res/ui_dialog/btn_rate.png', [360, 212], 'Rate'),
        round_button('Button_4', 'res/ui_dialog/btn_share.png', [520, 212], 'Share'),
    ])
    entry_end = 40
    loop_end = entry_end + 120
    tracks = [
        # animation0: the card bounces in, the heading drops in, the buttons fade up.
        track('Node_UI_Mid', 'scale', [key(0, [0.5, 0.5], 'quadOut'), key(16, [1.06, 1.06], 'quadInOut'),
                                       key(24, [1.0, 1.0])]),
        track('Node_UI_Mid', 'opacity', [key(0, 0, 'quadOut'), key(12, 255)]),
        track('Node_UI_Top', 'scale', [key(0, [2.0, 2.0], 'quadOut'), key(8, [2.0, 2.0], 'quadOut'),
                                       key(22, [1.0, 1.0])]),
        track('Node_UI_Top', 'opacity', [key(0, 0, 'hold'), key(8, 0, 'quadOut'), key(22, 255)]),
    ]
    for i, name in enumerate(['Button_1', 'Button_2', 'Button_3', 'Button_4']):
        start = 18 + 4 * i
        tracks.append(track(name, 'opacity', [key(0, 0, 'hold'), key(start, 0, 'quadOut'), key(start + 10, 255)]))
    # animation1: the next-game button breathes.
    tracks.append(pulse('Button_1', entry_end + 1, loop_end, 60, 0.05))
    write('Scene_Win.csb', root, {
        'lastFrame': loop_end,
        'animations': [{'name': 'animation0', 'start': 0, 'end': entry_end},
                       {'name': 'animation1', 'start': entry_end + 1, 'end': loop_end}],
        'tracks': tracks,
    })


def new_best_node():
    sparkles = [(-150, 30), (150, 34), (-110, -40), (120, -36)]
    root = group('Node_Win_Top_New', [0, 0], [
        sprite('Sprite_glow', 'res/particles/glow.png', [0, 0], scale=[5.0, 1.8], color=GOLD, opacity=0),
        sprite('Sprite_ribbon', 'res/enginegame/badge_new_best.png', [0, 0]),
        *[sprite('Sprite_spark_%d' % i, 'res/particles/sparkle.png', list(p), scale=0.6, opacity=0)
          for i, p in enumerate(sparkles)],
    ])
    grow_end = 30
    loop_end = grow_end + 80
    hidden = loop_end + 1
    last = hidden + 10
    tracks = [
        # animation0 (0 … 30): the ribbon slams in from large, the glow flares.
        track('Sprite_ribbon', 'scale', [key(0, [2.6, 2.6], 'quadIn'), key(12, [0.92, 0.92], 'quadOut'),
                                         key(20, [1.0, 1.0], 'hold'),
                                         # animation1 (31 … 110): a slow breath.
                                         key(grow_end + 1, [1.0, 1.0], 'quadInOut'),
                                         key(grow_end + 41, [1.06, 1.06], 'quadInOut'),
                                         key(loop_end, [1.0, 1.0])]),
        track('Sprite_ribbon', 'opacity', [key(0, 0, 'quadOut'), key(8, 255)]),
        # animation2: no new best, nothing to show.
        track('Sprite_ribbon', 'visible', [key(0, True, 'hold'), key(hidden, False)]),
        track('Sprite_glow', 'opacity', [key(0, 0, 'hold'), key(12, 0, 'quadOut'), key(18, 230, 'quadIn'),
                                         key(grow_end, 110, 'quadInOut'), key(grow_end + 41, 170, 'quadInOut'),
                                         key(loop_end, 110, 'hold'), key(hidden, 0)]),
    ]
    for i in range(len(sparkles)):
        start = grow_end + 1 + i * 20
        tracks.append(track('Sprite_spark_%d' % i, 'opacity', [
            key(0, 0, 'hold'), key(start, 0, 'quadOut'), key(start + 10, 255, 'quadIn'), key(start + 24, 0)]))
    write('Node_Win_Top_New.csb', root, {
        'lastFrame': last,
        'animations': [{'name': 'animation0', 'start': 0, 'end': grow_end},
                       {'name': 'animation1', 'start': grow_end + 1, 'end': loop_end},
                       {'name': 'animation2', 'start': hidden, 'end': last}],
        'tracks': tracks,
    })


def rate_scene():
    # Card 600 x 440 centred at (360, 660): top edge 880, bottom 440.
    stars = [button('Button_%d' % i, 'res/ui_rate/star_off.png', [360 + (i - 3) * 104, 700], scale=0.86, children=[
        sprite('Sprite_on', 'res/ui_rate/star_on.png', [52, 52], visible=False)]) for i in range(1, 6)]
    root = screen_root('Layer_rate', [
        cover(),
        {'type': 'imageView', 'name': 'Image_card', 'image': 'res/ui_dialog/panel_small.png', 'position': [360, 660]},
        sprite('Sprite_title', 'res/ui_rate/title_rate_us.png', [360, 820], scale=0.85),
        button('Button_0', 'res/ui_dialog/btn_close.png', [628, 852]),
        text('Sprite_Tishi', 'Enjoying the game? Give it five stars!', [360, 610], size=26, color=SECONDARY),
        sprite('Sprite_Thank', 'res/ui_rate/thank_you.png', [360, 700], scale=0.8, visible=False),
        *stars,
        button('Button_6', 'res/ui_dialog/btn_pill_orange.png', [360, 516], title='RATE NOW',
               titleFont=font(40, outline=4)),
        {'type': 'file', 'name': 'ProjectNode_click', 'file': 'Node_Click.csb', 'position': [470, 490]},
    ])
    write('Layer_rate.csb', root)


def click_node():
    root = group('Node_Click', [0, 0], [
        sprite('Sprite_ring', 'res/particles/glow.png', [0, 0], color=GOLD),
    ])
    write('Node_Click.csb', root, {
        'lastFrame': 40,
        'tracks': [
            track('Sprite_ring', 'scale', [key(0, [0.6, 0.6], 'quadOut'), key(40, [1.6, 1.6])]),
            track('Sprite_ring', 'opacity', [key(0, 255, 'quadIn'), key(40, 0)]),
        ],
    })


def ad_loading_scene():
    """The overlay before a full-screen ad: a card from the dialog kit with a turning spinner
    and a row of jewel dots that pulse one after the other."""
    dots = ['#e8344e', '#ffb02e', '#ffe14a', '#3bd16f', '#3f8cff']
    last = 54
    root = {'type': 'node', 'name': 'Node_AD_Loading', 'size': [720, 1280], 'children': [
        cover(),
        {'type': 'imageView', 'name': 'Panel_card', 'image': 'res/ui_dialog/panel_small.png',
         'position': [360, 640], 'size': [420, 300], 'children': [
             sprite('Sprite_spinner', 'res/ui_ad_loading/spinner.png', [210, 190], scale=0.9),
             text('Text_loading', 'Loading\u2026', [210, 100], size=34, color=GOLD, outline=3)]},
        group('Node_dots', [360, 560], [
            {'type': 'panel', 'name': 'Dot_%d' % (i + 1), 'position': [-72 + 36 * i, 0], 'anchor': [0.5, 0.5],
             'size': [24, 24], 'fill': colour, 'scale': 0.6} for i, colour in enumerate(dots)]),
    ]}
    tracks = [
        track('Panel_card', 'scale', [key(0, [0.85, 0.85], 'quadOut'), key(8, [1.0, 1.0])]),
        track('Panel_card', 'opacity', [key(0, 0, 'quadOut'), key(8, 255)]),
        track('Panel_card/Sprite_spinner', 'rotation', [key(0, 0), key(last, 360)]),
    ]
    for i in range(len(dots)):
        start = 6 + 8 * i
        tracks.append(track('Node_dots/Dot_%d' % (i + 1), 'scale', [
            key(0, [0.6, 0.6], 'hold'), key(start, [0.6, 0.6], 'quadOut'), key(start + 6, [1.0, 1.0], 'quadIn'),
            key(start + 12, [0.6, 0.6])]))
    write('ui_ad_loading/Scene_AD_Loading.csb', root, {'lastFrame': last, 'tracks': tracks})


if __name__ == '__main__':
    pause_scene()
    revive_scene()
    result_scene()
    new_best_node()
    rate_scene()
    click_node()
    ad_loading_scene()
