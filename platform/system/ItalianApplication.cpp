/*
 * Makes Italian the process's default locale and installs Qt's own Italian translations on the
 * application.
 */
#include "platform/system/ItalianApplication.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace plat {

void runInItalian(QCoreApplication& app)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto* qtItalian = new QTranslator(&app);
    // The translator is installed only if its catalogue loads; otherwise it is deleted at once and
    // Qt's own texts stay untranslated.
    if (qtItalian->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtItalian);
    else
        delete qtItalian;
}

} // namespace plat
