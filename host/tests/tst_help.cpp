// F1 on every screen of the host that registers a help page opens a page
// the program folder delivers.
#include "host/HostWindow.h"
#include "host/ScreenTour.h"

#include "platform/Desktop.h"
#include "platform/Settings.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QUrl>

using namespace host;

class TstHelp : public QObject {
    Q_OBJECT
private slots:
    void everyRegisteredPageOpens()
    {
        plat::testing::TestFolder folder;
        // The delivered pages, in this program folder's Guida/.
        const QDir delivered(QStringLiteral(DELIVERED_DIR "/Guida"));
        QDir(folder.path()).mkpath(QStringLiteral("Guida"));
        for (const QString& page : delivered.entryList({QStringLiteral("*.htm")}, QDir::Files))
            QVERIFY(QFile::copy(delivered.filePath(page), folder.file(QStringLiteral("Guida/") + page)));

        plat::testing::MsgBoxRecorder boxes;
        QList<QUrl> opened;
        auto old = plat::setUrlHandler([&](const QUrl& u) { opened << u; return true; });
        HostWindow::registerInstalledModules();
        HostWindow host;
        host.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.buildMenus();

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
            QVERIFY2(reachable.contains(page), qPrintable(page));
    }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
