// The host closed while long work runs: the cash book's print being
// prepared in the main window, its pages being laid out in the preview,
// the preview's "Salva PDF..." writing over an older file, its opening
// waiting for another workstation that holds the database. The work stops
// as "Annulla" stops it, the program ends, no window outlives it, and the
// older file is left as it was. The program runs as the host's own does,
// in a process of its own: its application's loop is the one that ends.
#include "host/HostWindow.h"

#include "functions/cash/CashModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/work/Guard.h"
#include "platform/work/LongWork.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace plat::testing;

namespace {

const QString kBook = QStringLiteral("BRT2Funzioni.LibroCassa");
const QByteArray kOlder = "the older file";

// What the program in the child process does: the cash book of an account
// opened in the host and printed, its preview's "Salva PDF..." pressed
// over an older file, and the host closed as soon as the named work runs
// (its bar in the preview, or in the main window). Says on its output what
// it reached and what was left once its loop ended.
int runProgram(int argc, char** argv, const QString& during, bool inPreview, bool held)
{
    TestFolder folder;
    plat::GuardedApplication app(argc, argv);
    // The older file is replaced once the user says so.
    MsgBoxRecorder boxes(plat::vbYes);
    ModalDriver modals;
    DialogRecorder dialogs;
    // Every work shows its bar and takes its events at once.
    plat::setLongWorkTiming(0, 0);
    plat::registerClass(kBook, [] { return new BRT2Funzioni::LibroCassa; });
    folder.sql(QStringLiteral(
        "insert into banche (Codice, [Ragione sociale]) values ('B1', 'Banca Uno');"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
        "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, Contropartita) "
        "select '2026-03-10', 'movimento ' || i, 'Entrata', i, '(Cod. B1) Banca Uno', 'Banca', '' from n;"));
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("libro.pdf"));
    {
        QFile older(pdf);
        if (!older.open(QIODevice::WriteOnly) || older.write(kOlder) != kOlder.size())
            return 3;
    }
    dialogs.answerText(pdf);
    int code = -1;
    QPointer<QWidget> screen, preview;
    {
        host::HostWindow window;
        window.resize(1024, 768);
        window.show();
        // The host closed as the user closes it, once the work runs.
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            const plat::LongWork* work = plat::LongWork::current();
            if (closed || !work || work->text() != during || !work->panel())
                return;
            if (bool(qobject_cast<plat::ReportPreview*>(work->panel()->window())) != inPreview)
                return;
            closed = true;
            std::printf("closed during %s\n", qPrintable(during));
            std::fflush(stdout);
            window.close();
        });
        watch.start(0);
        modals.onNext([&](QWidget* shown) {
            preview = shown;
            std::printf("preview shown\n");
            clickWhereDrawn(shown, shown->findChild<QAbstractButton*>(QStringLiteral("BtnPdf")));
        });
        QTimer::singleShot(0, &app, [&] {
            // Another workstation holds the database while the book opens.
            std::unique_ptr<DatabaseHolder> other;
            if (held)
                other = std::make_unique<DatabaseHolder>(folder.mainDatabase(), DatabaseHolder::Exclusive);
            screen = window.openModule(kBook);
            if (held)
                return;
            settle();
            auto* account = control<QComboBox>(screen, QStringLiteral("Tipo"));
            account->setCurrentIndex(account->findText(QStringLiteral("(Cod. B1) Banca Uno")));
            control<DTPicker>(screen, QStringLiteral("Dal"))->setDate(QDate(2026, 3, 1));
            control<DTPicker>(screen, QStringLiteral("Al"))->setDate(QDate(2026, 3, 31));
            settle();
            clickWhereDrawn(&window, control(screen, QStringLiteral("BtnStampa")));
        });
        code = app.exec();
        std::printf("loop ended with %d\n", code);
    }
    std::printf("screen %s\n", screen ? "left" : "gone");
    std::printf("preview %s\n", preview ? "left" : "gone");
    std::printf("windows left: %d\n", int(QApplication::topLevelWidgets().size()));
    QFile older(pdf);
    std::printf("older file %s\n", older.open(QIODevice::ReadOnly) && older.readAll() == kOlder ? "kept" : "changed");
    std::printf("messages: %s\n", boxes.prompts().join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
    return code;
}

} // namespace

class TstCloseDuringWork : public QObject {
    Q_OBJECT

private slots:
    void closedDuringWork_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("inPreview");
        QTest::addColumn<bool>("previewed");
        QTest::addColumn<bool>("held");
        QTest::newRow("the print prepared in the main window")
            << "Preparazione della stampa..." << false << false << false;
        QTest::newRow("the pages laid out in the main window") << "Impaginazione in corso..." << false << false << false;
        QTest::newRow("the pages laid out in the preview") << "Impaginazione in corso..." << true << false << false;
        QTest::newRow("the preview's PDF written") << "Salvataggio del PDF in corso..." << true << true << false;
        QTest::newRow("the opening waiting for another workstation")
            << "In attesa che l'altra postazione liberi il database..." << false << false << true;
    }
    // The program ends with its loop, nothing of it left, the older file
    // as it was and nothing said.
    void closedDuringWork()
    {
        QFETCH(QString, during);
        QFETCH(bool, inPreview);
        QFETCH(bool, previewed);
        QFETCH(bool, held);
        QProcess program;
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--program"), during, inPreview ? QStringLiteral("preview") : QStringLiteral("main"),
                       held ? QStringLiteral("held") : QStringLiteral("free")});
        QVERIFY(program.waitForFinished(-1));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(out.contains(QStringLiteral("closed during ") + during), qPrintable(out + err));
        QCOMPARE(out.contains(QStringLiteral("preview shown")), previewed);
        QVERIFY2(out.contains(QStringLiteral("loop ended with 0")), qPrintable(out + err));
        QVERIFY2(out.contains(QStringLiteral("screen gone")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("preview gone")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("windows left: 0")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("older file kept")), qPrintable(out));
        // Nothing said but the question before the older file is replaced.
        QVERIFY2(out.contains(previewed ? QString::fromUtf8("messages: Il file «libro.pdf» esiste già. Sostituirlo?\n")
                                        : QStringLiteral("messages: \n")),
                 qPrintable(out));
        // Under the sanitizers a leak at exit ends the program with an error.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(err.right(6000)));
    }
};

int main(int argc, char** argv)
{
    if (argc > 4 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "preview") == 0,
                          qstrcmp(argv[4], "held") == 0);
    QApplication app(argc, argv);
    TstCloseDuringWork test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_close_during_work.moc"
