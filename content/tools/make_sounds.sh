#!/usr/bin/env bash
# Makes every sound of the game into content/res/sound/ from nothing but sox synthesis and
# espeak-ng speech. The build does not run it; run it by hand after changing a sound.
# Needs: sox, libsox-fmt-mp3, espeak-ng, lame.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../res/sound"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/exp5"

# -R: repeatable noise and dither, so a rerun makes the same files.
sx() { sox -R -V1 "$@"; }

# synth NAME SECONDS SYNTH-ARGS... EFFECTS...: a mono 44.1 kHz clip in the scratch folder.
synth() {
    local name="$1" seconds="$2"
    shift 2
    sx -n -r 44100 -c 1 "$tmp/$name.wav" synth "$seconds" "$@"
}

# mix OUT IN...: the sum of the inputs (each scaled by 1/N, levels are set by finish).
mix() {
    local target="$1"
    shift
    if (($# == 1)); then cp "$tmp/$1.wav" "$tmp/$target.wav"; return; fi
    local inputs=() part
    for part in "$@"; do inputs+=("$tmp/$part.wav"); done
    sx -m "${inputs[@]}" "$tmp/$target.wav"
}

# delay NAME SECONDS: NAME starts SECONDS later.
delay() {
    sx "$tmp/$1.wav" "$tmp/$1.d.wav" pad "$2" 0
    mv "$tmp/$1.d.wav" "$tmp/$1.wav"
}

# effect NAME EFFECTS...: applies sox effects to a scratch clip in place.
effect() {
    local name="$1"
    shift
    sx "$tmp/$name.wav" "$tmp/$name.e.wav" "$@"
    mv "$tmp/$name.e.wav" "$tmp/$name.wav"
}

# finish NAME FILE PEAK-DB [BITRATE]: normalises the peak and encodes by the file's extension
# (ogg: Vorbis quality 4; mp3: the given kbit/s, 64 by default). MP3s come from lame, which
# writes the encoder delay into the file's info frame: decoders that read it (the game's does)
# then play from the first sample, where sox's own MP3 writer left 25 ms of silence in front.
finish() {
    local name="$1" file="$2" peak="$3" bitrate="${4:-64}"
    sx "$tmp/$name.wav" "$tmp/$name.n.wav" gain -n "$peak"
    case "$file" in
        *.ogg) sx "$tmp/$name.n.wav" -C 4 "$out/$file" ;;
        *.mp3) lame --quiet --noreplaygain -b "$bitrate" "$tmp/$name.n.wav" "$out/$file" ;;
    esac
}

# calc EXPRESSION: floating-point arithmetic.
calc() { awk "BEGIN { print $1 }"; }

# semitones HZ STEPS: the frequency STEPS semitones above (or below) HZ.
semitones() { calc "$1 * exp(log(2) * $2 / 12)"; }

# bell NAME SECONDS HZ: a struck bell-like tone (fundamental plus two inharmonic partials).
bell() {
    local name="$1" seconds="$2" hz="$3"
    synth "$name" "$seconds" sine "$hz" sine "$(calc "$hz * 2.76")" sine "$(calc "$hz * 5.4")" \
        remix 1v0.6,2v0.25,3v0.1 fade p 0.003 "$seconds" "$(calc "$seconds * 0.95")"
}


# click: a short bright tick for every button.
synth click_tone 0.04 sine 1500 fade p 0.001 0.04 0.037
synth click_noise 0.012 whitenoise fade p 0 0.012 0.011 highpass 2500
mix click click_tone click_noise
finish click click.mp3 -2

# hover: the board greying out, a soft falling whoosh.
synth hover_air 0.75 pinknoise highpass 250 lowpass 3500 flanger 0 4 -10 60 0.6 sine 25 lin \
    fade q 0.25 0.75 0.45
synth hover_fall 0.75 sine 620:140 fade q 0.05 0.75 0.5
mix hover hover_air hover_fall
effect hover reverb 30 50 60
finish hover hover.ogg -3

# hitcoll2: a piece landing, a low thud with a wooden knock on top.
synth hit_thud 0.2 sine 170:55 fade p 0.001 0.2 0.18
synth hit_knock 0.04 sine 900 sine 1370 remix 1,2 fade p 0 0.04 0.038
synth hit_noise 0.03 brownnoise lowpass 2000 fade p 0 0.03 0.028
mix hitcoll2 hit_thud hit_knock hit_noise
finish hitcoll2 hitcoll2.ogg -2

