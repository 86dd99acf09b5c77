#!/usr/bin/env bash
# Whether a run of the test command wrote anything into the real home, or
# left anything of its own in the temporary folder. The stages run with homes
# of their own (scripts/test.sh), so a file that appears or changes in the
# real home during the run means a program found it some other way (the
# password database, a hard-coded path) and leaked there; and every test
# removes what it makes in /tmp, so a folder of ours still there at the end
# is a test that did not clean up after itself.
#
# Usage:
#   real_home_check.sh before STATE HOME [KEPT...]   at the start of the run
#   real_home_check.sh after  STATE HOME [KEPT...]   at the end: two TAP tests
# STATE is a folder of the check's own; KEPT are absolute paths the run may
# write to (the working tree, ccache's cache). Also left out:
# TOVARU_TEST_HOME_IGNORE, paths relative to HOME separated by ":" (shell
# patterns allowed), for what other programs on the machine write there
# during the run. TOVARU_TEST_HOME_CHECK=0 skips the check.
#
# Only the places where programs keep what they keep for a user are watched
# (WATCHED below: the XDG folders, the older dot-folders that libraries still
# use, the user's Downloads): that is where each leak found so far went, and
# the rest of the home belongs to whatever else runs on the machine (a CI
# runner, an editor, a session's tools), which may write there at any time.
#
# Cheap on a large home: "before" lists only the folders; "after" walks once
# for files whose status changed since then (ctime, which no program can set
# back) and for folders that were not there. Files that went away are not
# looked for.
#
# The temporary folder (TMPDIR, or /tmp) is shared with every program on the
# machine, all of which may make and remove entries there while the run
# goes on, under names of their own. What the run's tests and scripts make
# there is named "tovaru-..." (the test helpers' folders, mktemp's templates in
# the scripts), so only entries of that name are ours: the check fails on
# those that were not there before the run and still are at its end, other
# than the runtime folder of the check's own stage (XDG_RUNTIME_DIR, which
# scripts/test.sh removes after it). TOVARU_TEST_TMP_IGNORE (names in the
# temporary folder, ":"-separated, shell patterns allowed) leaves out what
# another run of the test command on the same machine at the same time left
# there.
set -uo pipefail
mode=$1 state=$2 home=$3
shift 3
kept=("$@")

IFS=: read -r -a ignored <<<"${TOVARU_TEST_HOME_IGNORE:-}"

# find's expression that matches what is left out, to prune it.
left_out=()
for path in "${kept[@]}"; do left_out+=(-path "$path" -o); done
for pattern in "${ignored[@]}"; do
    [ -n "$pattern" ] && left_out+=(-path "$home/$pattern" -o)
done
left_out+=(-false)

WATCHED=(.cache .config .local .dbus .pki .npm .mozilla .gnome .gnupg .Xauthority .xsession-errors
    .ICEauthority Downloads)

# walk <find tests...>: the watched paths that pass, NUL-separated.
walk() {
    local roots=() name
    for name in "${WATCHED[@]}"; do
        [ -e "$home/$name" ] || [ -L "$home/$name" ] && roots+=("$home/$name")
    done
    ((${#roots[@]})) || return 0
    find "${roots[@]}" -xdev \( "${left_out[@]}" \) -prune -o "$@" -print0 2>/dev/null
}

temp=${TMPDIR:-/tmp}
temp=${temp%/}
IFS=: read -r -a temp_ignored <<<"${TOVARU_TEST_TMP_IGNORE:-}"
# ours_in_temp: the names of our entries in the temporary folder, one a line.
ours_in_temp() {
    find "$temp" -mindepth 1 -maxdepth 1 -name 'tovaru-*' -printf '%f\n' 2>/dev/null | sort
}

if [ "$mode" = before ]; then
    rm -rf "$state"
    mkdir -p "$state"
    ours_in_temp >"$state/temp-entries"
    [ -d "$home" ] || exit 0
    # The mark first: whatever changes while the folders are listed counts.
    touch "$state/mark"
    walk -type d | sort -z >"$state/folders"
    exit 0
fi

# What the run left in the temporary folder, one name a line.
left_in_temp() {
    local name pattern
    [ -f "$state/temp-entries" ] || return 0
    while IFS= read -r name; do
        [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "$temp/$name" = "${XDG_RUNTIME_DIR%/}" ] && continue
        for pattern in "${temp_ignored[@]}"; do
            # shellcheck disable=SC2053 # a shell pattern, on purpose
            [ -n "$pattern" ] && [[ $name == $pattern ]] && continue 2
        done
        echo "$name"
    done < <(ours_in_temp | comm -13 "$state/temp-entries" -)
}

title="the run wrote nothing into $home"
temp_title="the run left nothing of its own in $temp"
if [ "${TOVARU_TEST_HOME_CHECK:-1}" = 0 ]; then
    echo "ok 1 - $title # SKIP TOVARU_TEST_HOME_CHECK=0"
    echo "ok 2 - $temp_title # SKIP TOVARU_TEST_HOME_CHECK=0"
    exit 0
fi

status=0
if [ ! -f "$state/mark" ]; then
    echo "ok 1 - $title # SKIP there is no home folder to check"
else
    new_folders=$(walk -type d | sort -z | comm -z -13 "$state/folders" - | tr '\0' '\n')
    changed_files=$(walk ! -type d -cnewer "$state/mark" | tr '\0' '\n' | sort)

    # One line per finding, relative to the home: a new folder once, with the
    # number of files in it, rather than each file below it.
    report=$(awk -v home="$home/" '
        function inside_new(path,   i) {
            for (i = 1; i <= n; i++) if (index(path, tops[i] "/") == 1) return i
            return 0
        }
        FNR == NR { if ($0 != "" && !inside_new($0)) tops[++n] = $0; next }
        $0 != "" { i = inside_new($0); if (i) count[i]++; else print "written: " substr($0, length(home) + 1) }
        END { for (i = 1; i <= n; i++) printf "new folder: %s/ (%d files)\n", substr(tops[i], length(home) + 1), count[i] }
    ' <(printf '%s\n' "$new_folders") <(printf '%s\n' "$changed_files"))

    if [ -z "$report" ]; then
        echo "ok 1 - $title"
    else
        status=1
        echo "not ok 1 - $title"
        echo "  ---"
        echo "  found (TOVARU_TEST_HOME_IGNORE leaves out what other programs wrote):"
        sed 's/^/    - /' <<<"$report" | head -n 60
        echo "  ..."
    fi
fi

left=$(left_in_temp)
if [ -z "$left" ]; then
    echo "ok 2 - $temp_title"
else
    status=1
    echo "not ok 2 - $temp_title"
    echo "  ---"
    echo "  left (TOVARU_TEST_TMP_IGNORE leaves out what another run left):"
    while IFS= read -r name; do
        printf '    - %s%s (%s files)\n' "$name" "$([ -d "$temp/$name" ] && echo /)" \
            "$(find "$temp/$name" ! -type d 2>/dev/null | wc -l)"
    done <<<"$left" | head -n 60
    echo "  ..."
fi
exit "$status"
