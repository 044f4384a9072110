#!/bin/sh
# install_two_users.sh BUILD_DIR USER_DAY
# The installed suite used by two users of one group on one workstation:
# installed into a prefix, its data folder made the group's with the one
# documented command, then each user in turn starts the installed suite
# headless, saves a customer, prints an invoice to PDF and backs up
# (USER_DAY, run with the installed libraries), each seeing the other's
# customers; then a re-install, after which both still work and the data
# folder is as it was. Needs root (it makes the users and the group):
# skipped otherwise (exit 77).
set -eu
build=$1
driver=$2
if [ "$(id -u)" != 0 ]; then
    echo "install_two_users: skipped, it needs root to make two users and a group"
    exit 77
fi
for tool in useradd groupadd userdel groupdel runuser; do
    command -v $tool > /dev/null || { echo "install_two_users: skipped, $tool is missing"; exit 77; }
done
tag=brt$$
group=$tag
work=$(mktemp -d /tmp/brontesa-two-users.XXXXXX)
chmod 755 "$work"
users=""
cleanup() {
    for u in $users; do userdel "$u" > /dev/null 2>&1 || true; done
    groupdel "$group" > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
groupadd "$group"
for who in a b; do
    u=$tag$who
    useradd -M -N -g "$group" -d "$work/$who" -s /bin/sh "$u"
    users="$users $u"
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

# As user who: the installed suite started headless (its boxes written to
# the error output), then the day's work through the driver.
as_user() {
    who=$1; shift
    runuser -u "$tag$who" -- env -i PATH=/usr/bin:/bin HOME="$work/$who" LC_ALL=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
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

day a "Officine Anna" ""
day b "Officine Bruno" "Officine Anna"
day a "Officine Anna due" "Officine Bruno"
# Two users' scratch files of prints are their own.
[ -e "$work/a/.cache/brontesa2/ComponenteStampa/RPTDATA.db" ] && [ -e "$work/b/.cache/brontesa2/ComponenteStampa/RPTDATA.db" ] ||
    { echo "The scratch files of prints are not each user's own"; exit 1; }
for f in tmp.db ComponenteStampa/RPTDATA.db tessaro.db ConnStr.INI; do
    [ -e "$program/$f" ] && { echo "The installed program folder got $f"; exit 1; }
done

# What either user made in the data folder the whole group writes.
unshared=$(find "$data" \( -type d \( ! -perm -2070 \) \) -o \( -type f ! -perm -0060 \) )
[ -z "$unshared" ] || { echo "Not the group's to write:"; ls -ld $unshared; exit 1; }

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
day b "Officine Bruno due" "Officine Anna;Officine Anna due"
day a "Officine Anna tre" "Officine Bruno;Officine Bruno due"
echo "install_two_users: ok"