# pickup: a piece lifted off its tray, a soft quick rise with a light tap.
synth pick_rise 0.11 sine 340:760 fade p 0.002 0.11 0.08
synth pick_tap 0.02 sine 2100 fade p 0 0.02 0.018
synth pick_air 0.05 pinknoise highpass 3000 fade p 0 0.05 0.045 gain -8
mix pickup pick_rise pick_tap pick_air
finish pickup pickup.ogg -6

# drop_fail: a piece that does not fit goes back, a muted two-step fall, low and short.
synth fail_a 0.09 square 262 lowpass 1400 fade p 0.002 0.09 0.06
synth fail_b 0.14 square 196 lowpass 1100 fade p 0.002 0.14 0.11
delay fail_b 0.08
synth fail_thud 0.08 sine 120:70 fade p 0.001 0.08 0.07
mix drop_fail fail_a fail_b fail_thud
finish drop_fail drop_fail.ogg -6

# pop_star: a bright upward pop with a little sparkle after it.
synth pop_body 0.12 sine 450:1600 fade p 0.002 0.12 0.1
bell pop_sparkle 0.3 2637
delay pop_sparkle 0.05
mix pop_star pop_body pop_sparkle
finish pop_star pop_star.mp3 -2

# hwin: the win jingle, a plucked arpeggio into a ringing chord.
i=0
for hz in 523.25 659.25 783.99 1046.5; do
    synth "win_$i" 0.6 pluck "$hz" fade p 0 0.6 0.3
    delay "win_$i" "$(calc "$i * 0.11")"
    i=$((i + 1))
done
for hz in 523.25 659.25 783.99 1046.5; do
    bell "win_chord_$hz" 1.3 "$hz"
    delay "win_chord_$hz" 0.46
done
mix hwin win_0 win_1 win_2 win_3 win_chord_523.25 win_chord_659.25 win_chord_783.99 win_chord_1046.5
effect hwin reverb 40 50 70
finish hwin hwin.ogg -2

# ready: two rising chimes before a game starts.
bell ready_low 0.5 783.99
bell ready_high 0.7 1174.66
delay ready_high 0.18
mix ready ready_low ready_high
effect ready reverb 35 50 60
finish ready ready.mp3 -2

# score: one tick of the looping count-up (about 14 ticks a second when looped).
synth score_tick 0.014 sine 2300 sine 3450 remix 1v0.7,2v0.3 fade p 0.0005 0.014 0.012
effect score_tick pad 0 0.056
cp "$tmp/score_tick.wav" "$tmp/score.wav"
finish score score.ogg -4

# combo, combo1, combo6, combo11: a sparkling rising triad, raised by as many semitones as the name says.
for step in 0 1 6 11; do
    root="$(semitones 880 "$step")"
    parts=()
    j=0
    for interval in 0 7 12; do
        bell "combo_${step}_$j" 0.45 "$(semitones "$root" "$interval")"
        delay "combo_${step}_$j" "$(calc "$j * 0.06")"
        parts+=("combo_${step}_$j")
        j=$((j + 1))
    done
    mix "combo_$step" "${parts[@]}"
    effect "combo_$step" reverb 30 50 50
    if ((step == 0)); then file=exp5/combo.ogg; else file="exp5/combo$step.ogg"; fi
    finish "combo_$step" "$file" -2
done

# achieveOneAch: the new-best fanfare, brassy pick-up notes into a held major chord.
brass() {
    local name="$1" seconds="$2" hz="$3"
    synth "$name" "$seconds" sawtooth "$hz" square "$hz" remix 1v0.6,2v0.3 lowpass 2400 \
        fade t 0.02 "$seconds" "$(calc "$seconds * 0.4")"
}
brass ach_0 0.14 392
brass ach_1 0.14 523.25
delay ach_1 0.14
brass ach_2 0.14 659.25
delay ach_2 0.28
for hz in 523.25 659.25 783.99; do
    brass "ach_chord_$hz" 1.0 "$hz"
    delay "ach_chord_$hz" 0.42
done
mix achieveOneAch ach_0 ach_1 ach_2 ach_chord_523.25 ach_chord_659.25 ach_chord_783.99
effect achieveOneAch reverb 45 50 70
finish achieveOneAch achieveOneAch.mp3 -2

