#pragma once
// Inside platform/files only: how the folder of a name is reached, shared
// by the one open (DataFiles.cpp) and the folders kept for the program's
// life (DatabaseFolder.cpp).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

struct stat;

namespace plat::walk {

QByteArray encoded(const QString& path);
QString shown(const QString& path);
// Absolute and cleaned, no link resolved.
QString cleaned(const QString& path);
bool below(const QString& path, const QString& folder);

// The folder holding path's last name, open (O_PATH) after a walk from
// its guarded root that follows no link; blocked names the folder on the
// way that is a link or no folder, or (replaced) the kept folder whose
// path now leads to another folder.
struct Parent {
    // The folder's descriptor: the kept one itself (never closed) or one
    // of its own.
    int fd = -1;
    bool owned = true;
    int error = 0;
    QByteArray name;
    QString blocked;
    // Whether path lies below a guarded folder.
    bool guarded = false;
    // blocked is a folder kept since the start whose path leads elsewhere.
    bool replaced = false;

    // look: learn first that a kept folder's path still leads to it (every
    // act does); without, a name is only looked at in the folder an act
    // would take place in.
    explicit Parent(const QString& path, bool look = true);
    ~Parent();
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;

    void fail(const QString& at);
    // errno set as the walk left it (ESTALE for a replaced folder).
    int failed() const;
    // The descriptor given to the caller, who closes it.
    int release();
};

// The folder below which no link is followed on the way to path (an
// absolute, cleaned path), the deeper one where two hold it; empty where
// none does. The root is given as path spells it.
QString guardedRoot(const QString& path);
// The database folders among the guarded ones.
QStringList databaseFolders();

// The folder kept for root, if root is one (kept: false otherwise, and
// -1): the O_PATH descriptor of the folder checked when the program first
// reached it, kept open for the program's life (never closed by the
// caller), after checking that root's path still leads to it.
// -1 with blocked (a link a member could have made, or no folder, on the
// way: errno ELOOP; the kept folder's path leading to another folder:
// replaced, errno ESTALE) or errno alone (missing...).
int openKept(const QString& root, bool& kept, QString& blocked, bool& replaced, bool look = true);

// Whether fd, opened as name in folder, is another file than the one
// pinned there.
bool notThePinned(int folder, const QByteArray& name, const struct stat& file);

// The last name openName refused on this thread, and why (ELOOP, ESTALE):
// what was there may be gone when the refusal is told. folder: the name
// is a folder on the way (a link, or another folder than the kept one).
void refused(const QString& path, int why, bool folder = false);

// Why the link at path is not followed, as the user reads it after "il
// programma non lo segue": where it is, which others may write. Empty
// when no link has the name.
QString linkNotFollowedWhy(const QString& path);

} // namespace plat::walk
