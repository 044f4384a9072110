// One user's work on an installed suite, as install_two_users.sh runs it
// for each user of a group with the installed libraries: the suite
// starts on the workstation's data, a customer is saved, an invoice for it
// printed through the previewer into a PDF, and the database backed up
// with the installed tool. The customers other users saved are seen.
//   BRONTESA_CUSTOMER  the name of the customer this run saves
//   BRONTESA_OTHERS    names of customers other users saved (";")
//   BRONTESA_OUT       a folder of this user's for the PDF and the copy
//   BRONTESA_TOOL      the installed brontesa-dati
#include "host/HostWindow.h"
#include "host/tests/UserActions.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"

#include "framework/access/DataAccess.h"
#include "platform/controls/ListView.h"
#include "platform/files/ProgramFolder.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/Menus.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace plat::testing;

class UserDay : public QObject {
    Q_OBJECT

    host::testing::Workday m_day;
    QWidget* m_screen = nullptr;
    const QString m_customer = qEnvironmentVariable("BRONTESA_CUSTOMER");
    const QString m_out = qEnvironmentVariable("BRONTESA_OUT");

    void noMessages()
    {
        QVERIFY2(m_day.boxes->prompts().isEmpty(), qPrintable(m_day.boxes->prompts().join(QLatin1String(" / "))));
    }
    // The first column of the first row of a query on the suite's database.
    static QString stored(const QString& query)
    {
        sqlite3* db = nullptr;
        QString value;
        if (sqlite3_open_v2(Datovia::DataAccess::suiteDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
    void fromMenu(const QString& group, const QString& entry)
    {
        chooseMenuEntry(m_day.host->menuBar(), group, entry);
        QMdiSubWindow* sub = m_day.host->frame()->activeSubWindow();
        QVERIFY2(sub && sub->widget(), qPrintable(entry));
        m_screen = sub->widget();
    }
    void press(const QString& name) { host::testing::press(control(m_screen, name)); }
    void keys(const QString& name, const QString& text) { host::testing::keys(control(m_screen, name), text); }

private slots:
    void initTestCase()
    {
        QVERIFY(!m_customer.isEmpty() && QDir(m_out).exists());
        m_day.start();
        if (QTest::currentTestFailed())
            return;
        // The installed program's data, apart from its files.
        QVERIFY2(plat::dataApart(), qPrintable(plat::dataFolder()));
        QCOMPARE(QFileInfo(Datovia::DataAccess::suiteDatabase()).absolutePath(), plat::dataFolder());
    }
    void init() { m_day.boxes->clear(); }
    void cleanupTestCase() { m_day.stop(); }

    void customer()
    {
        fromMenu(QStringLiteral("Anagrafiche"), QStringLiteral("Clienti"));
        press(QStringLiteral("BtnNuovo"));
        keys(QStringLiteral("RagioneSociale"), m_customer);
        keys(QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QVERIFY(!stored(QStringLiteral("select Codice from clienti where [Ragione sociale] = '%1'").arg(m_customer))
                     .isEmpty());
        // The list shows this user's customer and the other users'.
        QStringList shown;
        for (const QStringList& row : rows(control<plat::ListView>(m_screen, QStringLiteral("ListView1"))))
            shown += row;
        const QStringList expected =
            qEnvironmentVariable("BRONTESA_OTHERS").split(QLatin1Char(';'), Qt::SkipEmptyParts) << m_customer;
        for (const QString& name : expected)
            QVERIFY2(shown.contains(name), qPrintable(name + QStringLiteral(" not in: ") + shown.join(QLatin1Char('|'))));
    }

    void invoice()
    {
        const QString code =
            stored(QStringLiteral("select Codice from clienti where [Ragione sociale] = '%1'").arg(m_customer));
        QVERIFY(!code.isEmpty());
        fromMenu(QStringLiteral("Documenti"), QStringLiteral("Fatture"));
        press(QStringLiteral("BtnNuovo"));
        m_day.modals->onNext([code](QWidget* dialog) { pickInDialog(dialog, code, QStringLiteral("BtnChiudi")); });
        press(QStringLiteral("FCommand5"));
        chooseEntry(control<QComboBox>(m_screen, QStringLiteral("TxtMPagamento")), QStringLiteral("(Cod.01) Contanti"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        const QString page = m_day.printToPdf(m_screen, QDir(m_out).filePath(QStringLiteral("fattura.pdf")));
        if (QTest::currentTestFailed())
            return;
        // The previewer as the installed suite starts it, on the data
        // folder's templates and this user's report data.
        const QString arguments = m_day.processes->last().arguments.join(QLatin1Char(' '));
        QVERIFY2(arguments.contains(plat::dataFolder()), qPrintable(arguments));
        QVERIFY2(page.contains(m_customer), qPrintable(page));
        QVERIFY(QFileInfo::exists(plat::scratchPath(QStringLiteral("ComponenteStampa/RPTDATA.db"))));
    }

    void backup()
    {
        const QString copy = QDir(m_out).filePath(QStringLiteral("copia.db"));
        QFile::remove(copy);
        QProcess tool;
        tool.start(qEnvironmentVariable("BRONTESA_TOOL"), {QStringLiteral("backup"), copy});
        QVERIFY(tool.waitForFinished(-1));
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 tool.readAllStandardError().constData());
        QVERIFY(QFileInfo(copy).size() > 0);
    }
};

QTEST_MAIN(UserDay)
#include "user_day.moc"
