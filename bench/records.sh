#!/usr/bin/env bash
# Measures the records service: verified submissions per second of a Jumbo
# game (six colours, the 55 cells with no neighbour filled, then the name)
# with 1, 4 and 15 verifier workers on SQLite and on PostgreSQL (a cluster
# of its own, started here), and table reads per second at 200 concurrent
# clients (wrk), against the replay host's own time for the same game.
# Each submission is a fresh deal's recording, made before the clock runs.
# The submissions are posted by korvale-bench-post (post.cpp), twice as many
# at once as workers, each client on one kept connection.
# Usage: bench/records.sh BUILD_DIR [SUBMISSIONS]   (needs curl, wrk and postgresql-15)
set -euo pipefail
build=$(cd "${1:?usage: bench/records.sh BUILD_DIR [SUBMISSIONS]}" && pwd)
count=${2:-120}
for tool in curl wrk; do command -v $tool >/dev/null || { echo "records.sh: $tool is not installed" >&2; exit 2; }; done
pgbin=/usr/lib/postgresql/15/bin
work=$(mktemp -d)
chmod 711 "$work"  # the PostgreSQL user passes through it
as=()
service=
cleanup() {
  [ -n "$service" ] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null
  [ -d "$work/pg/data" ] && (cd / && "${as[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1)
  rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s.%N; }
calc() { awk "BEGIN { print $* }"; }
hex() { od -An -v -tx1 "$1" | tr -d ' \n' | tr a-f A-F; }

# PostgreSQL as an unprivileged user (nobody, when this runs as root).
mkdir "$work/pg"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work/pg"
  as=(runuser -u nobody --)
fi
(cd / && LC_ALL=C "${as[@]}" "$pgbin/initdb" -D "$work/pg/data" -U korvale -A trust -E UTF8 >/dev/null)
(cd / && "${as[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
  -o "-k $work/pg -c listen_addresses='' -c max_connections=300" start >/dev/null)
postgres() { (cd / && "${as[@]}" "$pgbin/createdb" -h "$work/pg" -U korvale "$1") && echo "postgresql:///$1?host=$work/pg&user=korvale"; }

# Starts the service on a free port with that database and workers.
start() {
  "$build/korvale-records" serve --listen 127.0.0.1:0 --database "$1" --workers "$2" --queue 1000 \
    --deals-per-minute 1000000 --runs-per-minute 1000000 2>"$work/service.err" &
  service=$!
  for _ in $(seq 100); do grep -q 'listening on' "$work/service.err" && break; sleep 0.05; done
  url=http://127.0.0.1:$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$work/service.err")
}
stop() { kill "$service"; wait "$service" || true; service=; }

# A recording of the Jumbo game on a deal of the service's, as the game
# leaves it (its expect lines from a replay of it).
game() {
  echo "file KORVALE.CFG 030006000700010000"
  echo "deal $1 $2"
  echo "key 4"
  for r in $(seq 0 9); do for c in a b c d e f g h i j k; do
    [ $(( ($(printf '%d' "'$c") - 97 + r) % 2 )) -eq 0 ] && echo "type $c$r"
  done; done
  printf 'key F10\ntype BENCH\nkey Enter\nkey 9\nkey 9\n'
}
record() {  # deal id, seed, file
  local dir=$work/replay-$1
  mkdir "$dir"
  game "$1" "$2" >"$dir/run.txt"
  (cd "$dir" && "$build/korvale-replay" run.txt >/dev/null)
  { cat "$dir/run.txt"; for f in KORVALE.CFG KORVALE.REC; do echo "expect $f $(hex "$dir/$f")"; done; } >"$3"
  rm -rf "$dir"
}
export -f game record hex
export build work

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# The replay host's own time for the game: a replay, and a verification.
start "sqlite:$work/first.db" 1
deal=$(curl -s -X POST --data '{"board": 3, "colours": 6}' "$url/api/deals")
id=$(sed 's/.*"deal":"\([^"]*\)".*/\1/' <<<"$deal") seed=$(sed 's/.*"seed":"\([^"]*\)".*/\1/' <<<"$deal")
record "$id" "$seed" "$work/one.txt"
stop
for _ in 1 2 3 4 5; do
  rm -rf "$work/alone" && mkdir "$work/alone"
  t0=$(now); (cd "$work/alone" && "$build/korvale-replay" ../one.txt >/dev/null); t1=$(now)
  calc "$t1 - $t0"
done | median >"$work/replay-time"
for _ in 1 2 3 4 5; do
  t0=$(now); "$build/korvale-replay" --verify "$work/one.txt" >/dev/null; t1=$(now)
  calc "$t1 - $t0"
done | median >"$work/verify-time"
replay=$(cat "$work/replay-time") verify=$(cat "$work/verify-time")
cores=$(nproc)
printf 'one Jumbo game: korvale-replay %.1f ms, korvale-replay --verify %.1f ms; %d cores\n' \
  "$(calc "$replay * 1000")" "$(calc "$verify * 1000")" "$cores"
printf 'aim: 80 %% of cores / one verification = %.0f submissions/s\n' "$(calc "0.8 * $cores / $verify")"

printf '\n| back end | workers | verified submissions/s | table reads/s (200 clients) |\n|---|---|---|---|\n'
for backend in sqlite postgresql; do
  for workers in 1 4 15; do
    if [ $backend = sqlite ]; then database=sqlite:$work/$workers.db; else database=$(postgres "w$workers"); fi
    start "$database" "$workers"
    mkdir -p "$work/runs-$backend-$workers"
    for i in $(seq "$count"); do
      curl -s -X POST --data '{"board": 3, "colours": 6}' "$url/api/deals" |
        sed "s/.*\"deal\":\"\\([^\"]*\\)\".*\"seed\":\"\\([^\"]*\\)\".*/\\1 \\2 $i/"
    done | xargs -P "$cores" -L 1 bash -c 'record "$0" "$1" "$work/runs-'"$backend-$workers"'/$2.txt"'
    read -r ranked seconds < <("$build/bench/korvale-bench-post" "$url" $((workers * 2)) \
      "$work/runs-$backend-$workers"/*.txt)
    [ "$ranked" -eq "$count" ] || echo "records.sh: only $ranked of $count submissions ranked" >&2
    rate=$(calc "$count / $seconds")
    reads=-
    if [ "$workers" -eq 15 ]; then
      reads=$(wrk -t 8 -c 200 -d 5s "$url/api/records?board=3&colours=6" | sed -n 's/^Requests\/sec: *\([0-9.]*\)/\1/p')
      reads=$(printf '%.0f' "$reads")
    fi
    printf '| %s | %d | %.1f | %s |\n' "$backend" "$workers" "$rate" "$reads"
    stop
  done
done
