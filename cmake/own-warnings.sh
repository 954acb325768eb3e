#!/usr/bin/env bash
# own-warnings.sh <source dir> <build dir> <compile command...>
#
# Runs one compile and fails it when the compiler warned about one of the
# project's own files (its sources and headers, and what the build
# generates): a warning in our code is an error, whichever flag raised it.
# Warnings located in the system's headers are shown and let through: GCC 12
# reports -Warray-bounds and -Wrestrict inside <bits/char_traits.h> for
# std::string code inlined into ours that is correct, and turning those
# flags off would hide them in our own files as well.
#
# Every diagnostic reaches the terminal unchanged. A failed compile leaves
# no object behind, so the next build compiles it again, and a cached
# compile that replays a warning fails alike.
src="$1"; build="$2"; shift 2

# The compiler's messages (its standard error) kept, its output passed on.
messages="$({ "$@" 2>&1 1>&3 3>&-; } 3>&1)"
status=$?
[ -n "$messages" ] && printf '%s\n' "$messages" >&2
[ $status -eq 0 ] || exit $status
case "$messages" in *warning:*) ;; *) exit 0 ;; esac

own=""
# Colours, when the compiler was asked for them, are no part of a path.
plain="$(printf '%s\n' "$messages" | sed 's/\x1b\[[0-9;]*[mK]//g')"
while IFS= read -r line; do
  [[ "$line" =~ ^([^:]+):[0-9]+(:[0-9]+)?:\ warning: ]] || continue
  file="${BASH_REMATCH[1]}"
  case "$file" in
    "$src"/* | "$build"/* | [!/]*) own="$own$line"$'\n' ;;  # a relative path is the build's own
  esac
done <<<"$plain"
[ -z "$own" ] && exit 0

# The object of a failed compile goes, so that it is not taken as built.
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && rm -f -- "$arg"
  prev="$arg"
done
{
  echo "error: the compiler warned about the project's own files (a warning there fails the build):"
  printf '%s' "$own" | sed 's/^/  /'
} >&2
exit 1
