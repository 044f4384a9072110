#!/usr/bin/env bash
# scripts/restore.sh COPY [--database FILE] [--crea] [--timeout SECONDS]
# Puts the backup COPY (only read) back as the database the suite uses,
# through SQLite, once the suite is closed on every workstation; the
# replaced database is kept beside it as <name>-sostituito-<date>-<time>.db.
BRONTESA_DATI_USO=$0 exec "$(dirname "$0")/dati.sh" restore "$@"
