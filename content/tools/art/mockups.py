#!/usr/bin/python3
"""Writes mock-up scenes of the main screens built only from the art kit, and renders them with
csbcheck, to judge the images in place. Nothing here ships; the scenes go to a scratch folder.

Usage: mockups.py CSBCHECK OUT_DIR   (OUT_DIR gets mock_*.csb, a res link and mock_*.png)
"""
import json
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "..", "res"))
FONT = {"file": "res/fonts/DejaVuSans-Bold.ttf", "size": 30, "color": "#ffffff", "outlineSize": 2,
        "outlineColor": "#1a0f3c"}
BG = {"type": "sprite", "image": "res/bg/bg_game.png", "position": [360, 640]}
COVER = {"type": "sprite", "image": "res/ui_dialog/cover.png", "position": [360, 640], "scale": [50, 100]}
BOARD = {"type": "sprite", "image": "res/enginegame/board.png", "position": [360, 752]}


def sprite(image, x, y, **more):
    return dict({"type": "sprite", "image": image, "position": [x, y]}, **more)


def button(image, x, y, **more):
    return dict({"type": "button", "normal": image, "position": [x, y]}, **more)


def number(atlas, glyph, text, x, y, start=".", **more):
    return dict({"type": "numberLabel", "atlas": "res/numbers/" + atlas, "glyphSize": glyph,
                 "startChar": start, "text": text, "position": [x, y]}, **more)


def game():
    rng = random.Random(3)
    kids = [BG, sprite("res/enginegame/top_bar.png", 360, 1196), sprite("res/enginegame/icon_crown.png", 70, 1214),
            number("num_small.png", [26, 34], "12480", 170, 1212),
            sprite("res/enginegame/score_panel.png", 360, 1196), number("num_big.png", [44, 56], "3250", 360, 1198),
            button("res/enginegame/btn_pause.png", 650, 1200), sprite("res/enginegame/shuye.png", 560, 1198), BOARD]
    for r in range(8):
        for c in range(8):
            look = "jewel_%d" % (rng.choice([0, 0, 0, 1, 2, 3, 4, 5, 6]) if r < 5 else 0)
            if r == 6 and 2 <= c <= 4:
                look = "jewel_hint"
            kids.append(sprite(f"res/enginegame/{look}.png", 80 + 80 * c, 1032 - 80 * r))
    kids.append(sprite("res/enginegame/offer_tray.png", 360, 235))
    for x, cells, colour in [(120, [(0, 0), (1, 0), (0, 1)], 1), (360, [(0, 0), (1, 0), (2, 0)], 5),
                             (600, [(0, 0), (1, 0), (0, 1), (1, 1)], 3)]:
        for cx, cy in cells:
            kids.append(sprite(f"res/enginegame/jewel_{colour}.png", x - 20 + 40 * cx, 215 + 40 * cy, scale=0.5))
    kids += [sprite("res/enginegame/praise_cool.png", 360, 780), number("num_popup.png", [34, 46], ".120", 360, 690)]
    return kids


def pause():
    return [BG, BOARD, COVER, sprite("res/ui_dialog/panel.png", 360, 660),
            sprite("res/ui_dialog/title_paused.png", 360, 922), button("res/ui_dialog/btn_close.png", 612, 962),
            button("res/ui_dialog/btn_resume.png", 360, 770, scale=1.3),
            button("res/enginegame/soudon.png", 200, 560), button("res/ui_dialog/btn_restart.png", 360, 560),
            button("res/ui_dialog/btn_home.png", 520, 560),
            {"type": "text", "text": "Sound        Restart        Home", "font": dict(FONT, size=24),
             "position": [360, 470]}]


def revive():
    return [BG, BOARD, COVER, sprite("res/ui_dialog/panel.png", 360, 640),
            sprite("res/ui_revive/title_continue.png", 360, 902), sprite("res/ui_revive/ring.png", 360, 700),
            number("num_countdown.png", [96, 128], "5", 360, 704, "0"),
            sprite("res/ui_dialog/label_score.png", 360, 545), number("num_big.png", [44, 56], "4820", 360, 495),
            button("res/ui_dialog/btn_video.png", 360, 390), button("res/ui_dialog/btn_nothanks.png", 360, 250),
            sprite("res/ui_ad/notice_no_video.png", 360, 150)]


