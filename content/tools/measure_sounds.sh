#!/usr/bin/env bash
# Prints length, peak (dBFS), RMS (dBFS), the level of what lies above 12 kHz (dB below the
# whole RMS: how full the band is) and size of every shipped sound, and fails when one is
# silent or reaches full scale. SOUND_DIR measures the sound/ folder of another directory (a copy, say).
set -euo pipefail
cd "${SOUND_DIR:-$(dirname "${BASH_SOURCE[0]}")/../res}"
status=0
printf '%-28s %8s %9s %9s %9s %8s\n' file seconds peak_dB rms_dB above12k bytes
while IFS= read -r file; do
    stats="$(sox "$file" -n stat 2>&1)"
    length="$(awk '/^Length/ { print $3 }' <<<"$stats")"
    peak="$(awk '/^Maximum amplitude/ { a = $3 } /^Minimum amplitude/ { b = -$3 } END { print (a > b ? a : b) }' <<<"$stats")"
    rms="$(awk '/^RMS +amplitude/ { print $3 }' <<<"$stats")"
    high="$(sox "$file" -n sinc 12000 stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')"
    db() { awk -v v="$1" 'BEGIN { if (v <= 0) print "-inf"; else printf "%.1f", 20 * log(v) / log(10) }'; }
    band="$(awk -v h="$high" -v r="$rms" 'BEGIN { if (h <= 0 || r <= 0) print "-inf"; else printf "%.1f", 20 * log(h / r) / log(10) }')"
    printf '%-28s %8.3f %9s %9s %9s %8d\n' "$file" "$length" "$(db "$peak")" "$(db "$rms")" "$band" \
        "$(stat -c %s "$file")"
    if awk -v p="$peak" -v r="$rms" 'BEGIN { exit !(p >= 1.0 || r <= 0.0005) }'; then
        echo "  ^ clipped or silent" >&2
        status=1
    fi
done < <(find sound -type f \( -name '*.mp3' -o -name '*.ogg' \) | sort)
exit $status
