# Sourced by the bench scripts.
# best_times COMMAND...: the best (smallest) wall time in nanoseconds of $runs runs of each
# shell command, one line each in the order given, their output discarded. The commands take
# turns (A B A B ...), so that a busy moment of the machine falls on all of them alike.
best_times() {
  i=0
  while [ "$i" -lt "$runs" ]; do
    n=0
    for command in "$@"; do
      start=$(date +%s%N)
      sh -c "$command" >/dev/null
      end=$(date +%s%N)
      t=$((end - start))
      eval "best=\${best_$n:-}"
      if [ -z "$best" ] || [ "$t" -lt "$best" ]; then eval "best_$n=$t"; fi
      n=$((n + 1))
    done
    i=$((i + 1))
  done
  n=0
  for command in "$@"; do
    eval "echo \$best_$n; unset best_$n"
    n=$((n + 1))
  done
}
