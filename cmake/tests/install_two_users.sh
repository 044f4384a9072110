#!/bin/sh
# install_two_users.sh BUILD_DIR USER_DAY
# The installed suite used by two users of one group on one workstation:
# installed into a prefix, its data folder made the group's with the one
# documented command, then each user in turn starts the installed suite
# headless, saves a customer, prints an invoice to PDF and backs up
# (USER_DAY, run with the installed libraries), each seeing the other's
# customers, the first with a umask that keeps everything to himself;
# each points the connection in turn, the second rebuilds the database
# from a backup, a user outside the group is told which folder refuses
# him, and a pipe or a link where ConnStr.INI belongs holds nobody; then
# a re-install, after which both still work and the data folder is as it
# was; last, an older install's data found by a start is taken over as
# the command takes it over. Needs root (it makes the users and the
# group): skipped otherwise (exit 77).
# What a run makes (users, group, folder) is written down first in its own
# ledger in the build, named by its process, and removed however the run
# ends: at its exit, on a signal (CTest's own too: the run then ends at its
# next word), by the cleanup test CTest runs after it (a timeout kills the
# run), or by the next run. A ledger is undone only once its run is gone,
# so runs that overlap in one build never take each other's users.
#   install_two_users.sh --undo BUILD_DIR   removes what the ledgers of
#                                           ended runs list.
set -eu
if [ "${1:-}" = --undo ]; then undo_only=1; shift; else undo_only=""; fi
build=$1
driver=${2:-}
ledger=$build/install_two_users.made.$$
# The system's account files stay locked while another program (another
# run's useradd, on a slow disk for long) changes them: wait for them.
accounts() {
    tries=0
    while ! said=$("$@" 2>&1); do
        case $said in
        *"cannot lock"*)
            tries=$((tries + 1))
            [ "$tries" -lt 300 ] || { echo "$said" >&2; return 1; }
            sleep 1 ;;
        *) echo "$said" >&2; return 1 ;;
        esac
    done
}
# Each name as a run makes it, never another: a ledger removes nothing
# else, whatever it says.
undo() {
    ledger_to_undo=${1:-$ledger}
    [ -f "$ledger_to_undo" ] || return 0
    for kind in user group folder; do
        while read -r what name; do
            [ "$what" = "$kind" ] || continue
            case $kind:$name in
            user:brt[0-9]*[abc])
                pkill -KILL -u "$name" > /dev/null 2>&1 || true
                accounts userdel -f "$name" > /dev/null 2>&1 || true ;;
            group:brt[0-9]*) accounts groupdel "$name" > /dev/null 2>&1 || true ;;
            folder:/tmp/brontesa-two-users.*) rm -rf "$name" ;;
            esac
        done < "$ledger_to_undo"
    done
    rm -f "$ledger_to_undo"
}
# The ledgers of runs that ended without undoing them (an older build's
# single ledger too).
undo_ended() {
    for old in "$build"/install_two_users.made "$build"/install_two_users.made.*; do
        [ -f "$old" ] || continue
        pid=${old##*.made.}
        case $pid in
        ''|*[!0-9]*) ;;
        *) run_goes_on "$pid" && continue ;;
        esac
        undo "$old"
    done
}
# Whether the run of that process goes on: a process of that number that
# is such a run, and not one that ended and waits to be reaped.
run_goes_on() {
    state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2> /dev/null || true)
    [ -n "$state" ] && [ "$state" != Z ] && grep -q install_two_users "/proc/$1/cmdline" 2> /dev/null
}
if [ -n "$undo_only" ]; then
    [ "$(id -u)" = 0 ] && undo_ended
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    echo "install_two_users: skipped, it needs root to make two users and a group"
    exit 77
fi
for tool in useradd groupadd userdel groupdel runuser timeout mkfifo; do
    command -v $tool > /dev/null || { echo "install_two_users: skipped, $tool is missing"; exit 77; }
