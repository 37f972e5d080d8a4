#!/usr/bin/env bash
# PrecompiledHeaderSum.sh <source folder> <compiler> <argument>...
# The compiler launcher of umbrava_test_headers (tests/): runs the compile as given and, where it
# makes a clang precompiled header (-emit-pch), writes "<header>.sum" beside it. The compiler cache,
# told to (CCACHE_PCH_EXTSUM), reads a unit's precompiled header through that file instead of the
# header's own bytes, which name the clone's folders: with it a fresh clone elsewhere finds the
# test units in the cache although it made its own header.
#
# The sum must change whenever the header could hold something else, or the cache would hand out
# objects compiled against another header. It covers all that the header is made from: the
# compiler's version, the compile's arguments, and what the compiler read, preprocessed with its
# line markers and every macro definition (a changed GoogleTest or system header changes it, even
# when only its lines move). The source and build folders in these are written as names, so that
# the sum is the same in every clone. The old sum is removed before the compile and the new one is
# written only once the header is made: a header whose sum could not be written is removed too, and
# the compile fails.
set -uo pipefail
source_dir="$1"
shift
arguments=("$@")

output=""
makes_header=0
for ((i = 0; i < ${#arguments[@]}; i++)); do
    case "${arguments[i]}" in
    -o) output="${arguments[i + 1]:-}" ;;
    -emit-pch) makes_header=1 ;;
    esac
done
[ "$makes_header" = 1 ] && [ -n "$output" ] || exec "$@"

sum="$output.sum"
rm -f "$sum" "$sum.new"
"$@" || exit $?

# The same compile, preprocessed: without the header's output, its dependency file or the
# request to make a precompiled header.
preprocess=()
for ((i = 0; i < ${#arguments[@]}; i++)); do
    argument="${arguments[i]}"
    case "$argument" in
    -Xclang)
        if [ "${arguments[i + 1]:-}" = -emit-pch ]; then
            i=$((i + 1))
        else
            preprocess+=("$argument")
        fi
        ;;
    -o | -MF | -MT | -MQ) i=$((i + 1)) ;;
    -c | -MD | -MMD) ;;
    *) preprocess+=("$argument") ;;
    esac
done

# The longer folder is named first, so that a build folder inside the source folder keeps its own
# name.
build_dir="$PWD"
if [ ${#build_dir} -ge ${#source_dir} ]; then
    first="$build_dir" first_name="<build>" second="$source_dir" second_name="<source>"
else
    first="$source_dir" first_name="<source>" second="$build_dir" second_name="<build>"
fi
# Literal replacement (awk's index, not a pattern): a folder's name may hold any character.
name_folders() {
    FIRST="$first" FIRST_NAME="$first_name" SECOND="$second" SECOND_NAME="$second_name" awk '
        function name(line, folder, folder_name,    at, result) {
            result = ""
            while ((at = index(line, folder)) > 0) {
                result = result substr(line, 1, at - 1) folder_name
                line = substr(line, at + length(folder))
            }
            return result line
        }
        { print name(name($0, ENVIRON["FIRST"], ENVIRON["FIRST_NAME"]),
                     ENVIRON["SECOND"], ENVIRON["SECOND_NAME"]) }'
}

if {
    echo "== compiler"
    "${arguments[0]}" --version &&
        echo "== arguments" &&
        printf '%s\n' "${arguments[@]:1}" &&
        echo "== preprocessed" &&
        "${preprocess[@]}" -E -dD -o -
} | name_folders | sha256sum >"$sum.new" && mv "$sum.new" "$sum"; then
    exit 0
fi
echo "PrecompiledHeaderSum.sh: could not write $sum" >&2
rm -f "$output" "$sum" "$sum.new"
exit 1
