#!/usr/bin/env bash
# scripts/backup.sh COPY [--database FILE] [--timeout SECONDS]
# A whole, checked copy of the database the suite uses into the new file
# COPY, taken while the suite may be open on any workstation; an existing
# COPY is left alone.
BRONTESA_DATI_USO=$0 exec "$(dirname "$0")/dati.sh" backup "$@"
