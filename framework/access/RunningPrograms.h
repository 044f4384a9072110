#pragma once
// Who is running on a database: each program connected to it keeps a
// record of its own in the database's side file (DatabaseFile.h), beside
// the database and never in it. A record is one slot of fixed size,
// written whole with one write and checked by its checksum when read: a
// slot torn or lost (a crash, a power cut) reads as empty and is written
// again at its program's next beat. Nothing here syncs or takes a lock,
// so a beat never waits on a save, nor a save on a beat, and the data's
// change counters never see one; a backup or a restore of the database
// carries none of it.
#include <QList>
#include <QString>
#include <functional>

namespace Datovia::running {

struct Record {
    QString program;     // unique to one run of one program (ProgramId::program)
    QString workstation; // the host it runs on
    qint64 process = 0;  // its process there
    QString beat;        // its last beat, by its own clock (ISO 8601, UTC)
};

// The whole records in database's side file (an empty list when it cannot
// be read). A slot read half written is read again a moment later.
QList<Record> read(const QString& database);

// Writes record into database's side file, in the slot that holds its
// program or else in a free one (empty, torn, or a program of this
// workstation whose process has ended). False when the side file cannot be
// written (missing, read-only, every slot taken).
bool write(const QString& database, const Record& record);

// Empties the slots of program.
void remove(const QString& database, const QString& program);

// Empties the slots of programs of this workstation whose process has
// ended, and of those for which ended(record) says so.
void sweep(const QString& database, const std::function<bool(const Record&)>& ended);

// Whether record's program runs on this workstation and its process has
// ended.
bool endedHere(const Record& record);

} // namespace Datovia::running