done
undo_ended
trap undo EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# CTest stopped by a signal leaves the run going on its own: its next word
# meets the closed pipe, and the run ends there, cleaning up quietly.
trap 'exec > /dev/null 2>&1; exit 141' PIPE
tag=brt$$
group=$tag
work=$(mktemp -d /tmp/brontesa-two-users.XXXXXX)
echo "folder $work" >> "$ledger"
chmod 755 "$work"
echo "group $group" >> "$ledger"
accounts groupadd "$group"
for who in a b c; do
    u=$tag$who
    echo "user $u" >> "$ledger"
    # c is no user of the suite: not in the group.
    if [ "$who" = c ]; then accounts useradd -M -N -g nogroup -d "$work/$who" -s /bin/sh "$u"
    else accounts useradd -M -N -g "$group" -d "$work/$who" -s /bin/sh "$u"; fi
    mkdir -p "$work/$who/out"
    chown -R "$u" "$work/$who"
    chmod 700 "$work/$who"
done
# The driver where both users reach it.
mkdir -p "$work/bin"
cp "$driver" "$work/bin/user_day"
chmod 755 "$work/bin" "$work/bin/user_day"

prefix=$work/prefix
program=$prefix/lib/brontesa2
data=$work/dati
install_suite() {
    BRONTESA_DATA_DIR=$data cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
        { cat "$work/install.log"; exit 1; }
}
install_suite
"$program/brontesa-dati" condividi "$group"

# As user who, with the file-creation mask $mask (022 unless set): the
# installed suite started headless (its boxes written to the error
# output), then the day's work through the driver. Nothing may wait for
# ever (on a pipe): ended after five minutes. Waited for in the
# background, so that a signal to the run is heard at once.
as_user() {
    who=$1; shift
    timeout 300 runuser -u "$tag$who" -- sh -c 'umask "$0" && exec "$@"' "${mask:-022}" env -i PATH=/usr/bin:/bin \
        HOME="$work/$who" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@" &
    wait $!
}
tool() { who=$1; shift; as_user "$who" "$program/brontesa-dati" "$@"; }
# What either user made in the data folder the whole group writes.
all_shared() {
    unshared=$(find "$data" \( -type d \( ! -perm -2070 \) \) -o \( -type f ! -perm -0060 \) )
    [ -z "$unshared" ] || { echo "Not the group's to write ($1):"; ls -ld $unshared; exit 1; }
}
# The command as user who must fail (exit 1) saying what it should.
refused() {
    who=$1 said=$2; shift 2
    if tool "$who" "$@" > "$work/refused.log" 2>&1; then
        echo "user $who: brontesa-dati $* did not fail:"; cat "$work/refused.log"; exit 1
    fi
    grep -q "$said" "$work/refused.log" || { echo "user $who: brontesa-dati $* said:"; cat "$work/refused.log"; exit 1; }
}
start_suite() {
    who=$1
    as_user "$who" BRONTESA_OPEN=BRT2Base.Clienti BRONTESA_SCREENSHOT="$work/$who/out/suite.png" \
        "$program/Brontesa2" > "$work/$who/out/suite.log" 2>&1 || { cat "$work/$who/out/suite.log"; exit 1; }
    if grep -q '^(' "$work/$who/out/suite.log"; then
        echo "The suite of user $who said:"
        cat "$work/$who/out/suite.log"
        exit 1
    fi
    [ -s "$work/$who/out/suite.png" ] || { echo "The suite of user $who showed nothing"; exit 1; }
}
day() {
    who=$1 customer=$2 others=$3
    start_suite "$who"
    as_user "$who" LD_LIBRARY_PATH="$program" BRONTESA_CUSTOMER="$customer" BRONTESA_OTHERS="$others" \
        BRONTESA_OUT="$work/$who/out" BRONTESA_TOOL="$program/brontesa-dati" "$work/bin/user_day" > "$work/day.log" 2>&1 ||
        { echo "user $who, customer $customer:"; cat "$work/day.log"; exit 1; }
    echo "user $who, customer $customer: $(grep '^Totals' "$work/day.log")"
}

# The first user keeps everything to himself by his umask: what the suite
# makes in the data folder is still the group's, so the second prints.
mask=077
day a "Officine Anna" ""
mask=022
all_shared "umask 077"
day b "Officine Bruno" "Officine Anna"
day a "Officine Anna due" "Officine Bruno"

# Each user points the connection in turn at the data folder's database,
# replacing the file the other wrote.
for who in a b a; do
    tool "$who" connessione "$data/tessaro.db" > "$work/conn.log" 2>&1 ||
        { echo "user $who: connessione failed:"; cat "$work/conn.log"; exit 1; }
