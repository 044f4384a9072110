#pragma once
// A benchmark's own program folder: the delivered scratch database copied
// in, the suite pointed at it and its settings kept there; and no message
// box waiting for a user.
#include "bench/LargeDatabase.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace bench {

inline void useProgramFolder(const QString& folder)
{
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/Iniziali/tmp.db"),
                QDir(folder).filePath(QStringLiteral("tmp.db")));
    qputenv("BRONTESA_PROGRAM_DIR", folder.toLocal8Bit());
    plat::setSettingsFolder(folder);
}

// The delivered database copied into folder, which becomes the program
// folder; its path, or empty when the build delivered none.
inline QString useDeliveredDatabaseIn(const QString& folder)
{
    const QString db = QDir(folder).filePath(QStringLiteral("tessaro.db"));
    if (!copyDeliveredDatabase(db))
        return {};
    useProgramFolder(folder);
    return db;
}

// A message would wait for a user: the run stops instead, saying it.
inline void stopOnMessages(int exitCode)
{
    static int code = exitCode;
    code = exitCode;
    plat::setMsgBoxHandler([](const plat::MsgBoxCall& call) -> int {
        std::fprintf(stderr, "message: %s\n", qPrintable(call.prompt));
        std::exit(code);
    });
}

} // namespace bench
