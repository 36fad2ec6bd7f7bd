#!/usr/bin/env bash
# The shipped nginx configuration, for real on loopback: nginx (non-daemon, its own prefix, free
# ports, a self-signed certificate) in front of the server. The game's requests pass over TLS; the
# hostile ones are refused there with bounded memory; no query string reaches a log.
#   nginx-proxy-test.sh SERVER_BINARY NGINX_CONF
set -euo pipefail
server_binary="$1"
shipped="$2"
command -v nginx >/dev/null || { echo "nginx is not installed"; exit 1; }
work="$(mktemp -d /tmp/sl-nginx-test.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

mkdir -p "$work/prefix/logs" "$work/prefix/conf" "$work/data"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$work/prefix/conf/tls.key" -out "$work/prefix/conf/tls.pem" 2>/dev/null
(umask 077 && head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/data/id.key")

# A cross build's server runs under the emulator the tests run under (SL_RUN_WRAPPER, empty here).
read -r -a run_wrapper <<<"${SL_RUN_WRAPPER:-}"
"${run_wrapper[@]}" "$server_binary" --port 0 --port-file "$work/data/port" --db "$work/data/lb.sqlite3" \
  --id-key-file "$work/data/id.key" --access-log "$work/data/access.log" 2>"$work/data/server.log" &
pids+=($!)
for _ in $(seq 200); do [[ -s "$work/data/port" ]] && break; sleep 0.05; done
[[ -s "$work/data/port" ]] || fail "the server did not start: $(cat "$work/data/server.log")"
upstream="$(cat "$work/data/port")"
tls_port="$(free_port)"

# The shipped file with this run's ports, certificate and log folder; nothing else changed.
sed -e "s|server 127.0.0.1:8080;|server 127.0.0.1:$upstream;|" \
    -e "s|listen 443 ssl;|listen 127.0.0.1:$tls_port ssl;|" \
    -e "/listen \[::\]:443 ssl;/d" \
    -e "s|/etc/ssl/certs/shardline-leaderboard.pem|$work/prefix/conf/tls.pem|" \
    -e "s|/etc/ssl/private/shardline-leaderboard.key|$work/prefix/conf/tls.key|" \
    -e "s|/var/log/nginx/|$work/prefix/logs/|" \
    "$shipped" >"$work/prefix/conf/shardline.conf"
cat >"$work/prefix/conf/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/prefix/logs/nginx.pid;
error_log $work/prefix/logs/main-error.log crit;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/prefix/body;
    proxy_temp_path $work/prefix/proxy;
    include $work/prefix/conf/shardline.conf;
}
CONF
nginx -p "$work/prefix" -c "$work/prefix/conf/nginx.conf" -t -q 2>"$work/nginx-check.log" ||
  fail "nginx refuses the configuration: $(cat "$work/nginx-check.log")"
nginx -p "$work/prefix" -c "$work/prefix/conf/nginx.conf" 2>>"$work/prefix/logs/stderr.log" &
pids+=($!)
for _ in $(seq 100); do curl -s -o /dev/null --cacert "$work/prefix/conf/tls.pem" "https://127.0.0.1:$tls_port/" && break; sleep 0.05; done

base="https://127.0.0.1:$tls_port"
tls=(--silent --show-error --cacert "$work/prefix/conf/tls.pem" --max-time 10)
week="$(python3 -c 'import time; t = time.localtime(); print("%d%02d" % (t.tm_year, (t.tm_yday - 1) // 7 + 1))')"
enc() { python3 -c 'import sys,urllib.parse; print(urllib.parse.quote(sys.argv[1], safe="-._~"))' "$1"; }
uinfo="$(enc '{"nick":"Proxied","other":"US"}')"
type="$(enc "{\"week\":\"$week\"}")"

# The game's four requests, in its URL forms, over TLS.
[[ "$(curl "${tls[@]}" -X POST "$base/api/index/setUserInfo?appid=1001&uinfo=$uinfo&uid=dev-proxy")" == '{"status":1}' ]] ||
  fail "registration through the proxy"
[[ "$(curl "${tls[@]}" -X POST "$base/api/index/upNickName?appid=1001&uid=dev-proxy&nick=Proxied")" == '{"status":1}' ]] ||
  fail "rename through the proxy"
[[ "$(curl "${tls[@]}" -X POST "$base/api/index/setRaktype?appid=1001&uid=dev-proxy&tag=weeklist&score=321&uinfo=$uinfo&type=$type")" == '{"status":1}' ]] ||
  fail "submission through the proxy"
board="$(curl "${tls[@]}" "$base/api/index/getUserRakInfo?appid=1001&uid=dev-proxy&tag=weeklist&type=$type&start=0&end=33")"
[[ "$board" == *'"r":1,"s":321'* && "$board" == *'\"nick\":\"Proxied\"'* ]] || fail "download through the proxy: $board"
echo "game requests pass over TLS"

