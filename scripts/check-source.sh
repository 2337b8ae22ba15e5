#!/bin/sh
# The source gate of `make test`: every C++ file is clang-formatted and opens with a line
# saying what it is for. Prints each offender and fails when there is one.
set -e
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' '*.hpp' 2>/dev/null || find src app tests bench fuzz -name '*.cpp' -o -name '*.h')
status=0
if command -v clang-format >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  if ! clang-format --dry-run -Werror $files 2>/tmp/cubimora-format.log; then
    grep -o '^[^:]*:[0-9]*' /tmp/cubimora-format.log | sort -u | sed 's/^/not clang-formatted: /' >&2
    echo "run: clang-format -i <file>" >&2
    status=1
  fi
else
  echo "error: clang-format is missing (install clang-format)" >&2
  status=1
fi
for f in $files; do
  first=$(head -n 1 "$f")
  case "$first" in
    //*|/\**) ;;
    *) echo "$f: the first line must be a comment saying what the file is for" >&2; status=1 ;;
  esac
done
exit $status