done
all_shared "connessione"

# The second user rebuilds the database from his backup (the database
# gone): the first then starts, works and backs up on it.
mv "$data/tessaro.db" "$work/tessaro-prima.db"
rm -f "$data/tessaro.db.postazioni"
tool b restore "$work/b/out/copia.db" --crea > "$work/crea.log" 2>&1 ||
    { echo "user b: restore --crea failed:"; cat "$work/crea.log"; exit 1; }
all_shared "restore --crea"

# A user outside the group is told which folder refuses him, not that
# the database is missing.
refused c "non si può raggiungere" backup "$work/c/out/copia.db"
refused c "non si può raggiungere" restore "$work/b/out/copia.db"

# A pipe, then a link, where ConnStr.INI belongs (any user of the group
# can make one): the start and the tool name it and hold nobody.
mv "$data/ConnStr.INI" "$work/ConnStr.INI"
for kind in pipe link; do
    if [ $kind = pipe ]; then as_user b mkfifo "$data/ConnStr.INI"
    else as_user b ln -s "$work/ConnStr.INI" "$data/ConnStr.INI"; fi
    as_user a BRONTESA_SCREENSHOT="$work/a/out/suite.png" "$program/Brontesa2" \
        > "$work/a/out/suite.log" 2>&1 || true
    grep -q "c'è un collegamento" "$work/a/out/suite.log" ||
        { echo "A $kind for ConnStr.INI: the start said"; cat "$work/a/out/suite.log"; exit 1; }
    refused a "c'è un collegamento" restore "$work/b/out/copia.db"
    rm -f "$data/ConnStr.INI"
done
mv "$work/ConnStr.INI" "$data/ConnStr.INI"
day a "Officine Anna tre" "Officine Bruno"
# The backup the database was rebuilt from had no "Officine Anna due".
# Two users' scratch files of prints are their own.
[ -e "$work/a/.cache/brontesa2/ComponenteStampa/RPTDATA.db" ] && [ -e "$work/b/.cache/brontesa2/ComponenteStampa/RPTDATA.db" ] ||
    { echo "The scratch files of prints are not each user's own"; exit 1; }
for f in tmp.db ComponenteStampa/RPTDATA.db tessaro.db ConnStr.INI; do
    [ -e "$program/$f" ] && { echo "The installed program folder got $f"; exit 1; }
done

all_shared "the days"

snapshot() { (cd "$data" && stat -c '%n %a %U %G' . tessaro.db && find . -type d -printf '%p %m\n' | sort); }
before=$(snapshot)
install_suite
after=$(snapshot)
if [ "$before" != "$after" ]; then
    echo "A re-install changed the data folder:"
    echo "$before"
    echo "--"
    echo "$after"
    exit 1
fi
day b "Officine Bruno due" "Officine Anna;Officine Anna tre"
day a "Officine Anna quattro" "Officine Bruno;Officine Bruno due"

# An older install's data in the program folder, found by a start in a
# data folder already made: taken over as the command takes it over (the
# connection pointed at the database taken over), the originals left.
data=$work/dati2
install_suite
"$program/brontesa-dati" condividi "$group" > /dev/null
cp "$work/b/out/copia.db" "$program/tessaro.db"
BRONTESA_DATA_DIR=$program "$program/brontesa-dati" connessione "$program/tessaro.db" > /dev/null
start_suite a
[ -f "$data/tessaro.db" ] && [ -f "$data/ConnStr.INI" ] && [ -f "$program/tessaro.db" ] && [ -f "$program/ConnStr.INI" ] ||
    { echo "The start took nothing over:"; ls -la "$data" "$program"; exit 1; }
tool b backup "$work/b/out/copia2.db" > "$work/b/out/copia2.log" 2>&1 ||
    { cat "$work/b/out/copia2.log"; exit 1; }
grep -q "Database: $data/tessaro.db " "$work/b/out/copia2.log" ||
    { echo "The connection taken over names another database:"; cat "$work/b/out/copia2.log"; exit 1; }
all_shared "takeover"
rm -f "$program/tessaro.db" "$program/ConnStr.INI"
echo "install_two_users: ok"