# Hostile requests: each refused by the proxy, none applied.
code() { curl "${tls[@]}" -o /dev/null -w '%{http_code}' "$@" || true; }
rename="$base/api/index/upNickName?appid=1001&uid=dev-proxy&nick=Hostile"
nginx_worker="$(pgrep -P "${pids[1]}" nginx | head -1)"
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
before_nginx="$(rss "$nginx_worker")"
status="$( (head -c 400M /dev/zero || true) | code -X POST -H 'Transfer-Encoding: chunked' -T - "$rename")"
[[ "$status" == 413 ]] || fail "400 MB chunked body answered $status"
# raw.py HEAD REPEATED TOTAL: sends HEAD, then REPEATED until TOTAL bytes or the proxy stops taking
# them; prints the status line of the answer.
cat >"$work/raw.py" <<'PY'
import socket, ssl, sys
port, ca, total = int(sys.argv[1]), sys.argv[2], int(sys.argv[5])
head, repeated = (text.encode().decode("unicode_escape").encode("latin-1") for text in sys.argv[3:5])
context = ssl.create_default_context(cafile=ca)
s = context.wrap_socket(socket.create_connection(("127.0.0.1", port), timeout=10), server_hostname="localhost")
sent = 0
try:
    s.sendall(head)
    # No peeking for an early answer: TLS session tickets make the socket readable with no reply.
    while repeated and sent < total:
        s.sendall(repeated)
        sent += len(repeated)
except OSError:
    pass
print(s.recv(4096).decode("latin-1").split("\r\n")[0], "after", sent, "bytes")
PY
raw() { timeout 20 python3 "$work/raw.py" "$tls_port" "$work/prefix/conf/tls.pem" "$@" || true; }
request_head='POST /api/index/upNickName?appid=1001&uid=dev-proxy&nick=Framed HTTP/1.1\r\nHost: x\r\n'
line="$(printf 'X-Fill: %01000d\\r\\n' 0)"
answer="$(raw "$request_head" "$line" $((38 << 20)))"
[[ "$answer" == *" 400 "* || "$answer" == *" 494 "* ]] || fail "38 MB of headers answered '$answer'"
answer="$(raw "${request_head}Content-Length: 1\r\nContent-Length: 2\r\n\r\nxx" "" 0)"
[[ "$answer" == *" 400 "* ]] || fail "conflicting Content-Length answered '$answer'"
answer="$(raw "${request_head}Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" "" 0)"
[[ "$answer" == *" 400 "* ]] || fail "Content-Length with chunked answered '$answer'"
after_nginx="$(rss "$nginx_worker")"
(( after_nginx - before_nginx < 32768 )) || fail "nginx grew by $(( after_nginx - before_nginx )) KB"
board="$(curl "${tls[@]}" "$base/api/index/getUserRakInfo?appid=1001&uid=dev-proxy&tag=weeklist&type=$type&start=0&end=33")"
[[ "$board" == *'\"nick\":\"Proxied\"'* ]] || fail "a refused request was applied: $board"
echo "hostile requests refused by the proxy (nginx grew by $(( after_nginx - before_nginx )) KB)"

# Slow and idle clients through the proxy: 200 of each, while the game's requests still pass.
python3 - "$tls_port" "$work/prefix/conf/tls.pem" "$base/api/index/getUserRakInfo?appid=1001&uid=dev-proxy&tag=weeklist&type=$type&start=0&end=33" <<'PY' || fail "requests stalled behind slow clients"
import socket, ssl, sys, time, urllib.request
port, ca, url = int(sys.argv[1]), sys.argv[2], sys.argv[3]
context = ssl.create_default_context(cafile=ca)
held = []
for i in range(400):
    s = context.wrap_socket(socket.create_connection(("127.0.0.1", port)), server_hostname="localhost")
    if i % 2:
        s.send(b"GET /api/index/getUserRakInfo?appid=1001 HTTP/1.1\r\nHost: x\r\n")  # never finished
    held.append(s)
worst = 0.0
for _ in range(30):
    started = time.monotonic()
    with urllib.request.urlopen(url, context=context, timeout=5) as reply:
        assert reply.status == 200 and b'"status":1' in reply.read()
    worst = max(worst, time.monotonic() - started)
print("30 downloads beside 400 slow and idle TLS connections, slowest %.1f ms" % (worst * 1000))
PY

# The server writes out its buffered access log as it stops; then no query string, so no device
# id, in any log.
kill -TERM "${pids[0]}"
wait "${pids[0]}" || fail "the server did not stop cleanly"
grep -q '"endpoint":"/api/index/setRaktype"' "$work/data/access.log" || fail "the server's access log lacks the submission"
for log in "$work/prefix/logs/"*.log "$work/data/access.log"; do
  if grep -q 'dev-proxy\|uid=' "$log"; then fail "$(basename "$log") holds a query string or device id"; fi
done
grep -q '"POST /api/index/setRaktype HTTP/1.1" 200' "$work/prefix/logs/shardline-leaderboard.access.log" ||
  fail "the proxy's access log lacks the submission"
echo "logs hold paths only"