# rate_good, rate_cool, rate_excellent: spoken praise in layers. The speech synthesiser gives a
# thin voice band-limited to 11 kHz, so three takes in different voices sing it together
# (slightly apart in pitch and time: a small chorus, not one robot), an exciter makes the
# voice's own harmonics up to the top of the band, a sub-octave gives it a chest, and a
# glittering chord with a breath of air rings under it. Trimmed to the first and last sound.
speak() {
    local name="$1" text="$2" pitch="$3" speed="$4" hz="$5"
    local voices=(en-us+f4 en-us+f2 en+f5) cents=(150 120 190) lag=(0 0.012 0.021) parts=()
    local v
    for v in 0 1 2; do
        espeak-ng -v "${voices[v]}" -p "$pitch" -s "$speed" -a 180 -w "$tmp/$name.raw$v.wav" "$text"
        sx "$tmp/$name.raw$v.wav" -r 44100 "$tmp/${name}_v$v.wav" rate -v 44100 highpass 120 \
            pitch "${cents[v]}" silence 1 0.005 -45d pad "${lag[v]}" 0
        parts+=("${name}_v$v")
    done
    mix "${name}_voice" "${parts[@]}"
    # Harmonics above the synthesiser's band: the upper voice driven into soft clipping.
    sx "$tmp/${name}_voice.wav" "$tmp/${name}_air.wav" highpass 1800 overdrive 25 0 highpass 6000 gain -13
    sx "$tmp/${name}_v0.wav" "$tmp/${name}_chest.wav" pitch -1200 lowpass 900 gain -10
    local seconds
    seconds="$(soxi -D "$tmp/${name}_voice.wav")"
    parts=("${name}_voice" "${name}_air" "${name}_chest")
    local k=0 interval
    for interval in 0 4 7 12; do
        bell "${name}_glint$k" "$(calc "$seconds * 0.7")" "$(semitones "$hz" "$interval")"
        effect "${name}_glint$k" gain -24
        delay "${name}_glint$k" "$(calc "$k * 0.035")"
        parts+=("${name}_glint$k")
        k=$((k + 1))
    done
    synth "${name}_breath" "$(calc "$seconds * 0.6")" whitenoise highpass 9000 fade q 0.01 \
        "$(calc "$seconds * 0.6")" 0.3 gain -40
    parts+=("${name}_breath")
    mix "$name" "${parts[@]}"
    effect "$name" treble +4 6000 echo 0.85 0.6 70 0.2 reverb 30 40 45 \
        silence 1 0.002 -48d reverse silence 1 0.01 -50d reverse
}
speak rate_good "Good!" 70 165 1318.5
finish rate_good rate_good.mp3 -1.5 128
speak rate_cool "Cool!" 80 160 1568
finish rate_cool rate_cool.mp3 -1.5 128
speak rate_excellent "Excellent!" 85 175 1760
finish rate_excellent rate_excellent.mp3 -1.5 128

# relivetime: one beat of the revive countdown, a wooden tock (looped by the game): exactly one
# second, which the gapless mp3 decodes to, so the loop ticks once a second.
synth relive_tock 0.07 sine 1050 sine 1580 remix 1v0.6,2v0.4 fade p 0.001 0.07 0.065
synth relive_body 0.09 sine 330:220 fade p 0.001 0.09 0.085
mix relivetime relive_tock relive_body
effect relivetime pad 0 0.91
finish relivetime relivetime.mp3 -3

# se001 … se008: the rising series of explosion pops of a clearing chain.
for n in 1 2 3 4 5 6 7 8; do
    body="$(semitones 180 $(((n - 1) * 2)))"
    low="$(calc "$body / 2.2")"
    cut=$((1400 + n * 350))
    synth "se_noise_$n" 0.34 brownnoise lowpass "$cut" fade p 0 0.34 0.32
    synth "se_body_$n" 0.2 sine "$body:$low" fade p 0.001 0.2 0.18
    synth "se_snap_$n" 0.025 sine "$(calc "$body * 6")" fade p 0 0.025 0.022
    mix "se_$n" "se_noise_$n" "se_body_$n" "se_snap_$n"
    finish "se_$n" "se00$n.ogg" -2
done

"$here/make_music.sh" "$out/bgbird3.mp3"
