// A workstation started while a restore replaces the database says so,
// and comes back by itself once the restore ends: the customers' screen
// opens from the menu without restarting the program.
#include "host/HostWindow.h"

#include "framework/access/DatabaseFile.h"
#include "platform/testing/Menus.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Waits.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

using namespace plat::testing;

class TstAfterRestore : public QObject {
    Q_OBJECT

    static QAction* entry(const host::HostWindow& w, const QString& name)
    {
        for (QAction* a : w.findChildren<QAction*>())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }

private slots:
    void hostMetARestoreAndComesBack()
    {
        TestFolder folder(TestFolder::Start::Delivered);
        MsgBoxRecorder boxes;
        int restore = -1;
        QCOMPARE(Datovia::dbfile::takeHold(folder.mainDatabase(), true, restore), Datovia::dbfile::Hold::Taken);
        host::HostWindow::registerInstalledModules();
        host::HostWindow w;
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.checkDatabase());
        w.buildMenus();
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.contains(QStringLiteral("è in ripristino")), qPrintable(boxes.last().prompt));
        QAction* customers = entry(w, QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(customers);
        QVERIFY(!customers->isEnabled());
        // Still under way a while later: still off, and nothing said again.
        QTest::qWait(2500);
        QVERIFY(!customers->isEnabled());

        Datovia::dbfile::releaseHold(restore);
        BRONTESA_WAIT_UNTIL(customers->isEnabled(), "the menu's entries stayed off once the restore had ended");
        chooseMenuEntry(w.menuBar(), QStringLiteral("Anagrafiche"), QStringLiteral("Clienti"));
        QMdiSubWindow* sub = w.frame()->activeSubWindow();
        QVERIFY(sub && sub->widget());
        QCOMPARE(sub->widget()->objectName(), QStringLiteral("Form2"));
        QVERIFY(sub->widget()->isVisible());
        QCOMPARE(boxes.count(), 1);
        w.frame()->closeAllSubWindows();
    }
};

QTEST_MAIN(TstAfterRestore)
#include "tst_after_restore.moc"
