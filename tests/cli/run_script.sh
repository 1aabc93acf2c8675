#!/usr/bin/env bash
# scripts/run.sh starts the program in the folder it was run from, never in the checkout:
# run here from a copy of the script in a stand-in checkout whose install, build and program
# only tell where they were started and with what.
script="$(cd "$(dirname "$0")/../../scripts" && pwd)/run.sh"
source "$(dirname "$0")/common.bash"
checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$checkout/build" "$checkout/elsewhere" "$work/user folder"
cp "$script" "$checkout/scripts/run.sh"
for step in install-deps build; do
  printf '#!/usr/bin/env bash\necho "%s in $PWD" >> "%s/steps.txt"\n' "$step" "$work" \
    > "$checkout/scripts/$step.sh"
done
for program in build/vantrel elsewhere/vantrel; do
  printf '#!/usr/bin/env bash\necho "started in $PWD with $*" >> "%s/steps.txt"\n' "$work" \
    > "$checkout/$program"
  chmod +x "$checkout/$program"
done

cd "$work/user folder"
bash "$checkout/scripts/run.sh" List.vtl || fail "run.sh exit $?"
grep -qx "started in $work/user folder with List.vtl" "$work/steps.txt" ||
  fail "the program was not started in the user's folder: $(cat "$work/steps.txt")"
grep -q "^install-deps in " "$work/steps.txt" && grep -q "^build in " "$work/steps.txt" ||
  fail "the install and build steps did not run: $(cat "$work/steps.txt")"

# A build folder named relative to the checkout, as build.sh takes it.
: > "$work/steps.txt"
VANTREL_BUILD_DIR=elsewhere bash "$checkout/scripts/run.sh" || fail "run.sh exit $?"
grep -qx "started in $work/user folder with " "$work/steps.txt" ||
  fail "VANTREL_BUILD_DIR: $(cat "$work/steps.txt")"
[ ! -e "$checkout/Newfile.vtl" ] || fail "a file was made in the checkout"
exit 0