def result():
    kids = [sprite("res/bg/bg_home.png", 360, 640), sprite("res/ui_dialog/title_game_over.png", 360, 1150),
            sprite("res/ui_dialog/label_score.png", 360, 1010),
            number("num_big.png", [44, 56], "4820", 360, 950, scale=1.4),
            sprite("res/enginegame/badge_new_best.png", 360, 860), sprite("res/ui_dialog/label_best.png", 360, 770),
            number("num_small.png", [26, 34], "4820", 360, 725), button("res/ui_dialog/btn_next.png", 360, 560),
            button("res/ui_dialog/btn_leaderboard.png", 200, 400), button("res/ui_dialog/btn_rate.png", 360, 400),
            button("res/ui_dialog/btn_share.png", 520, 400)]
    kids += [sprite("res/ui_rate/star_%s.png" % ("on" if i < 4 else "off"), 160 + i * 100, 240, scale=0.8)
             for i in range(5)]
    kids.append(sprite("res/ui_teach/hand.png", 560, 170, anchor=[0.425, 0.953]))
    return kids


def leaderboard():
    kids = [BG, COVER, sprite("res/ui_top/panel.png", 360, 640), sprite("res/ui_top/title_leaderboard.png", 360, 1096),
            button("res/ui_dialog/btn_close.png", 652, 1136)]
    rows = [("US", "Nova"), ("JP", "Kumo"), ("DE", "Lena"), ("BR", "Tiago"), ("IN", "Asha"), ("FR", "Manon"),
            ("KR", "Jisoo"), ("CA", "Owen"), ("MX", "Sofia")]
    for i, (flag, name) in enumerate(rows):
        y = 990 - i * 85
        band = 1 if i < 5 else 2
        kids += [sprite("res/ui_top/row_bg.png", 360, y), sprite(f"res/ui_top/top_{band}.png", 104, y),
                 number("num_rank.png", [22, 30], str(i + 1), 104, y),
                 sprite("flag/%s@2x.png" % flag, 186, y),
                 {"type": "text", "text": name, "anchor": [0, 0.5], "position": [222, y], "font": FONT},
                 number("num_small.png", [26, 34], str(9800 - i * 870), 610, y, anchor=[1, 0.5])]
    me = 990 - 9 * 85 - 20
    kids += [sprite("res/ui_top/row_self.png", 360, me), sprite("res/ui_top/top_4.png", 104, me),
             number("num_rank.png", [22, 30], "100/", 104, me), sprite("flag/GB@2x.png", 186, me),
             {"type": "text", "text": "You", "anchor": [0, 0.5], "position": [222, me],
              "font": dict(FONT, color="#2a1f5c", outlineSize=0)},
             number("num_small.png", [26, 34], "00420", 540, me, anchor=[1, 0.5]),
             button("res/ui_top/btn_edit.png", 606, me)]
    kids.append(sprite("res/ui_top/notice_board_updated.png", 360, 150))
    return kids


def rate():
    kids = [BG, COVER, sprite("res/ui_dialog/panel.png", 360, 640), sprite("res/ui_rate/title_rate_us.png", 360, 902),
            button("res/ui_dialog/btn_close.png", 612, 942), sprite("res/ui_rate/prompt.png", 360, 790)]
    for i in range(5):
        kids.append(dict(button("res/ui_rate/star_off.png", 168 + i * 96, 650, scale=0.85),
                         children=[sprite("res/ui_rate/star_on.png", 52, 55)] if i < 4 else []))
    kids += [button("res/ui_rate/btn_rate_now.png", 360, 460), sprite("res/ui_rate/thank_you.png", 360, 230)]
    return kids


SCREENS = {"game": game, "pause": pause, "revive": revive, "result": result, "leaderboard": leaderboard, "rate": rate}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    csbcheck, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    link = os.path.join(out, "res")
    if not os.path.islink(link):
        os.symlink(RES, link)
    for name, build in SCREENS.items():
        scene = {"format": "shardline-scene", "version": 1,
                 "root": {"type": "node", "size": [720, 1280], "children": build()}}
        with open(os.path.join(out, f"mock_{name}.csb"), "w") as f:
            json.dump(scene, f)
        subprocess.run([csbcheck, "--content", out, "--preview", f"mock_{name}.csb",
                        os.path.join(out, f"mock_{name}.png")], check=True)
        print(os.path.join(out, f"mock_{name}.png"))


if __name__ == "__main__":
    main()
