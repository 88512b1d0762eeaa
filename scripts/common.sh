# Shared by the scripts: configure and build one build directory.
# usage: pp_build DIR BUILD_TYPE [extra cmake args...]
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

pp_build() {
  local dir="$1" type="$2"
  shift 2
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$JOBS"
}
