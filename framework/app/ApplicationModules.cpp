// Application: the host's module list and the help page, both kept in the
// per-user settings store.
#include "framework/app/Application.h"

#include "framework/access/DbRecordset.h"

#include "platform/text/Italian.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace Datovia {

namespace {

const QString kModules = QStringLiteral("Moduli");
const QString kGeneral = QStringLiteral("Generale");
const QString kHelpFile = QStringLiteral("HelpFile");
// The page the help key falls back to once the screen's page was shown.
const QString kFixedHelpPage = QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm");

QString moduleSetting(const QString& key, const QString& defaultValue = {})
{
    return plat::GetSetting(plat::kAppName, kModules, key, defaultValue);
}

// "Count" as a number; a text that is no number is a type mismatch.
qint32 moduleCount()
{
    return plat::CLng(moduleSetting(QStringLiteral("Count"), QStringLiteral("0")));
}

bool sendKey(QWidget* target, QEvent::Type type)
{
    QKeyEvent event(type, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// A key sent by hand does not pass the window's shortcuts: trigger the
// window's F1 action or shortcut when nothing took the key.
void triggerShortcut(QWidget* window)
{
    const QKeySequence f1(Qt::Key_F1);
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(f1)) {
            action->trigger();
            return;
        }
    }
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->isEnabled() && shortcut->key() == f1) {
            emit shortcut->activated();
            return;
        }
    }
}

// Pages stored by SetHelp so far, and whether ShowHelp is pressing F1.
int g_helpStored = 0;
bool g_helpAsked = false;

} // namespace


namespace {

using SaveFn = void (*)(const QString&, const QString&, const QString&, const QString&);

void listComponent(SaveFn save, const QString& Name, const QString& DLL, const QString& Menu)
{
    const QString n = QString::number(moduleCount() + 1);
    save(plat::kAppName, kModules, QStringLiteral("Count"), n);
    save(plat::kAppName, kModules, n + QStringLiteral("Name"), Name);
    save(plat::kAppName, kModules, n + QStringLiteral("DLL"), DLL);
    save(plat::kAppName, kModules, n + QStringLiteral("Menu"), Menu);
}

} // namespace

void Application::AddComponent(const QString& Name, const QString& DLL, const QString& Menu)
{
    // The module's four values reach the file in one write (or with the
    // caller's batch), so none is listed half written.
    plat::SettingsBatch batch;
    listComponent(plat::SaveSetting, Name, DLL, Menu);
    batch.finish();
}

void Application::AddComponentLater(const QString& Name, const QString& DLL, const QString& Menu)
{
    // Kept values are written together, in one write of the whole file.
    listComponent(plat::SaveSettingLater, Name, DLL, Menu);
}

void Application::GetComponentList(DbRecordset& Recordset)
{
    static const QString kFields[] = {QStringLiteral("Name"), QStringLiteral("DLL"), QStringLiteral("Menu")};
    for (const QString& field : kFields) {
        QString name = field;
        Recordset.AddFieldName(name);
    }
    const qint32 count = moduleCount();
    // Record n is module n; record 0 reads the keys numbered 0, which
    // nobody writes.
    for (qint32 n = 0; n <= count; ++n) {
        Recordset.AddNewRecord();
        for (const QString& field : kFields) {
            QVariant record = n;
            QVariant address = field;
            QVariant value = moduleSetting(QString::number(n) + field, QStringLiteral("NULL"));
            Recordset.SetFieldValue(record, address, value);
        }
    }
}

void Application::ShowHelp(const QVariant& HelpFile)
{
    SetHelp(HelpFile);
    // The host opens the stored page on F1; sendEvent returns once the
    // key has been handled.
    if (QWidget* window = QApplication::activeWindow()) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        g_helpAsked = true;
        if (!sendKey(target, QEvent::KeyPress))
            triggerShortcut(window);
        sendKey(target, QEvent::KeyRelease);
        g_helpAsked = false;
    }
    plat::SaveSettingLater(plat::kAppName, kGeneral, kHelpFile, kFixedHelpPage);
}

// Every screen with a page stores it as it opens: kept in memory (the host
// reads it there) and written with the other settings, not synced to disk
// at each opening.
void Application::SetHelp(const QVariant& HelpFile)
{
    plat::SaveSettingLater(plat::kAppName, kGeneral, kHelpFile, HelpFile.toString());
    ++g_helpStored;
}

int Application::helpPagesStored()
{
    return g_helpStored;
}

bool Application::helpAsked()
{
    return g_helpAsked;
}

QString Application::HelpAddress(const QString& page)
{
    return QStringLiteral("mk:@MSITStore:") + plat::programFolder() + QStringLiteral("\\Guida\\Guida.chm::/") + page
        + QStringLiteral(".htm");
}

bool Application::SplitHelpAddress(const QString& address, QString& file, QString& page)
{
    static const QString kPrefixes[] = {QStringLiteral("mk:@MSITStore:"), QStringLiteral("ms-its:")};
    for (const QString& prefix : kPrefixes) {
        if (!address.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = address.mid(prefix.size());
        const qsizetype sep = rest.indexOf(QLatin1String("::/"));
        if (sep < 0)
            return false;
        file = rest.left(sep);
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        page = rest.mid(sep + 3);
        return !file.isEmpty() && !page.isEmpty();
    }
    return false;
}

} // namespace Datovia
