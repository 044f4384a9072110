#!/usr/bin/env bash
# scripts/connessione.sh DATABASE
# Points this workstation's suite (the program folder's ConnStr.INI) at
# the database file DATABASE, for instance the shared one of another
# workstation.
BRONTESA_DATI_USO=$0 exec "$(dirname "$0")/dati.sh" connessione "$@"
