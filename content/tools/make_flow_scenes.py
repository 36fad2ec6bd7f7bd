#!/usr/bin/python3
"""Makes the loading screen's and the home screen's scene files.

Run from anywhere: /usr/bin/python3 content/tools/make_flow_scenes.py
Writes content/res/Scene_Logo_Loading.csb and content/res/Scene_Logo.csb (our JSON scene
format, engine/ui/FORMAT.md). The images they name are the art's (content/STYLE.md).

Both files share one layout on the 720 x 1280 canvas: the background panel (lifted out of the
root by the screen), the title in "Node_UI_Top" (moved up on tall screens), six gems in
"Node_UI_Mid", and the lower band: a loading bar that fills over the loading screen's 180
frames, or the home screen's bouncing play button "Button_1" (a direct child of the root,
where the screen looks for it).
"""
import json
import math
import os

RES = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', 'res'))

BG = 'res/bg/bg_home.png'
LOGO = 'res/ui_home/logo.png'
PLAY = 'res/ui_home/btn_play.png'
BAR_FRAME = 'res/ui_home/loading_frame.png'
BAR_FILL = 'res/ui_home/loading_fill.png'
FONT = 'res/fonts/DejaVuSans-Bold.ttf'
GEMS = [f'res/enginegame/jewel_{i}.png' for i in range(1, 7)]

HAND_OVER_FRAME = 180


def font(size, color='#ffffff', outline=3):
    return {'file': FONT, 'size': size, 'color': color, 'outlineSize': outline, 'outlineColor': '#1a0f3c'}


def background():
    # The panel and the picture stay put while the UI shifts, so both cover every visible
    # canvas: up to 960 wide (centred at 480 there) and 1600 tall.
    return {'type': 'panel', 'name': 'Panel_bg', 'size': [1000, 1700], 'fill': '#3b1b6e',
            'fillTop': '#0b0a2c', 'children': [
                {'type': 'sprite', 'name': 'Sprite_bg', 'image': BG, 'position': [480, 800], 'scale': 1.34}]}


def top_band():
    return {'type': 'node', 'name': 'Node_UI_Top', 'position': [360, 1030], 'children': [
        {'type': 'sprite', 'name': 'Sprite_logo', 'image': LOGO},
        {'type': 'text', 'name': 'Text_tagline', 'position': [0, -130], 'text': 'Match the lines. Chain the gems.',
         'font': font(26, '#d9ccff', 2)}]}


def gem_ring():
    """Six gems on an arc; their bobbing is keyed in the timeline."""
    gems = []
    for i, image in enumerate(GEMS):
        angle = math.radians(150 - i * 24)
        gems.append({'type': 'sprite', 'name': f'Sprite_gem{i + 1}', 'image': image,
                     'position': [round(250 * math.cos(angle)), round(90 * math.sin(angle)) - 20],
                     'rotation': -12 + i * 5, 'scale': 0.9})
    return {'type': 'node', 'name': 'Node_UI_Mid', 'position': [360, 700], 'children': gems}


def gem_bob_tracks(last_frame, half_period=30):
    """Neighbouring gems bob in opposite directions; the loop closes where it began."""
    assert last_frame % (2 * half_period) == 0
    tracks = []
    for i, gem in enumerate(gem_ring()['children']):
        x, y = gem['position']
        keys = [{'frame': f, 'value': [x, y + (14 if (f // half_period + i) % 2 == 0 else -14)], 'ease': 'quadInOut'}
                for f in range(0, last_frame + 1, half_period)]
        tracks.append({'target': f'Node_UI_Mid/Sprite_gem{i + 1}', 'property': 'position', 'keys': keys})
    return tracks


def logo_intro_tracks():
    return [
        {'target': 'Node_UI_Top/Sprite_logo', 'property': 'scale', 'keys': [
            {'frame': 0, 'value': [0.6, 0.6], 'ease': 'quadOut'}, {'frame': 18, 'value': [1.06, 1.06], 'ease': 'quadInOut'},
            {'frame': 28, 'value': [1, 1]}]},
        {'target': 'Node_UI_Top/Sprite_logo', 'property': 'opacity', 'keys': [
            {'frame': 0, 'value': 0, 'ease': 'quadOut'}, {'frame': 14, 'value': 255}]},
    ]


def scene(root, timeline):
    return {'format': 'shardline-scene', 'version': 1, 'root': root, 'timeline': timeline}


def loading_scene():
    bar = {'type': 'node', 'name': 'Node_UI_Down', 'position': [360, 250], 'children': [
        {'type': 'sprite', 'name': 'Sprite_bar_frame', 'image': BAR_FRAME},
        # The fill sits 6 px in from the frame's left and 6 px down from its top.
        {'type': 'sprite', 'name': 'Sprite_bar_fill', 'image': BAR_FILL, 'anchor': [0, 0.5],
         'position': [-264, 3], 'scale': [0, 1]},
        {'type': 'text', 'name': 'Text_loading', 'position': [0, 62], 'text': 'Loading\u2026', 'font': font(30)}]}
    root = {'type': 'node', 'name': 'Scene_Logo_Loading', 'size': [720, 1280],
            'children': [background(), top_band(), gem_ring(), bar]}
    tracks = logo_intro_tracks() + gem_bob_tracks(HAND_OVER_FRAME) + [
        {'target': 'Node_UI_Down/Sprite_bar_fill', 'property': 'scale', 'keys': [
            {'frame': 0, 'value': [0, 1]}, {'frame': HAND_OVER_FRAME - 6, 'value': [1, 1]}]}]
    return scene(root, {'lastFrame': HAND_OVER_FRAME, 'tracks': tracks})


def home_scene():
    last = 120
    play = {'type': 'button', 'name': 'Button_1', 'position': [360, 380], 'normal': PLAY, 'pressedScale': 0.92}
    hint = {'type': 'node', 'name': 'Node_UI_Down', 'position': [360, 210], 'children': [
        {'type': 'text', 'name': 'Text_hint', 'text': 'Tap to play', 'font': font(30, '#ffe9a8')}]}
    root = {'type': 'node', 'name': 'Scene_Logo', 'size': [720, 1280],
            'children': [background(), top_band(), gem_ring(), hint, play]}
    # A squash-and-stretch bounce every two seconds, the logo settling in once per loop.
    bounce = [(0, [1, 1]), (60, [1, 1]), (70, [1.12, 0.9]), (80, [0.94, 1.08]), (92, [1.04, 0.97]),
              (104, [1, 1]), (last, [1, 1])]
    tracks = gem_bob_tracks(last) + [
        {'target': 'Button_1', 'property': 'scale',
         'keys': [{'frame': f, 'value': v, 'ease': 'quadInOut'} for f, v in bounce]},
        {'target': 'Node_UI_Down/Text_hint', 'property': 'opacity', 'keys': [
            {'frame': 0, 'value': 255, 'ease': 'quadInOut'}, {'frame': 60, 'value': 110, 'ease': 'quadInOut'},
            {'frame': last, 'value': 255}]}]
    return scene(root, {'lastFrame': last, 'tracks': tracks})


def write(name, data):
    with open(os.path.join(RES, name), 'w', encoding='utf-8') as out:
        json.dump(data, out, indent=1)
        out.write('\n')


if __name__ == '__main__':
    write('Scene_Logo_Loading.csb', loading_scene())
    write('Scene_Logo.csb', home_scene())
