// The report programs' command line and window placement.
#include "shared/CommandLine.h"
#include "shared/WindowPlacement.h"

#include "platform/system/ItalianApplication.h"
#include "platform/files/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace report;

// A slot with a matching _data function runs once per row of that table. The tests share one
// settings folder, so each placement test uses section names that no other test writes.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first test, so the placements saved below go into the temporary folder.
    void initTestCase() { plat::setSettingsFolder(m_dir.path()); }
    void cleanupTestCase() { plat::setSettingsFolder({}); }
    // The report programs start as the host does: Italian whatever the
    // machine's language (the tests run under C.UTF-8).
    void programsRunInItalian()
    {
        plat::runInItalian(*QCoreApplication::instance());
        // QLocale() takes the process-wide default locale, so these two lines check that
        // runInItalian changed it: a full stop between thousands, a comma before decimals.
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
        QCOMPARE(QLocale().toDouble(QStringLiteral("0,5")), 0.5);
        // The number checks above need no translation file and have already run when the test is
        // skipped here.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_it.qm")))
            QSKIP("Qt's Italian translations not installed");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    }
    void commandParts_data();
    void commandParts();
    void placementRoundTrip_data();
    void placementRoundTrip();
    void placementDefaultsToWindowsOwn();
    void placementOutOfReachIsTheDefault_data();
    void placementOutOfReachIsTheDefault();

private:
    QTemporaryDir m_dir;
};

// The parts column lists the expected parts from 0 upwards; empty entries at the end of most rows
// ask for parts beyond the last one. In the first row "x" comes before any dash, "a" is part 0,
// the double dash makes part 1 empty and "b" is part 2.
void StartupTest::commandParts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("one line, text before the first dash ignored")
        << QStringList{"x-a--b"} << QStringList{"a", "", "b", ""};
    QTest::newRow("no dash") << QStringList{"abc"} << QStringList{"", "", ""};
    QTest::newRow("nothing") << QStringList{} << QStringList{"", ""};
    QTest::newRow("caller's line") << QStringList{"-4711-/opt/b/ComponenteStampa/Report/DDT/-DDT"}
                                   << QStringList{"4711", "/opt/b/ComponenteStampa/Report/DDT/", "DDT", "", ""};
    // The same folder in both rows shows the difference: one argument is split at the dash in
    // "x-y", shifting "DDT" from part 2 to part 3, while separate arguments lose just their
    // leading dash.
    QTest::newRow("one line cuts a folder at its dash")
        << QStringList{"-1-/opt/x-y/-DDT"} << QStringList{"1", "/opt/x", "y/", "DDT"};
    QTest::newRow("separate arguments keep a dash in a folder")
        << QStringList{"-1", "-/opt/x-y/", "-DDT"} << QStringList{"1", "/opt/x-y/", "DDT", ""};
    QTest::newRow("separate arguments, empty parts")
        << QStringList{"-", "-/t", "-Fattura", "-", "-Titolo"} << QStringList{"", "/t", "Fattura", "", "Titolo"};
}

void StartupTest::commandParts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, parts);
    for (int n = 0; n < parts.size(); ++n)
        QCOMPARE(GetCommandPart(arguments, n), parts[n]);
}

void StartupTest::placementRoundTrip_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

void StartupTest::placementRoundTrip()
{
    QFETCH(bool, maximised);
    // A section for each row, "Form1-0" and "Form1-1", so neither can pass on values the other
    // stored.
    const QString section = QStringLiteral("Form1-") + QString::number(maximised);
    QPoint outer;
    {
        QWidget w;
        w.setGeometry(30, 40, 500, 300);
        w.show();
        // The frame is known only once the window is on screen, and pos() includes it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Taken before maximising, since that moves the window.
        outer = w.pos();
        // This window was never loaded, so it has no NormalPlace; when maximised,
        // SaveWindowPlacement has to work from normalGeometry() and the frame.
        if (maximised)
            w.showMaximized();
        SaveWindowPlacement(&w, QStringLiteral("Stampiro"), section);
    }
    // The outer position in both states, as the window was placed.
    QCOMPARE(plat::GetSetting(QStringLiteral("Stampiro"), section, QStringLiteral("Left")),
             QString::number(outer.x() * 15));
    QCOMPARE(plat::GetSetting(QStringLiteral("Stampiro"), section, QStringLiteral("Top")),
             QString::number(outer.y() * 15));
    QCOMPARE(plat::GetSetting(QStringLiteral("Stampiro"), section, QStringLiteral("State")),
             maximised ? QStringLiteral("2") : QStringLiteral("0"));
    // 500 and 300 pixels at 15 twips each.
    QCOMPARE(plat::GetSetting(QStringLiteral("Stampiro"), section, QStringLiteral("Width")), QStringLiteral("7500"));
    QCOMPARE(plat::GetSetting(QStringLiteral("Stampiro"), section, QStringLiteral("Height")), QStringLiteral("4500"));
    QWidget again;
    // A size unlike the stored one, so the check at the end cannot pass unless the load took
    // effect.
    again.resize(100, 100);
    LoadWindowPlacement(&again, QStringLiteral("Stampiro"), section);
    QCOMPARE(again.isMaximized(), maximised);
    const QRect normal = maximised ? again.normalGeometry() : again.geometry();
    // The second window is never shown, so a maximised one may have no normal geometry to compare;
    // the size is then left unchecked.
    if (!maximised || normal.isValid())
        QCOMPARE(normal.size(), QSize(500, 300));
}

void StartupTest::placementDefaultsToWindowsOwn()
{
    QWidget w;
    w.resize(321, 123);
    // Nothing is stored in this section, so each value falls back to the window's own, turned into
    // twips and back: 321 becomes 4815 and then 321 again.
    LoadWindowPlacement(&w, QStringLiteral("Stampiro"), QStringLiteral("Mai salvata"));
    QCOMPARE(w.size(), QSize(321, 123));
    QVERIFY(!w.isMaximized());
}

// The settings file is the user's: a size or place there that is no
// number in the file's form, or one past any screen's reach, leaves the
// window where and as large as it was.
void StartupTest::placementOutOfReachIsTheDefault_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("not a number") << "nan";
    QTest::newRow("infinite") << "inf";
    QTest::newRow("hex") << "0x4000";
    QTest::newRow("past a whole number") << "1e300";
    QTest::newRow("far below") << "-1e300";
    // A whole number, but above the 15,000,000 twips that readTwips admits; it would not fit an
    // int either.
    QTest::newRow("past an int") << "3e9";
}

void StartupTest::placementOutOfReachIsTheDefault()
{
    QFETCH(QString, stored);
    const QString section = QStringLiteral("Fuori portata");
    for (const char* key : {"Left", "Top", "Width", "Height", "State"})
        plat::SaveSetting(QStringLiteral("Stampiro"), section, QLatin1String(key), stored);
    QWidget w;
    // Placed before loading, because the window's position and size at that moment are the
    // defaults.
    w.move(40, 30);
    w.resize(321, 123);
    LoadWindowPlacement(&w, QStringLiteral("Stampiro"), section);
    QCOMPARE(w.size(), QSize(321, 123));
    QCOMPARE(w.pos(), QPoint(40, 30));
    QVERIFY(!w.isMaximized());
}

// Widgets need the full application object this macro creates.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
