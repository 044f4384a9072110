// The suite on a system that refuses threads (a user's or a container's
// limit, no memory): the program's window paints and answers whatever
// threads it gets, ends when it is closed and lets go of the database, so
// a restore can follow; with none at all it says in Italian why it cannot
// start. Each case runs in a process of its own with a preloaded shim that
// refuses the threads, on a slow disk where the case says so.
#include "host/HostWindow.h"

#include "framework/access/DatabaseFile.h"
#include "functions/association/AssociationModule.h"
#include "platform/core/Threads.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/ChildRun.h"
#include "platform/testing/VirtualDisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>

using namespace plat::testing;

namespace {

const QString kEvents = QStringLiteral("BRT2Funzioni.CEventi");

// The program in the child process: the host with a screen that reads the
// database, painted, a word typed into its first box, then closed as the
// user closes it. Says on its output what it reached.
int runProgram(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    if (plat::reportNoThreads(QStringLiteral("Prova")))
        return 1;
    MsgBoxRecorder boxes(plat::vbOK);
    plat::registerClass(kEvents, [] { return new BRT2Funzioni::CEventi; });
    host::HostWindow window;
    window.resize(1024, 768);
    window.show();
    QTimer::singleShot(0, &app, [&] {
        QWidget* screen = window.openModule(kEvents);
        settle();
        if (!screen) {
            std::printf("no screen\n");
            app.exit(2);
            return;
        }
        if (!window.grab().isNull())
            std::printf("painted\n");
        clickWhereDrawn(&window, control(screen, QStringLiteral("BtnNuovo")));
        settle();
        if (QWidget* place = control(screen, QStringLiteral("TxtLuogo"))) {
            typeStaying(place, QStringLiteral("prova"));
            std::printf("typed %s\n", qPrintable(place->property("Text").toString()));
        }
        clickWhereDrawn(&window, control(screen, QStringLiteral("BtnAnnulla")));
        settle();
        std::fflush(stdout);
        window.close();
    });
    const int code = app.exec();
    std::printf("loop ended with %d\n", code);
    std::fflush(stdout);
    return code;
}

// Longer than any case takes, however slow the machine: past it the
// program is taken as hanging.
int hangingAfterMs()
{
    return 120000 * std::max(1, qEnvironmentVariableIntValue("BRONTESA_TEST_TIME_SCALE"));
}

using Run = plat::testing::ChildRun;

// Where a program shows its windows: an X display of its own (a
// desktop's), or the tests' offscreen platform.
class Screen {
public:
    explicit Screen(bool desktop)
    {
        if (desktop)
            m_display.emplace();
    }
    bool ok() const { return !m_display || !m_display->name().isEmpty(); }
    QString error() const { return m_display ? m_display->error() : QString(); }
    // The display's name; empty offscreen.
    QString name() const { return m_display ? m_display->name() : QString(); }

private:
    std::optional<plat::testing::VirtualDisplay> m_display;
};

// How long a program with no thread at all may take to end on a loaded
// machine: it starts, finds no thread and says so, and that is all.
int endsWithinMs()
{
    return 30000 * std::max(1, qEnvironmentVariableIntValue("BRONTESA_TEST_TIME_SCALE"));
}

// The environment of a program run: threads as the shim reads them, a
// disk that syncs in syncMs, the picture a script asks for; display: an X
// display the program opens its windows on (the xcb platform, a
// desktop's), else the tests' own offscreen platform.
QProcessEnvironment environment(const QString& threads, int syncMs, const QString& picture = {},
                                const QString& display = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRONTESA_THREADS"), threads);
    // A run on a slow disk (scripts/test-slow-disk.sh) keeps its disk: the
    // slower of the two, and what it preloads stays, the shims added.
    const int callers = env.value(QStringLiteral("BRONTESA_SLOW_SYNC_MS")).toInt();
    env.insert(QStringLiteral("BRONTESA_SLOW_SYNC_MS"), QString::number(std::max(syncMs, callers)));
    QStringList preload = env.value(QStringLiteral("LD_PRELOAD")).split(QRegularExpression(QStringLiteral("[ :]")),
                                                                         Qt::SkipEmptyParts);
    for (const QString& shim : {QStringLiteral(NOTHREADS_SHIM), QStringLiteral(SLOWSYNC_SHIM)})
        if (!preload.contains(shim))
            preload << shim;
    env.insert(QStringLiteral("LD_PRELOAD"), preload.join(QLatin1Char(' ')));
    if (!picture.isEmpty())
        env.insert(QStringLiteral("BRONTESA_SCREENSHOT"), picture);
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        // The session bus's library (the desktop platform's accessibility
        // bridge) keeps memory of its own to the program's end: no leak of
        // the program's, in a sanitizer build.
        static QTemporaryFile* suppressions = [] {
            auto* file = new QTemporaryFile;
            if (file->open()) {
                file->write("leak:libdbus-1.so\n");
                file->flush();
            }
            return file;
        }();
        QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
        if (!lsan.isEmpty())
            lsan += QLatin1Char(':');
        env.insert(QStringLiteral("LSAN_OPTIONS"), lsan + QStringLiteral("suppressions=") + suppressions->fileName());
    }
    return env;
}

