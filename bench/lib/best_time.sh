# Sourced by the bench scripts.
# best_time COMMAND: the best (smallest) wall time in nanoseconds of $runs runs of a shell
# command, its output discarded. The best run is the one least disturbed by the rest of the
# machine.
best_time() {
  best=
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    sh -c "$1" >/dev/null
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    i=$((i + 1))
  done
  echo "$best"
}
