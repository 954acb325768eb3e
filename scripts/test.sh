#!/usr/bin/env bash
# Installs what is missing, builds Quillon twice (normal, and with the
# address and undefined-behaviour sanitizers) and runs every test in both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
# The tests run two to a core: most of them spend as long waiting on the
# processes, servers and deadlines they judge as computing (on 2 cores the
# normal build's tests take 185 s one to a core and 131 s two to a core),
# but no more at once than there are whole GiB of memory free (the
# sanitizer build's tests are the larger).
cores="$(nproc)"
memory_gib="$(awk '/^MemAvailable:/ {print int($2 / 1048576)}' /proc/meminfo)"
jobs=$(( 2 * cores ))
if [ "${memory_gib:-0}" -lt "$jobs" ]; then
  jobs=$(( memory_gib > cores ? memory_gib : cores ))
fi
# The DXF drawing check imports matplotlib, whose first import builds a font
# cache for a minute or more: build it once here, not inside a timed test,
# with the system's Python that the checks run (a python3 found first on the
# PATH may be another, without matplotlib).
/usr/bin/python3 -c "import matplotlib.font_manager" >/dev/null 2>&1 || true

# A build's tests. The display tests (label x11) run on a virtual X server
# of their own, one at a time: they share its pointer, keyboard and
# clipboard. The server is told not to reset when its last client leaves,
# so that a program connecting just then is never refused. They run beside
# the other tests, which run $jobs at a time: each run alone leaves much of
# the cores idle while its tests wait on the servers, programs and deadlines
# they judge. The display tests' run keeps its logs in the build's
# tests/Testing/ (the other run's are in Testing/) and its report in
# display-tests.log, shown once both runs have ended; the build's tests
# fail if either run failed. The test programs are asked for their tests
# first, once, so that the two runs do not write those lists at once.
# tests <build dir> <time limit> <display tests' own setting, or ""> [<settings>...]
tests() {
  local dir="$1" limit="$2" display_settings="$3"; shift 3
  local display status=0 display_status=0
  (cd "$dir" && env "$@" ctest -N >/dev/null)
  # in a process group of its own, so that it ends with the script
  set -m
  (cd "$dir/tests" && env "$@" ${display_settings:+"$display_settings"} \
     xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout "$limit" -L x11) \
    </dev/null >"$dir/display-tests.log" 2>&1 &
  display=$!
  set +m
  trap 'kill -- -'"$display"' 2>/dev/null || true' EXIT
  (cd "$dir" && env "$@" ctest --output-on-failure -j"$jobs" --timeout "$limit" -LE x11) || status=$?
  wait "$display" || display_status=$?
  trap - EXIT
  echo "The display tests (label x11), one at a time on a virtual X server:"
  cat "$dir/display-tests.log"
  [ "$status" -eq 0 ] && [ "$display_status" -eq 0 ]
}
trap 'exit 130' INT
trap 'exit 143' TERM

# build/ as scripts/run.sh configures it (CMakeLists.txt chooses its
# flags), so that whatever the program's run compiled is not compiled again.
bash "$root/scripts/build.sh" "$root/build"
tests "$root/build" 300 ""

bash "$root/scripts/build.sh" "$root/build-asan" -DQUILLON_SANITIZE=ON -DQUILLON_BENCHMARKS=OFF
tests "$root/build-asan" 600 "LSAN_OPTIONS=suppressions=$root/scripts/lsan-display.supp" \
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
echo "all tests passed (normal and sanitizer builds)"
