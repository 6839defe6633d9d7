# What the byte-for-byte comparisons of two builds share (sourced by compare_tarsk_runs.sh and
# compare_kesp_runs.sh): the work folder, the frozen clock, a run in a folder and the tally of the
# runs of both sides. Expects old, new and here to be set.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The CPU clock and the date stand still in both runs (a preloaded stand-in for clock_gettime and
# time), so timing tables, CPU-time abscissae and the dates in headers are the same whenever the
# computations are.
cc -shared -fPIC -O2 -o "$work/still.so" "$here/scripts/frozen_clock.c" || exit 2

same=0; differ=0; stopped=0; resumed=0; res_differ=0; res_stopped=0

# run_in DIR PROGRAM ARGS...: runs the program in DIR with the clock frozen and no input; its
# console goes to stdout.txt and stderr.txt, its exit status to the last line of stdout.txt.
run_in() {
  local dir=$1; shift
  (cd "$dir" && LD_PRELOAD="$work/still.so" timeout 300 "$@" < /dev/null > stdout.txt 2> stderr.txt
   echo "exit $?" >> stdout.txt)
}

# check_run NAME: counts the first runs of NAME (in old/ and new/): stopped, same or different.
check_run() {
  grep -q "^exit 0$" "$work/new/$1/stdout.txt" || { stopped=$((stopped + 1)); [ -n "${VERBOSE:-}" ] && echo "stops: $1"; }
  if diff -r "$work/old/$1" "$work/new/$1" > /dev/null; then
    same=$((same + 1))
  else
    differ=$((differ + 1)); echo "DIFFERS: $1"; diff -rq "$work/old/$1" "$work/new/$1" | head -5
  fi
}

# check_second_run NAME HOW: counts the runs of NAME that went on from the first ones (in old-res/
# and new-res/); HOW names them in the lines it prints ("resumed", "continued").
check_second_run() {
  resumed=$((resumed + 1))
  grep -q "^exit 0$" "$work/new-res/$1/stdout.txt" || { res_stopped=$((res_stopped + 1)); [ -n "${VERBOSE:-}" ] && echo "$2 run stops: $1"; }
  if ! diff -r "$work/old-res/$1" "$work/new-res/$1" > /dev/null; then
    res_differ=$((res_differ + 1)); echo "DIFFERS ($2): $1"; diff -rq "$work/old-res/$1" "$work/new-res/$1" | head -5
  fi
}
