#!/usr/bin/env bash
# Checks that every C and C++ file changed since the commit below is as clang-format 14 (Debian's
# clang-format-14, the version the code is formatted with; others break lines differently) and
# the repository's .clang-format leave it, and names each one that is not. Fails when any is not.
#
# Which files: every tracked or new (not ignored) .c, .cpp, .h file whose content differs from
# that commit, committed or not. The check runs where only main is cloned, so "changed" cannot
# come from a branch's diff; the recorded commit is a fixed point on main. Files changed since
# then must be formatted whole; older ones that nobody has touched since are left as they are.
# Move the commit on (to a later one of main) only when every file then is formatted.
#
#   scripts/check-format.sh          the check
#   scripts/check-format.sh --fix    formats those files in place
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
base=f61e8fe2cc5fd634cdb58b2dffd2977a75bf22c4

formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: $root is not a git checkout: the changed files cannot be found" >&2
  exit 2
fi
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "check-format: commit $base is not in this clone (a shallow one?): the changed files" \
    "cannot be found; clone with main's history" >&2
  exit 2
fi

files=()
while IFS= read -r -d '' file; do
  [[ -f $file ]] && files+=("$file")
done < <({
  git diff -z --name-only --no-renames "$base" -- '*.c' '*.cpp' '*.h'
  git ls-files -z --others --exclude-standard -- '*.c' '*.cpp' '*.h'
} | sort -zu)

if ((${#files[@]} == 0)); then
  echo "Format: no C or C++ file changed since ${base:0:12}"
  exit 0
fi
if [[ ${1:-} == --fix ]]; then
  "$formatter" -i "${files[@]}"
  echo "Format: formatted ${#files[@]} files changed since ${base:0:12}"
  exit 0
fi

unformatted=()
for file in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done
if ((${#unformatted[@]} > 0)); then
  echo "Format: ${#unformatted[@]} of ${#files[@]} files changed since ${base:0:12} are not" \
    "formatted with $formatter:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Fix: $formatter -i FILE..., or scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "Format: the ${#files[@]} C and C++ files changed since ${base:0:12} are formatted"
