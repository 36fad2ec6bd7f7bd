#!/usr/bin/env bash
# Makes the looping background track with sox alone: 32 s at 60 beats a minute, eight bars of
# soft pad, plucked arpeggio, bass, a slow bell melody and bird calls. Usage: make_music.sh OUT.mp3
set -euo pipefail

target="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

sx() { sox -R -V1 "$@"; }
calc() { awk "BEGIN { print $1 }"; }
# hz STEPS: the frequency STEPS semitones from middle C.
hz() { calc "261.6256 * exp(log(2) * $1 / 12)"; }
# clip NAME SECONDS SYNTH-AND-EFFECTS...: a mono scratch clip.
clip() {
    local name="$1" seconds="$2"
    shift 2
    sx -n -r 44100 -c 1 "$tmp/$name.wav" synth "$seconds" "$@"
}
# join OUT IN...: the inputs one after another.
join() {
    local target_name="$1"
    shift
    local inputs=()
    for name in "$@"; do inputs+=("$tmp/$name.wav"); done
    sx "${inputs[@]}" "$tmp/$target_name.wav"
}
level() { sx "$tmp/$1.wav" "$tmp/$1.l.wav" gain -n "$2" && mv "$tmp/$1.l.wav" "$tmp/$1.wav"; }

# Chords as semitones from middle C (four tones each) with their bass note; one bar (4 s) each.
chords=(
    "0 4 7 11:-24"
    "-3 0 4 7:-27"
    "-7 -3 0 4:-31"
    "-5 -1 2 7:-29"
    "-8 -5 -1 2:-32"
    "-3 0 4 7:-27"
    "-10 -7 -3 0:-34"
    "-5 0 2 7:-29"
)
# A slow bell melody over the chords, two notes a bar (semitones from middle C).
melody=(19 16 24 21 21 24 26 23 23 19 28 24 17 21 23 19)
arpeggio_order=(0 1 2 3 2 1 3 1)

pads=() arps=() basses=()
bar=0
for chord in "${chords[@]}"; do
    read -r -a tones <<<"${chord%%:*}"
    bass="${chord##*:}"

    clip "pad_$bar" 4 sine "$(hz "${tones[0]}")" triangle "$(hz "${tones[1]}")" \
        sine "$(hz "${tones[2]}")" triangle "$(hz "${tones[3]}")" \
        remix 1v0.3,2v0.2,3v0.3,4v0.2 lowpass 1500 tremolo 0.5 20 fade q 0.7 4 1.0
    pads+=("pad_$bar")

    for beat in 0 1; do
        clip "bass_${bar}_$beat" 2 sine "$(hz "$bass")" sine "$(hz $((bass + 12)))" remix 1v0.8,2v0.2 \
            fade p 0.02 2 1.6
        basses+=("bass_${bar}_$beat")
    done

    step=0
    for index in "${arpeggio_order[@]}"; do
        clip "arp_${bar}_$step" 0.5 pluck "$(hz $((tones[index] + 12)))" lowpass 4000 fade p 0.005 0.5 0.3
        arps+=("arp_${bar}_$step")
        step=$((step + 1))
    done
    bar=$((bar + 1))
done
bells=()
note=0
for step in "${melody[@]}"; do
    frequency="$(hz "$step")"
    clip "bell_$note" 2 sine "$frequency" sine "$(calc "$frequency * 2.76")" remix 1v0.8,2v0.12 \
        fade p 0.004 2 1.9
    bells+=("bell_$note")
    note=$((note + 1))
done
join pad "${pads[@]}"
join melody "${bells[@]}"
join bass "${basses[@]}"
join arp "${arps[@]}"

# Bird calls: a quick rising triple chirp and a falling two-note whistle, a few times a loop.
clip chirp 0.05 sine 2800:4300 fade q 0.005 0.05 0.03
clip chirp_gap 0.035 sine 0 gain -200
join triple chirp chirp_gap chirp chirp_gap chirp
clip whistle_note 0.11 sine 4200:3100 fade q 0.01 0.11 0.06
clip whistle_gap 0.09 sine 0 gain -200
join whistle whistle_note whistle_gap whistle_note
silence() { clip "$1" "$2" sine 0 gain -200; }
silence rest_a 3.2
silence rest_b 6.3
silence rest_c 4.1
silence rest_d 9.0
join birds rest_a triple rest_b whistle rest_c triple rest_d whistle
sx "$tmp/birds.wav" "$tmp/birds.t.wav" pad 0 32 trim 0 32
mv "$tmp/birds.t.wav" "$tmp/birds.wav"

level pad -14
level bass -15
level arp -13
level birds -22
level melody -18
sx -m -v 1 "$tmp/pad.wav" -v 1 "$tmp/bass.wav" -v 1 "$tmp/arp.wav" -v 1 "$tmp/birds.wav" -v 1 "$tmp/melody.wav" \
    "$tmp/loop.wav"

# The reverb of the loop's end must ring into its start: render two passes, keep the second.
sx "$tmp/loop.wav" "$tmp/twice.wav" repeat 1 channels 2 reverb 50 50 85 100 15 0 trim 32 32 gain -n -4
sx "$tmp/twice.wav" -C 80 "$target"
