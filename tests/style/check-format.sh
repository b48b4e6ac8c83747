#!/bin/sh
# check-format.sh CLANG_FORMAT: run from the source folder; lists every C++ file
# whose layout differs from .clang-format and exits 1 if there is one.
set -eu
format=$1
bad=0
for f in $(find game notifier tools tests bench fuzz -name '*.cpp' -o -name '*.h' | sort); do
    if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (clang-format -i $f)"
        bad=1
    fi
done
exit $bad
