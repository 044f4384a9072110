// F1 on every screen of the host that registers a help page opens a page
// the program folder delivers.
#include "host/HostWindow.h"
#include "host/ScreenTour.h"

#include "framework/Application.h"
#include "platform/Desktop.h"
#include "platform/Settings.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QUrl>

using namespace host;

namespace {

// The delivered help pages matching filter, in the test's program folder's
// Guida/, where the screens' addresses lead.
bool copyDeliveredHelp(const plat::testing::TestFolder& folder, const QString& filter = QStringLiteral("*.htm"))
{
    const QDir delivered(QStringLiteral(DELIVERED_DIR "/Guida"));
    QDir(folder.path()).mkpath(QStringLiteral("Guida"));
    for (const QString& page : delivered.entryList({filter}, QDir::Files))
        if (!QFile::copy(delivered.filePath(page), folder.file(QStringLiteral("Guida/") + page)))
            return false;
    return true;
}

// The host with its modules, shown over the screen and active.
bool showHost(HostWindow& host)
{
    host.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return false;
    host.activateWindow();
    if (!QTest::qWaitForWindowActive(&host))
        return false;
    host.buildMenus();
    return true;
}

} // namespace

class TstHelp : public QObject {
    Q_OBJECT
private slots:
    void everyRegisteredPageOpens()
    {
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        const QDir delivered(QStringLiteral(DELIVERED_DIR "/Guida"));
        plat::testing::MsgBoxRecorder boxes;
        QList<QUrl> opened;
        auto old = plat::setUrlHandler([&](const QUrl& u) { opened << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));

        const QString section = QStringLiteral("Generale"), key = QStringLiteral("HelpFile");
        plat::SaveSetting(plat::kAppName, section, key, QString());
        QSet<QString> pages;
        QStringList faults;
        tourScreens(host, [&](const TourStop& stop) {
            if (stop.dialog)
                return;
            const QString address = plat::GetSetting(plat::kAppName, section, key);
            if (address.isEmpty())
                return;
            const QString page = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
            pages << page;
            opened.clear();
            QTest::keyClick(&host, Qt::Key_F1);
            if (opened.size() != 1 || !QFile::exists(opened.value(0).toLocalFile()))
                faults << stop.name + QStringLiteral(": F1 does not open ") + page;
            plat::SaveSetting(plat::kAppName, section, key, QString());
        });
        plat::setUrlHandler(std::move(old));
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY(faults.isEmpty());
        const QSet<QString> expected{
            "AAssociazione.htm", "AClienti.htm", "AFornitori.htm", "ACollaboratori.htm", "AAffiliati.htm",
            "AAssistenza.htm",   "Fatture.htm",  "OCassa.htm",     "LCassa.htm",         "RVersamento.htm",
            "APrelievo.htm",     "Bilancio.htm", "Cariche.htm",    "CEventi.htm",        "ABeni.htm"};
        QCOMPARE(pages, expected);
        // Every page delivered is one a screen registers, or one those link
        // to; every link leads to a delivered page.
        QSet<QString> reachable = expected;
        static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
        for (const QString& page : expected) {
            QFile f(delivered.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(delivered.exists(target), qPrintable(page + QStringLiteral(" -> ") + target));
                reachable << target;
            }
        }
        for (const QString& page : delivered.entryList({QStringLiteral("*.htm")}, QDir::Files))
            QVERIFY2(reachable.contains(page) || page == QLatin1String("Indice.htm"), qPrintable(page));
        // The index leads to every page a screen registers.
        QFile index(delivered.filePath(QStringLiteral("Indice.htm")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(index.readAll());
        for (const QString& page : expected)
            QVERIFY2(html.contains(QStringLiteral("href=\"%1\"").arg(page)), qPrintable(page));
    }

    // F1 opens the page of the screen in front: the index on a screen
    // without a page of its own, whatever screen was opened before it; a
    // screen brought back to the front has its page again.
    void f1OpensTheScreenInFront_data()
    {
        QTest::addColumn<QStringList>("opened"); // in order; the last is in front
        QTest::addColumn<QString>("page");
        QTest::newRow("customers") << QStringList{"BRT2Base.Clienti"} << "AClienti.htm";
        QTest::newRow("articles after customers") << QStringList{"BRT2Base.Clienti", "BRT2Base.Articoli"}
                                                  << "Indice.htm";
        QTest::newRow("inventory after cash book") << QStringList{"BRT2Funzioni.LibroCassa", "BRT2Base.Inventario"}
                                                   << "Indice.htm";
        QTest::newRow("nations first, then cash book") << QStringList{"TabelleBRT2.TNazioni", "BRT2Funzioni.LibroCassa"}
                                                       << "LCassa.htm";
        QTest::newRow("customers brought back over articles")
            << QStringList{"BRT2Base.Clienti", "BRT2Base.Articoli", "BRT2Base.Clienti"} << "AClienti.htm";
        QTest::newRow("nothing open") << QStringList{} << "Indice.htm";
    }
    void f1OpensTheScreenInFront()
    {
        QFETCH(QStringList, opened);
        QFETCH(QString, page);
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        plat::testing::MsgBoxRecorder boxes;
        QList<QUrl> shown;
        auto old = plat::setUrlHandler([&](const QUrl& u) { shown << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));
        for (const QString& module : opened) {
            // Chosen from its menu, as the user opens it.
            QAction* entry = host.findChild<QAction*>(module);
            QVERIFY2(entry, qPrintable(module));
            entry->trigger();
            settleEvents();
        }
        QTest::keyClick(&host, Qt::Key_F1);
        plat::setUrlHandler(std::move(old));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(QFileInfo(shown.first().toLocalFile()).fileName(), page);
        QVERIFY(QFile::exists(shown.first().toLocalFile()));
    }

    // A caller that stores a page and presses F1 itself gets that page,
    // and the fixed page stays stored after it.
    void showHelpOpensThePageItStores()
    {
        plat::testing::TestFolder folder;
        QVERIFY(copyDeliveredHelp(folder));
        QList<QUrl> shown;
        auto old = plat::setUrlHandler([&](const QUrl& u) { shown << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        QVERIFY(showHost(host));
        Datovia::Application().ShowHelp(Datovia::Application::HelpAddress(QStringLiteral("Bilancio")));
        plat::setUrlHandler(std::move(old));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(QFileInfo(shown.first().toLocalFile()).fileName(), QStringLiteral("Bilancio.htm"));
        QCOMPARE(plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile")),
                 QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm"));
    }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
