#!/usr/bin/env bash
# The server's Debian package: it builds, unpacks into a scratch root, and the unpacked server
# starts from its systemd unit's command line with the packaged settings.
#   package-test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d /tmp/sl-package-test.XXXXXX)"
pid=
cleanup() {
  if [[ -n "$pid" ]]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$work/cpack.log")"
deb="$(ls "$work"/package/*.deb)"
echo "built $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
root="$work/root"
for file in usr/bin/shardline_leaderboard etc/shardline/leaderboard.conf lib/systemd/system/shardline-leaderboard.service \
            usr/share/shardline-leaderboard/nginx-shardline-leaderboard.conf; do
  [[ -e "$root/$file" ]] || fail "the package lacks /$file"
done
[[ -x "$work/control/postinst" ]] || fail "the package has no postinst"
grep -qx /etc/shardline/leaderboard.conf "$work/control/conffiles" || fail "the settings file is not a conffile"
grep -q "^Depends:.*libsqlite3" "$work/control/control" || fail "no dependency on SQLite: $(cat "$work/control/control")"
unit="$root/lib/systemd/system/shardline-leaderboard.service"
for line in User=shardline StateDirectory=shardline StateDirectoryMode=0700 UMask=0077; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done

# The unit's command line, with the unpacked root in front of its absolute paths.
exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
read -r -a command <<<"$exec_start"
for i in "${!command[@]}"; do
  [[ "${command[$i]}" == /* ]] && command[$i]="$root${command[$i]}"
done
# A cross build's server runs under the emulator the tests run under (SL_RUN_WRAPPER, empty here).
read -r -a run_wrapper <<<"${SL_RUN_WRAPPER:-}"
command=("${run_wrapper[@]}" "${command[@]}")
# What the package's postinst makes and systemd provides, made here instead; the settings stay
# the packaged ones but for where the state and the key live, and a free port.
mkdir -m 0700 "$work/state"
(umask 077 && head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$root/etc/shardline/id.key")
SHARDLINE_SERVER_DB="$work/state/leaderboard.sqlite3" SHARDLINE_SERVER_ID_KEY_FILE="$root/etc/shardline/id.key" \
  SHARDLINE_SERVER_PORT=0 SHARDLINE_SERVER_PORT_FILE="$work/port" \
  "${command[@]}" >"$work/access.log" 2>"$work/server.log" &
pid=$!
for _ in $(seq 200); do [[ -s "$work/port" ]] && break; sleep 0.05; done
[[ -s "$work/port" ]] || fail "the packaged server did not start: $(cat "$work/server.log")"
reply="$(curl -s -X POST "http://127.0.0.1:$(cat "$work/port")/api/index/setUserInfo?appid=1001&uinfo=%7B%22nick%22%3A%22Pkg%22%2C%22other%22%3A%22US%22%7D&uid=dev-package")"
[[ "$reply" == '{"status":1}' ]] || fail "the packaged server answered '$reply'"
kill -TERM "$pid"
wait "$pid" || fail "the packaged server did not stop cleanly"
pid=
grep -q '"endpoint":"/api/index/setUserInfo"' "$work/access.log" || fail "the packaged access log went nowhere"
echo "the unpacked server started from its unit's command line and served a registration"