Run run(const QString& program, const QStringList& arguments, const QString& threads, int syncMs,
        const QString& picture = {}, const QString& display = {}, int waitMs = hangingAfterMs())
{
    QProcess child;
    child.setProcessEnvironment(environment(threads, syncMs, picture, display));
    child.start(program, arguments);
    return finishChild(child, waitMs);
}

// How long a start and an end together may take on a loaded machine when
// a thread was refused on the way: the program's own seconds for each
// (StartAndEnd.h), and much room.
int startAndEndWithinMs()
{
    return 60000 * std::max(1, qEnvironmentVariableIntValue("BRONTESA_TEST_TIME_SCALE"));
}

// Why a program that did not start or end whole said it stopped.
bool saidWhy(const QString& err)
{
    return err.contains(QStringLiteral("thread"))
        && (err.contains(QStringLiteral("non può partire")) || err.contains(QStringLiteral("non è riuscito ad avviarsi"))
            || err.contains(QStringLiteral("si è chiuso senza attendere oltre")));
}

} // namespace

class TstRefusedThreads : public QObject {
    Q_OBJECT

private slots:
    void fewThreadsStillWork_data()
    {
        QTest::addColumn<QString>("threads");
        QTest::addColumn<int>("syncMs");
        QTest::newRow("the heartbeat's thread refused") << QStringLiteral("name:Battito") << 0;
        QTest::newRow("six threads at most, slow disk") << QStringLiteral("limit:6") << 300;
        QTest::newRow("one thread beside the window's, slow disk") << QStringLiteral("limit:2") << 300;
    }
    // The window paints and takes the keys typed; closed, the program ends
    // and no longer holds the database: a restore may take it.
    void fewThreadsStillWork()
    {
        QFETCH(QString, threads);
        QFETCH(int, syncMs);
        TestFolder folder;
        const Run r = run(QCoreApplication::applicationFilePath(), {QStringLiteral("--program")}, threads, syncMs);
        QVERIFY2(r.ended, qPrintable(QStringLiteral("the program never ended\n") + r.out + r.err.right(4000)));
        QVERIFY2(r.out.contains(QStringLiteral("painted")), qPrintable(r.out + r.err.right(4000)));
        QVERIFY2(r.out.contains(QStringLiteral("typed prova")), qPrintable(r.out + r.err.right(4000)));
        QVERIFY2(r.out.contains(QStringLiteral("loop ended with 0")), qPrintable(r.out + r.err.right(4000)));
        QVERIFY2(r.code == 0, qPrintable(r.err.right(4000)));
        int fd = -1;
        QCOMPARE(Datovia::dbfile::takeHold(folder.mainDatabase(), true, fd), Datovia::dbfile::Hold::Taken);
        Datovia::dbfile::releaseHold(fd);
    }

