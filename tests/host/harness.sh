# Sourced by the hosts' end-to-end scripts: a folder of the script's own in $tmp (named after
# $1), the programs it starts in the background (their ids in $pids) ended with it, and fail.
tmp=$(mktemp -d "/tmp/$1.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
