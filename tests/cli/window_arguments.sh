#!/usr/bin/env bash
# Arguments meant for the window are judged before anything needs a display: without one, a
# wrong argument is said with exit 1, never the toolkit's abort for want of a display.
source "$(dirname "$0")/common.bash"

# arguments | what standard error must say
cases=(
  "--bogus|unknown option '--bogus'"
  "-x|unknown option '-x'"
  "--bogus=1 Some.vtl|unknown option '--bogus=1'"
  "-platform offscreen --bogus|unknown option '--bogus'"
  "--style=fusion -bogus|unknown option '-bogus'"
  "One.vtl Two.vtl|one collection at a time"
)
for c in "${cases[@]}"; do
  args="${c%%|*}"
  says="${c#*|}"
  status=0
  # shellcheck disable=SC2086 # the arguments are split on purpose
  timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vantrel" $args \
    > out.txt 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "'$args': exit $status (134 is the abort without a display): $(cat err.txt)"
  grep -qF -- "$says" err.txt || fail "'$args' said: $(cat err.txt)"
  grep -q 'platform plugin' err.txt && fail "'$args' reached the toolkit: $(cat err.txt)"
  [ ! -s out.txt ] || fail "'$args' wrote to standard output"
done
exit 0
