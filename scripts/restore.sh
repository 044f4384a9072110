#!/usr/bin/env bash
# scripts/restore.sh COPY [--database FILE] [--crea]
# Puts the backup COPY (only read) back as the database, through SQLite,
# once the suite is closed on every workstation; the replaced database is
# kept beside it as <name>-sostituito-<date>-<time>.db.
exec "$(dirname "$0")/dati.sh" restore "$@"
