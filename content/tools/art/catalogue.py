"""Every image the art scripts produce: content-root path, size in pixels, and how to draw it.

make_art.py draws them and checks each against its declared size; check_art.py (a ctest) checks that
the committed files match this table. Scene files rely on the paths and sizes listed here.
"""
import atlases
import extras
import gems
import scenery
import widgets as w

RES = "res/"


def _round(d):
    return (d + w.SHADOW_PAD, d + w.SHADOW_PAD + w.LIP)


def _pill(width, height=112):
    return (width + w.SHADOW_PAD, height + w.SHADOW_PAD + w.LIP)


def _atlas_size(name):
    gw, gh, *_, glyphs = atlases.ATLASES[name]
    return (gw * len(glyphs), gh)


def images():
    """[(path, (w, h), maker)] in contact-sheet order."""
    eg = RES + "enginegame/"
    table = [(f"{eg}jewel_{i}.png", (76, 76), lambda i=i: gems.jewel(i)) for i in range(1, 7)]
    table += [(f"{eg}symbol_{i}.png", (76, 76), lambda i=i: gems.colour_symbol(i)) for i in range(1, 7)]
    table += [
        (eg + "jewel_0.png", (76, 76), gems.socket),
        (eg + "jewel_hint.png", (76, 76), gems.hint),
        (eg + "baoshihuise.png", (76, 76), gems.grey_jewel),
        (eg + "board.png", (660, 660), gems.board),
        (eg + "score_panel.png", (300, 96), w.score_panel),
        (eg + "icon_crown.png", (72, 60), w.crown),
        (eg + "badge_new_best.png", (320, 96), lambda: scenery.ribbon("NEW BEST!")),
        (eg + "shuye.png", (56, 56), w.leaf),
        (eg + "btn_pause.png", _round(84), lambda: w.round_button("violet", "pause", 84)),
        (eg + "soudon.png", _round(112), lambda: w.round_button("blue", "sound_on")),
        (eg + "soundoff.png", _round(112), lambda: w.round_button("grey", "sound_off")),
        (eg + "btn_symbols_on.png", _round(112), lambda: w.round_button("blue", "symbols")),
        (eg + "btn_symbols_off.png", _round(112), lambda: w.round_button("grey", "symbols")),
        (eg + "btn_calm_on.png", _round(112), lambda: w.round_button("blue", "calm")),
        (eg + "btn_calm_off.png", _round(112), lambda: w.round_button("grey", "calm")),
        (eg + "top_bar.png", (700, 128), lambda: extras.plate(700, 128)),
        (eg + "offer_tray.png", (700, 240), lambda: extras.plate(700, 240, 34)),
        (eg + "praise_good.png", (440, 150), lambda: scenery.praise("good")),
        (eg + "praise_cool.png", (440, 150), lambda: scenery.praise("cool")),
        (eg + "praise_excellent.png", (640, 150), lambda: scenery.praise("excellent")),
        (eg + "banner_ready.png", (560, 170), scenery.ready),
        (eg + "banner_go.png", (420, 200), scenery.go),
        (RES + "bg/bg_game.png", (720, 1600), scenery.bg_game),
        (RES + "bg/bg_home.png", (720, 1600), scenery.bg_home),
        (RES + "particles/glow.png", (64, 64), gems.particle_glow),
        (RES + "particles/sparkle.png", (64, 64), gems.particle_sparkle),
        (RES + "particles/shard.png", (32, 32), gems.particle_shard),
        (RES + "particles/shockwave.png", (128, 128), extras.shockwave),
        (RES + "ui_teach/hand.png", (120, 150), extras.hand),
        (RES + "ui_teach/arrow.png", (84, 104), extras.arrow),
        (RES + "ui_teach/cover.png", (16, 16), lambda: w.flat_tile("#05040f", 180)),
    ]
    table += [(f"{RES}numbers/{name}.png", _atlas_size(name), lambda n=name: atlases.atlas(n))
              for name in atlases.ATLASES]
    home = RES + "ui_home/"
    table += [
        (home + "logo.png", (600, 200), scenery.logo),
        (home + "btn_play.png", _round(220), lambda: w.round_button("green", "play", 220)),
        (home + "loading_frame.png", (540, 48), w.bar_frame),
        (home + "loading_fill.png", (528, 30), w.bar_fill),
    ]
    dlg = RES + "ui_dialog/"
    table += [
        (dlg + "panel.png", (600, 660), lambda: w.panel(600, 660)),
        (dlg + "panel_small.png", (600, 440), lambda: w.panel(600, 440)),
        (dlg + "cover.png", (16, 16), lambda: w.flat_tile("#05040f", 170)),
        (dlg + "btn_close.png", _round(88), lambda: w.round_button("red", "close", 88)),
        (dlg + "btn_restart.png", _round(112), lambda: w.round_button("blue", "restart")),
        (dlg + "btn_home.png", _round(112), lambda: w.round_button("violet", "home")),
        (dlg + "btn_resume.png", _round(112), lambda: w.round_button("green", "play")),
        (dlg + "btn_leaderboard.png", _round(112), lambda: w.round_button("blue", "podium")),
        (dlg + "btn_rate.png", _round(112), lambda: w.round_button("orange", "star")),
        (dlg + "btn_share.png", _round(112), lambda: w.round_button("blue", "share")),
        (dlg + "btn_video.png", _pill(380), lambda: w.pill_button("green", "CONTINUE", "film", 380)),
        (dlg + "btn_next.png", _pill(380), lambda: w.pill_button("orange", "NEXT GAME", "next", 380)),
        (dlg + "btn_ok.png", _pill(240), lambda: w.pill_button("green", "OK", w=240)),
        (dlg + "btn_cancel.png", _pill(240), lambda: w.pill_button("grey", "CANCEL", w=240)),
        (dlg + "btn_nothanks.png", (300, 72), lambda: w.text_button("No thanks")),
    ]
    table += [(f"{dlg}btn_pill_{face}.png", _pill(320), lambda f=face: w.pill_button(f))
              for face in ("green", "blue", "orange")]
    table += [
        (dlg + "title_paused.png", (480, 102), lambda: scenery.heading("PAUSED", 480)),
        (dlg + "title_game_over.png", (560, 102), lambda: scenery.heading("GAME OVER", 560)),
        (dlg + "label_score.png", (200, 56), lambda: scenery.label("SCORE")),
        (dlg + "label_best.png", (200, 56), lambda: scenery.label("BEST")),
        (RES + "ui_revive/title_continue.png", (560, 102), lambda: scenery.heading("CONTINUE?", 560)),
        (RES + "ui_revive/ring.png", (240, 240), extras.countdown_ring),
        (RES + "ui_rate/star_on.png", (104, 104), lambda: w.star_rating(True)),
        (RES + "ui_rate/star_off.png", (104, 104), lambda: w.star_rating(False)),
        (RES + "ui_rate/title_rate_us.png", (420, 102), lambda: scenery.heading("Rate us", 420)),
        (RES + "ui_rate/thank_you.png", (560, 150), scenery.thank_you),
        (RES + "ui_rate/prompt.png", (560, 130), scenery.rate_prompt),
        (RES + "ui_rate/btn_rate_now.png", _pill(340), lambda: w.pill_button("orange", "RATE", "star", 340)),
    ]
    top = RES + "ui_top/"
    table += [(f"{top}top_{rank}.png", (104, 64), lambda r=rank: w.medal(r)) for rank in range(1, 5)]
    table += [
        (top + "panel.png", (660, 1040), lambda: w.panel(660, 1040)),
        (top + "title_leaderboard.png", (560, 102), lambda: scenery.heading("LEADERBOARD", 560)),
        (top + "row_bg.png", (620, 80), w.list_row),
        (top + "row_self.png", (620, 80), lambda: w.list_row(True)),
        (top + "btn_edit.png", _round(72), lambda: w.round_button("blue", "pencil", 72)),
        (top + "verified.png", (36, 36), w.verified_mark),
        (top + "notice_name_updated.png", (480, 88), lambda: scenery.toast("Name updated!")),
        (top + "notice_board_updated.png", (480, 88), lambda: scenery.toast("Leaderboard updated!")),
        (top + "notice_board_failed.png", (480, 88),
         lambda: scenery.toast("Ranking not updated", tone="warning")),
        (top + "notice_score_failed.png", (480, 88), lambda: scenery.toast("Score not sent yet", tone="warning")),
        (top + "notice_name_failed.png", (480, 88), lambda: scenery.toast("Name not changed", tone="warning")),
        (top + "notice_offline.png", (480, 88),
         lambda: scenery.toast("Leaderboard unreachable", tone="warning")),
        (RES + "ui_name/field_bg.png", (480, 88), w.text_field),
        (RES + "ui_name/title_nickname.png", (480, 102), lambda: scenery.heading("NICKNAME", 480)),
        (RES + "ui_ad/notice_no_video.png", (480, 88), lambda: scenery.toast("No video available")),
        (RES + "ui_ad_loading/spinner.png", (96, 96), extras.spinner),
    ]
    table += [(f"{RES}flag/{code}@2x.png", (extras.FLAG_W, extras.FLAG_H), lambda c=code: extras.flag(c))
              for code in extras.FLAGS]
    return table
