#!/bin/sh
# install_excludes.sh SOURCE_DIR
# What cmake --install copies from a program folder and what it leaves
# out (the user's data and every side file), through the install rules of
# the suite on a program folder of its own; then that a re-install leaves
# the data folder, its files and their permissions as they were, and
# keeps the data folder an earlier install named.
set -eu
src=$1
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
prog=$work/program
fail=0

# Says what differs between two texts, named; fails the test.
differ() {
    echo "$1:"
    printf '%s\n' "$2" > "$work/one"
    printf '%s\n' "$3" > "$work/other"
    diff "$work/one" "$work/other" || true
    fail=1
}

make_file() {
    mkdir -p "$(dirname "$prog/$1")"
    echo "$1" > "$prog/$1"
}

# The program's own files: installed.
wanted="Brontesa2
brontesa-dati
libDatovia.so
Guida/Indice.htm
Iniziali/tessaro.db
Iniziali/tmp.db
Iniziali/ComponenteStampa/RPTDATA.db
Iniziali/ComponenteStampa/Report/Fattura/Fattura.def
Iniziali/ComponenteStampa/Report/Fattura/Fattura.tvr
ComponenteStampa/Stampiro
ComponenteStampa/Report/Fattura/Fattura.def"
# The user's data and what the suite, a backup or a restore leaves
# beside a database: never installed.
unwanted="tessaro.db
tmp.db
ConnStr.INI
CartellaDati.txt
tessaro.db-journal
tessaro.db-wal
tessaro.db-shm
tessaro.db.postazioni
tessaro.db.copia-in-corso
tessaro.db.4242.placing
tessaro.db.placing
tessaro-sostituito-20261216-101010.db
tessaro-sostituito-20261216-101010.db-journal
tessaro-sostituito-20261216-101010-2.db
.brontesa-dati-pc-4242-1.parziale
.brontesa-dati-pc-4242-1.parziale-journal
.brontesa-dati-pc-4242-2-copia.parziale
tessaro.4242.parziale
.brontesa-pc-4242-1.nuovo
tessaro.db.ripristino.4242-1.nuovo
ConnStr.INI.4242-2.nuovo
altro.db.postazioni
altro.db.copia-in-corso
tmp.db-journal
ComponenteStampa/RPTDATA.db
ComponenteStampa/RPTDATA.db-journal
ComponenteStampa/RPTDATA.db.4242.placing
ComponenteStampa/Report/Fattura/Fattura.tvr
ComponenteStampa/Report/Fattura/Mio.tvr
ComponenteStampa/Report/Fattura/Fattura.tvr.4242.placing
ComponenteStampa/Report/Fattura/.brontesa-pc-4242-3.nuovo
Iniziali/tessaro.db-journal
Iniziali/tessaro.db.placing"
for f in $wanted $unwanted; do make_file "$f"; done

mkdir -p "$work/src"
cat > "$work/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(install_excludes NONE)
set(BRONTESA_INSTALL_DIR lib/brontesa2)
set(BRONTESA_DATA_DIR "$work/dati")
include("$src/cmake/InstallProgram.cmake")
brontesa_install_program("$prog")
CMAKE
cmake -S "$work/src" -B "$work/build" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
install_now() {
    cmake --install "$work/build" --prefix "$work/prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
}
install_now
installed=$work/prefix/lib/brontesa2
got=$(cd "$installed" && find . -type f | sed 's|^\./||' | sort)
expected=$(printf '%s\nCartellaDati.txt\n' "$wanted" | sort)
[ "$got" = "$expected" ] || differ "Installed files differ from those expected" "$expected" "$got"
if [ "$(cat "$installed/CartellaDati.txt")" != "$work/dati" ]; then
    echo "CartellaDati.txt names $(cat "$installed/CartellaDati.txt"), not $work/dati"
    fail=1
fi
[ -e "$work/dati" ] && { echo "the install made the data folder"; fail=1; }

# A data folder in use, then a re-install: nothing of it changes.
mkdir -p "$work/dati/ComponenteStampa/Report/Fattura"
echo dati > "$work/dati/tessaro.db"
echo mio > "$work/dati/ComponenteStampa/Report/Fattura/Mio.tvr"
echo conn > "$work/dati/ConnStr.INI"
chmod 2770 "$work/dati"
chmod 664 "$work/dati/tessaro.db"
chmod 644 "$work/dati/ConnStr.INI"
snapshot() { (cd "$work/dati" && find . -printf '%p %m %s %T@\n' | sort && cat tessaro.db ConnStr.INI); }
before=$(snapshot)
sleep 1
install_now
after=$(snapshot)
[ "$before" = "$after" ] || differ "A re-install changed the data folder" "$before" "$after"
# A data folder named at the first install stays named by the next one.
echo "$work/altrove" > "$installed/CartellaDati.txt"
install_now
if [ "$(cat "$installed/CartellaDati.txt")" != "$work/altrove" ]; then
    echo "A re-install forgot the data folder an earlier install named"
    fail=1
fi
# $BRONTESA_DATA_DIR at install time names it.
BRONTESA_DATA_DIR=$work/scelta install_now
if [ "$(cat "$installed/CartellaDati.txt")" != "$work/scelta" ]; then
    echo "BRONTESA_DATA_DIR at install time was not taken"
    fail=1
fi
[ $fail = 0 ] && echo "install_excludes: ok"
exit $fail