    void noThreadAtAllIsSaid_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("host") << "Brontesa2";
        QTest::newRow("previewer") << "ComponenteStampa/Stampiro";
        QTest::newRow("designer") << "ComponenteStampa/Formaro";
    }
    // Not one thread to be had: the program says why in Italian, on its
    // error output and in a window painted whole (a user who started it
    // from the desktop reads it there), and ends, never hanging at a paint.
    void noThreadAtAllIsSaid()
    {
        QFETCH(QString, program);
        TestFolder folder;
        folder.addDeliveredReports();
        const QString picture = folder.file(QStringLiteral("messaggio.png"));
        const Run r = run(QDir(deliveredFolder()).filePath(program), {}, QStringLiteral("none"), 300, picture);
        QVERIFY2(r.ended, qPrintable(QStringLiteral("the program never ended\n") + r.err.right(4000)));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("non può partire")) && r.err.contains(QStringLiteral("thread")),
                 qPrintable(r.err.right(4000)));
        // The window's picture: the message's text drawn over its ground.
        const QImage shown(picture);
        QVERIFY2(!shown.isNull(), qPrintable(r.err.right(4000)));
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2)
                colours.insert(shown.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));
    }

    void noThreadEndsWithNobodyAnswering_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("threads");
        for (const char* program : {"Brontesa2", "ComponenteStampa/Stampiro", "ComponenteStampa/Formaro"}) {
            QTest::addRow("%s, X display", program) << QString::fromLatin1(program) << true << "none";
            // The toolkit's pool had, the display's reader or the session
            // bus's thread refused.
            QTest::addRow("%s, X display, three threads at most", program)
                << QString::fromLatin1(program) << true << "limit:3";
            QTest::addRow("%s, offscreen", program) << QString::fromLatin1(program) << false << "none";
        }
    }
    // On a desktop's X display the toolkit itself needs threads (it reads
    // the display's events on one, and its accessibility bridge waits for
    // the session bus's): with not one to be had the program shows nothing
    // it would wait on, says why on its error output and ends within
    // seconds; so with a thread or two, too few for the platform's own.
    // Where it shows its window (offscreen) and nobody answers, the window
    // goes by itself within seconds too.
    void noThreadEndsWithNobodyAnswering()
    {
        QFETCH(QString, program);
        QFETCH(bool, desktop);
        QFETCH(QString, threads);
        TestFolder folder;
        folder.addDeliveredReports();
        const Screen screen(desktop);
        QVERIFY2(screen.ok(), qPrintable(screen.error()));
        QElapsedTimer clock;
        clock.start();
        const Run r = run(QDir(deliveredFolder()).filePath(program), {}, threads, 0, {},
                          screen.name(), endsWithinMs());
        QVERIFY2(r.ended, qPrintable(QStringLiteral("%1 did not end within %2 s (%3)\n%4")
                                         .arg(program)
                                         .arg(endsWithinMs() / 1000)
                                         .arg(desktop ? QStringLiteral("X display ") + screen.name()
                                                      : QStringLiteral("offscreen"),
                                              r.err.right(4000))));
        qInfo("%s ended in %lld ms", qPrintable(program), clock.elapsed());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("non può partire")) && r.err.contains(QStringLiteral("thread")),
                 qPrintable(r.err.right(4000)));
    }

    void refusedAtAnyMoment_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("refusal");
        for (const char* program : {"Brontesa2", "ComponenteStampa/Stampiro", "ComponenteStampa/Formaro"})
            for (const bool desktop : {true, false})
                for (const char* refusal : {"refuse", "from"})
                    QTest::addRow("%s-%s-%s", QFileInfo(QString::fromLatin1(program)).fileName().toLatin1().constData(),
                                  desktop ? "xcb" : "offscreen", refusal)
                        << QString::fromLatin1(program) << desktop << QString::fromLatin1(refusal);
    }
    // The system refuses the Nth thread a start asks for, for every N a
    // start and its end ask for: once ("refuse", another program took the
    // last threads for a moment), or from then on ("from", a limit
    // reached). Whatever was refused when, the program ends within
    // seconds: it starts, shows its window and ends whole, or says in
    // Italian why it stopped.
    void refusedAtAnyMoment()
    {
        QFETCH(QString, program);
        QFETCH(bool, desktop);
        QFETCH(QString, refusal);
        TestFolder folder;
        folder.addDeliveredReports();
        const Screen screen(desktop);
        QVERIFY2(screen.ok(), qPrintable(screen.error()));
        const QString shown = screen.name();
        const QString path = QDir(deliveredFolder()).filePath(program);

        // The threads a whole start and end asks for, counted.
        const QString counted = folder.file(QStringLiteral("fili"));
        QProcess counting;
        QProcessEnvironment env = environment({}, 0, folder.file(QStringLiteral("intero.png")), shown);
        env.insert(QStringLiteral("BRONTESA_THREADS_COUNT"), counted);
        counting.setProcessEnvironment(env);
        counting.start(path, {});
        const Run whole = finishChild(counting, startAndEndWithinMs());
        QVERIFY2(whole.ended && whole.code == 0, qPrintable(whole.err.right(4000)));
        QFile count(counted);
        QVERIFY(count.open(QIODevice::ReadOnly));
        const int asked = count.readAll().trimmed().toInt();
        QVERIFY2(asked >= 2, qPrintable(QString::number(asked)));

        // Every moment, one program after another (they share the
        // database), each measured from its own start.
        QStringList faults;
        for (int n = 1; n <= asked + 1; ++n) {
            const QString picture = folder.file(QStringLiteral("%1.png").arg(n));
            QProcess child;
            child.setProcessEnvironment(environment(QStringLiteral("%1:%2").arg(refusal).arg(n), 0, picture, shown));
            child.start(path, {});
            const Run r = finishChild(child, startAndEndWithinMs());
            QString fault;
            if (!r.ended)
                fault = QStringLiteral("did not end within %1 s").arg(startAndEndWithinMs() / 1000);
            else if (r.code == 0 && QImage(picture).isNull())
                fault = QStringLiteral("ended 0 without showing its window");
            else if (r.code != 0 && !saidWhy(r.err))
                fault = QStringLiteral("ended %1 without saying why").arg(r.code);
            qInfo("%s:%d ended %d in %lld ms", qPrintable(refusal), n, r.code, r.ms);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1:%2 %3 (%4 ms)\n%5").arg(refusal).arg(n).arg(fault).arg(r.ms).arg(
                              r.err.right(1500));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 threads asked for\n").arg(faults.size()).arg(asked)
                                              + faults.join(QLatin1Char('\n'))));
    }

    // Threads enough for the desktop's platform and the toolkit's pool,
    // none to spare for the program's own (the print system's): the
    // platform's come first, the program does without its own, and the
    // suite shows its window (its picture taken, then it ends).
    void fewThreadsOnADesktopStillShow()
    {
        TestFolder folder;
        const plat::testing::VirtualDisplay display;
        QVERIFY2(!display.name().isEmpty(), qPrintable(display.error()));
        const QString picture = folder.file(QStringLiteral("finestra.png"));
        const Run r = run(QDir(deliveredFolder()).filePath(QStringLiteral("Brontesa2")), {},
                          QStringLiteral("limit:5"), 0, picture, display.name(), endsWithinMs());
        QVERIFY2(r.ended, qPrintable(QStringLiteral("the suite did not end within %1 s on the X display %2\n%3")
                                         .arg(endsWithinMs() / 1000)
                                         .arg(display.name(), r.err.right(4000))));
        QVERIFY2(r.code == 0, qPrintable(r.err.right(4000)));
        QVERIFY2(!QImage(picture).isNull(), qPrintable(r.err.right(4000)));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv);
    QApplication app(argc, argv);
    TstRefusedThreads test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_refused_threads.moc"
