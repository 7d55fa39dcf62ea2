#!/usr/bin/env bash
# The trial of two computers with the program itself on two X displays: A straight to the
# PostgreSQL server, B through the loopback relay. B offline stocks in 5 lb while A stocks in 7;
# B's link comes back; B offline stocks in again while another computer deletes the material;
# then A's user is demoted on another computer. Screenshots of each screen at each step.
#   dos_computadoras_pantallas.sh BUILD_DIR OUT_DIR     (QUARNEL_TEST_PG_* of a running server)
# BUILD_DIR holds quarnel (the program) and quarnel_relay; the steps that another computer takes
# (seeding, the delete, the demotion) are quarnel_computadora's, from COMPUTADORA_DIR (default
# BUILD_DIR).
set -euo pipefail
build=$(cd "$1" && pwd) out=$2
tools=${COMPUTADORA_DIR:-$build}
mkdir -p "$out"
work=$(mktemp -d /tmp/quarnel-pantallas.XXXXXX)
empresa=pantallas$RANDOM$RANDOM
relay_port=$(( 42000 + RANDOM % 8000 ))
pids=()
acabar() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap acabar EXIT

otra() { printf '%s\nfin\n' "$*" | "$tools/quarnel_computadora" C "$empresa" "$QUARNEL_TEST_PG_PORT" >/dev/null; }
foto() { import -display ":$1" -window root "$out/$2.png"; }
pulsar() { DISPLAY=:$1 xdotool mousemove "$2" "$3" click 1; }
escribir() { DISPLAY=:$1 xdotool type --delay 40 "$2"; }
tecla() { DISPLAY=:$1 xdotool key "$2"; }

otra "semilla AB0001 136"
"$build/quarnel_relay" "$relay_port" "$QUARNEL_TEST_PG_PORT" >/dev/null & pids+=($!)
for d in 77 78; do Xvfb ":$d" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!); done
sleep 1
lanzar() {  # NAME DISPLAY PORT
  mkdir -p "$work/$1"
  printf '[General]\nempresaId=%s\n' "$empresa" >"$work/$1/prefs.ini"
  (cd "$build" && env DISPLAY=":$2" QUARNEL_DB_BACKEND=postgres QUARNEL_PG_HOST="$QUARNEL_TEST_PG_HOST" QUARNEL_PG_PORT="$3" \
     QUARNEL_PG_DATABASE="$QUARNEL_TEST_PG_DATABASE" QUARNEL_PG_USER="$QUARNEL_TEST_PG_USER" \
     QUARNEL_PREFS_FILE="$work/$1/prefs.ini" XDG_DATA_HOME="$work/$1/data" HOME="$work/$1" ./quarnel >"$work/$1/log" 2>&1) &
  pids+=($!)
}
lanzar A 77 "$QUARNEL_TEST_PG_PORT"
lanzar B 78 "$relay_port"
sleep 6
entrar() {  # DISPLAY USER PASSWORD
  pulsar "$1" 300 390; escribir "$1" "$2"; pulsar "$1" 300 466; escribir "$1" "$3"; tecla "$1" Return
}
entrar 77 ana 1
entrar 78 luis 2
sleep 4
foto 77 A-1-signed-in; foto 78 B-1-signed-in
entrada() { pulsar "$1" 1110 265; sleep 1; escribir "$1" "$2"; tecla "$1" Return; sleep 1.5; }

kill -USR1 "${pids[0]}"; sleep 1                      # B's link down
entrada 78 5; foto 78 B-2-offline-stock-in-5
entrada 77 7; foto 77 A-3-online-stock-in-7
kill -USR2 "${pids[0]}"; sleep 8                      # B's link back
foto 77 A-4-after-the-link-is-back; foto 78 B-4-after-the-link-is-back

kill -USR1 "${pids[0]}"; sleep 1
entrada 78 5; foto 78 B-5-offline-stock-in-5
otra "carga
entrar ana 1
borrar AB0001
espera 1500"
kill -USR2 "${pids[0]}"
for i in 1 2 3 4 5 6; do sleep 0.7; foto 78 "B-6-after-the-link-is-back-$i"; done
foto 77 A-6-after-the-delete

otra "carga
rol ana Viewer
espera 1000"
sleep 1.5
foto 77 A-7-after-ana-was-demoted-elsewhere
echo "screens in $out"
