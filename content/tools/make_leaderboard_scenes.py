#!/usr/bin/python3
"""Makes the leaderboard dialog, its row, the nickname dialog, the two notices and the flags.

Run from anywhere: /usr/bin/python3 content/tools/make_leaderboard_scenes.py
Scene files go to content/res/ (the game names the row and the notices "res/...", which the content
root resolves there directly); the neutral flag for unknown countries to content/res/flag/.
"""
import json
import os

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', 'res'))
BOLD = 'res/fonts/DejaVuSans-Bold.ttf'
INK = '#1a0f3c'
GOLD = '#ffd75a'
FIELD_INK = '#2a1f5c'
# Names of up to 18 bytes: every default name (Player + six digits, 12 bytes) and six
# three-byte characters fit, and the server's 29-byte limit is never reached.
NAME_BUDGET = 18


def font(size, color='#ffffff', outline=2):
    return {'file': BOLD, 'size': size, 'color': color, 'outlineSize': outline, 'outlineColor': INK}


def write_scene(name, root, timeline=None):
    scene = {'format': 'shardline-scene', 'version': 1, 'root': root}
    if timeline:
        scene['timeline'] = timeline
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as out:
        json.dump(scene, out, indent=1, ensure_ascii=False)
        out.write('\n')


def cover():
    # Reaches past every visible canvas: 960 wide on wide screens, 1600 tall on tall ones.
    return {'type': 'panel', 'name': 'Panel_bg', 'position': [-40, -160], 'size': [1040, 1840],
            'fill': '#05040f', 'fillAlpha': 170}


def row_children(own):
    """The widgets of a ranking row around the row's centre (x 360 on the canvas): plaque at
    x 104 with the rank digits on it, flag at 186, name from 222, score right-aligned at 610 (at
    565 and a little smaller in the own row, whose edit button takes the right end), and in the
    list rows the verified mark at 642."""
    children = [
        {'type': 'sprite', 'name': 'Image_row_bg',
         'image': 'res/ui_top/row_self.png' if own else 'res/ui_top/row_bg.png'},
        {'type': 'sprite', 'name': 'Sprite_top_pic', 'image': 'res/ui_top/top_1.png', 'position': [-256, 0]},
        {'type': 'numberLabel', 'name': 'AtlasLabel_top', 'atlas': 'res/numbers/num_rank.png',
         'glyphSize': [22, 30], 'startChar': '.', 'text': '1', 'position': [-256, 0], 'z': 1},
        {'type': 'sprite', 'name': 'Sprite_flag_pic', 'image': 'flag/unknown@2x.png', 'position': [-174, 0]},
        {'type': 'text', 'name': 'Text_Name', 'text': ' ', 'anchor': [0, 0.5], 'position': [-138, 0],
         'size': [225 if own else 250, 40], 'align': 'left', 'shrinkToFit': True,
         'font': font(26, INK, 0) if own else font(28)},
        {'type': 'numberLabel', 'name': 'AtlasLabel_score', 'atlas': 'res/numbers/num_small.png',
         'glyphSize': [26, 34], 'startChar': '.', 'text': '.', 'anchor': [1, 0.5],
         'position': [205 if own else 250, 0], 'scale': 0.85 if own else 1},
    ]
    if own:
        children.append({'type': 'button', 'name': 'Button_0', 'normal': 'res/ui_top/btn_edit.png',
                         'position': [262, 2], 'scale': 0.8})
    else:
        # Shown on rows whose score the server proved by replaying the game, right of the score.
        children.append({'type': 'sprite', 'name': 'Sprite_verified', 'image': 'res/ui_top/verified.png',
                         'position': [282, 0], 'visible': False})
    return children


def top_line():
    write_scene('Node_Top_Item.csb', {'type': 'node', 'name': 'Node_Top_Item', 'children': row_children(False)})
    rows = 31
    inner_height = 2650
    root = {'type': 'node', 'name': 'Scene_Top_Line', 'size': [720, 1280], 'children': [
        cover(),
        {'type': 'node', 'name': 'Node_ui_bg', 'children': [
            # Nine-slice, so that a tall screen can grow the card below its heading.
            {'type': 'imageView', 'name': 'Image_panel', 'image': 'res/ui_top/panel.png', 'position': [360, 640],
             'slice': [40, 160, 40, 60], 'size': [660, 1040]},
            {'type': 'button', 'name': 'Button_1', 'normal': 'res/ui_dialog/btn_close.png', 'position': [652, 1136]},
        ]},
        {'type': 'node', 'name': 'Node_ui_Top', 'children': [
            {'type': 'sprite', 'name': 'Sprite_title', 'image': 'res/ui_top/title_leaderboard.png',
             'position': [360, 1096]},
        ]},
        {'type': 'node', 'name': 'ProjectNode_Me', 'position': [360, 176], 'children': row_children(True)},
        {'type': 'scrollView', 'name': 'ScrollView_top', 'position': [30, 225], 'size': [660, 810],
         'innerSize': [660, inner_height]},
    ]}
    assert inner_height >= 2600 - 85 * (rows - 1) + 50
    timeline = {'lastFrame': 120, 'tracks': [
        {'target': 'Node_ui_Top/Sprite_title', 'property': 'scale', 'keys': [
            {'frame': 0, 'value': [1, 1], 'ease': 'quadInOut'},
            {'frame': 60, 'value': [1.04, 1.04], 'ease': 'quadInOut'},
            {'frame': 120, 'value': [1, 1]}]},
    ]}
    write_scene('Scene_Top_Line.csb', root, timeline)


def notice(name, image):
    timeline = {'lastFrame': 30, 'tracks': [
        {'target': 'Sprite_notice', 'property': 'opacity', 'keys': [
            {'frame': 0, 'value': 0, 'ease': 'quadOut'}, {'frame': 12, 'value': 255}]},
        {'target': 'Sprite_notice', 'property': 'position', 'keys': [
            {'frame': 0, 'value': [0, -30], 'ease': 'quadOut'}, {'frame': 18, 'value': [0, 0]}]},
    ]}
    write_scene(name, {'type': 'node', 'name': name[:-4], 'children': [
        {'type': 'sprite', 'name': 'Sprite_notice', 'image': image}]}, timeline)


def update_name():
    root = {'type': 'node', 'name': 'Scene_UpdateName', 'size': [720, 1280], 'children': [
        cover(),
        {'type': 'imageView', 'name': 'Image_panel', 'image': 'res/ui_dialog/panel_small.png', 'position': [360, 640]},
        {'type': 'text', 'name': 'Text_title', 'text': 'Your name', 'position': [360, 798], 'font': font(40, GOLD, 4)},
        {'type': 'imageView', 'name': 'Image_field', 'image': 'res/ui_name/field_bg.png', 'position': [360, 668]},
        {'type': 'textField', 'name': 'TextField_name', 'position': [360, 668], 'size': [440, 60],
         'placeholder': 'Tap to type', 'placeholderColor': '#8a84a8', 'font': font(30, FIELD_INK, 0),
         'maxLength': NAME_BUDGET, 'maxLengthEnabled': True, 'shrinkToFit': True},
        {'type': 'button', 'name': 'Button_0', 'normal': 'res/ui_dialog/btn_cancel.png', 'position': [225, 520]},
        {'type': 'button', 'name': 'Button_1', 'normal': 'res/ui_dialog/btn_ok.png', 'position': [495, 520]},
    ]}
    write_scene('Scene_UpdateName_Theme_0.csb', root)


def unknown_flag():
    """The row file's own flag, kept where a country has no flag image (the art kit has the rest)."""
    image = Image.new('RGBA', (48, 32), '#79819a')
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, 47, 31], outline=INK)
    d.line([16, 10, 32, 22], fill='#c4c8dc', width=3)
    d.line([16, 22, 32, 10], fill='#c4c8dc', width=3)
    os.makedirs(os.path.join(ROOT, 'flag'), exist_ok=True)
    image.save(os.path.join(ROOT, 'flag', 'unknown@2x.png'))


if __name__ == '__main__':
    top_line()
    notice('Node_Add_Success.csb', 'res/ui_top/notice_name_updated.png')
    notice('Node_Add_GetSuccess.csb', 'res/ui_top/notice_board_updated.png')
    notice('Node_Notice_BoardFailed.csb', 'res/ui_top/notice_board_failed.png')
    notice('Node_Notice_ScoreFailed.csb', 'res/ui_top/notice_score_failed.png')
    notice('Node_Notice_NameFailed.csb', 'res/ui_top/notice_name_failed.png')
    notice('Node_Notice_Offline.csb', 'res/ui_top/notice_offline.png')
    update_name()
    unknown_flag()
