/*
 * Drives the company card through its real controls and checks what ends up in the azienda table.
 * Each test starts on a new folder with its own database, with recorders standing in for message
 * boxes and file dialogs. open() loads the screen through Azienda().Main; the test then types and
 * clicks by control name and reads the outcome back by SQL, from the boxes or from the recorded
 * messages. SQL that prepares the row has to run before open(), because the card takes its values
 * while it loads. companyScreen(false) coming back null is the sign that the card has closed.
 */
#include "base/registries/CompanyScreen.h"
#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/shared/SharedModule.h"
#include "platform/objects/Handles.h"
#include "platform/files/Settings.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

class TstCompany : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<MsgBoxRecorder> boxes;
    std::unique_ptr<DialogRecorder> dialogs;

    // Main hands the screen back as a handle written into the variant, and widgetFor() turns that
    // into the widget. Showing it is left to the caller. Calling this again after the card has
    // closed gives a freshly loaded one.
    QWidget* open()
    {
        QVariant handle = 0;
        Azienda().Main(handle);
        QWidget* screen = plat::widgetFor(handle.toLongLong());
        screen->show();
        settle();
        return screen;
    }
    // There is no where clause, so the result is meaningful because azienda holds one row. The
    // square brackets let a column name contain a blank, as in "Ragione sociale".
    QString row(const QString& column) { return folder->sql("select [" + column + "] from azienda"); }

private slots:
    void init()
    {
        folder = std::make_unique<TestFolder>();
        boxes = std::make_unique<MsgBoxRecorder>();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        // The screens go first, while the recorders and the database folder are still there for
        // them. The rest is released in the reverse order of init().
        resetScreens();
        dialogs.reset();
        boxes.reset();
        folder.reset();
    }

    void okSavesEveryBoxAndCloses()
    {
        folder->sql("update azienda set titolare = 'Mario'");
        QWidget* s = open();
        QCOMPARE(s->objectName(), QString("Form1"));
        QCOMPARE(text(s, "Titolare"), QString("Mario"));
        // Each box takes the first five letters of its own name plus 'x, so RagioneSociale gets
        // "Ragio'x". The apostrophe would break the save if the text went into the SQL unescaped.
        for (const CompanyField& f : kCompanyFields)
            type(s, f.box, QString("%1'x").arg(QString::fromLatin1(f.box).left(5)));
        // Replaces the "NCivi'x" that the loop has just typed, which is why this box is skipped in
        // the loop below and compared by itself.
        type(s, "NCivico", "MI");
        click(s, "Command1");
        settle();
        QVERIFY(!companyScreen(false));
        // Still one row: saving changes the existing row and does not add another.
        QCOMPARE(folder->sql("select count(*) from azienda"), QString("1"));
        for (const CompanyField& f : kCompanyFields)
            if (QLatin1String(f.box) != QLatin1String("NCivico"))
                QCOMPARE(row(QString::fromUtf8(f.column)), QString("%1'x").arg(QString::fromLatin1(f.box).left(5)));
        QCOMPARE(row("ncivico"), QString("MI"));
        // The next Main reads the row afresh.
        QCOMPARE(text(open(), "RagioneSociale"), QString("Ragio'x"));
    }

    // Two saves in a row, nobody else there: both write.
    void savesTwiceInARow()
    {
        // The second round opens on the row that the first one saved, so a save that left the row
        // looking changed by somebody else would bring up a prompt here.
        for (const QString& typed : {QString("Prima"), QString("Seconda")}) {
            QWidget* s = open();
            type(s, "RagioneSociale", typed);
            click(s, "Command1");
            settle();
            QCOMPARE(boxes->prompts(), QStringList());
            QVERIFY(!companyScreen(false));
            QCOMPARE(row("Ragione sociale"), typed);
        }
    }

    void closeWithoutSaving()
    {
        QWidget* s = open();
        type(s, "RagioneSociale", "Nuova");
        click(s, "Command2");
        settle();
        QVERIFY(!companyScreen(false));
        // The column starts out empty, so an empty result means that "Nuova" did not reach the
        // table.
        QCOMPARE(row("Ragione sociale"), QString());
        QCOMPARE(boxes->count(), 0);
    }

    void refusedUpdateKeepsTheScreen()
    {
        // The trigger aborts any update of azienda but leaves reading alone: the card loads
        // normally and the failure comes from the save itself.
        folder->sql("CREATE TRIGGER no_update BEFORE UPDATE ON azienda BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
        QWidget* s = open();
        type(s, "RagioneSociale", "Nuova");
        click(s, "Command1");
        settle();
        QCOMPARE(boxes->last().title, QString("Brontesa 2"));
        // Compares pointers: it must be the same widget still open, not a new card loaded from the
        // row.
        QCOMPARE(companyScreen(false), s);
        QCOMPARE(text(s, "RagioneSociale"), QString("Nuova"));
    }

    // Without its database the screen says so and stays with what was
    // typed; nothing ends the program.
    void okWithoutTheDatabase()
    {
        QFile::remove(folder->mainDatabase());
        QWidget* s = open();
        // Loading without the database may already have reported something. Clearing here makes
        // the count of 1 below belong to the click on "OK".
        boxes->clear();
        type(s, "RagioneSociale", "Nuova");
        click(s, "Command1");
        settle();
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->last().icon(), int(plat::vbCritical));
        QVERIFY2(boxes->last().prompt.contains("database"), qPrintable(boxes->last().prompt));
        QCOMPARE(companyScreen(false), s);
        QCOMPARE(text(s, "RagioneSociale"), QString("Nuova"));
    }

    // Without the row the card loads empty and unscaled, registers no help
    // page, and "OK" writes nothing and closes.
    void emptyTable()
    {
        folder->sql("delete from azienda");
        QWidget* s = open();
        QCOMPARE(text(s, "RagioneSociale"), QString());
        QVERIFY(plat::GetSetting("Tessaro", "Generale", "HelpFile").isEmpty());
        // The width is taken before the window is doubled; finding it unchanged afterwards shows
        // that the card did not scale its controls.
        const int width = control(s, "RagioneSociale")->width();
        s->resize(s->width() * 2, s->height() * 2);
        settle();
        QCOMPARE(control(s, "RagioneSociale")->width(), width);
        type(s, "RagioneSociale", "Nuova");
        click(s, "Command1");
        settle();
        QVERIFY(!companyScreen(false));
        QCOMPARE(folder->sql("select count(*) from azienda"), QString("0"));
        QCOMPARE(boxes->count(), 0);
    }

    void logo_data()
    {
        // The picture keeps its proportions and is centred. 610 x 150 is halved to 305 x 75,
        // leaving 225 - 75 = 150 rows, 75 of them above. 100 x 450 is halved to 50 x 225, leaving
        // 305 - 50 = 255 columns, and half of that, cut to a whole pixel, is 127.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("fitted");
        // The box is 305 x 225 pixels.
        QTest::newRow("wide fills the width") << QSize(610, 150) << QRect(0, 75, 305, 75);
        QTest::newRow("tall fills the height") << QSize(100, 450) << QRect(127, 0, 50, 225);
    }
    void logo()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, fitted);
        const QString file = folder->file("logo.png");
        // The pixels are left unset, since only the size of the picture matters here.
        QImage(picture, QImage::Format_RGB32).save(file);
        folder->sql(QString("update azienda set [logo aziendale] = '%1'").arg(file));
        QWidget* s = open();
        QWidget* box = control(s, "LogoPic");
        // Checked first because the expected rectangles are worked out from this inner size.
        QCOMPARE(box->contentsRect().size(), QSize(305, 225));
        QCOMPARE(control(s, "LogoImg")->geometry(), fitted);
        QCOMPARE(boxes->count(), 0);
    }

    void logoButton()
    {
        const QString good = folder->file("logo.png");
        QImage(200, 100, QImage::Format_RGB32).save(good);
        QWidget* s = open();
        dialogs->cancelNext();
        click(s, "Command3");
        QCOMPARE(text(s, "LogoAziendale"), QString());
        QCOMPARE(dialogs->last().filter, QString("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"));
        dialogs->answerText(good);
        click(s, "Command3");
        QCOMPARE(text(s, "LogoAziendale"), good);
        // 200 x 100 grows by 305 / 200 = 1.525, the smaller of the two possible factors, so it is
        // the width that fills the box.
        QCOMPARE(control(s, "LogoImg")->width(), 305);
        // A file that is no picture keeps its path and the previous logo.
        const QString bad = folder->file("nota.txt");
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(bad).open(QIODevice::WriteOnly);
        dialogs->answerText(bad);
        click(s, "Command3");
        QCOMPARE(text(s, "LogoAziendale"), bad);
        QCOMPARE(control(s, "LogoImg")->width(), 305);
        QCOMPARE(boxes->count(), 0);
        click(s, "Command1");
        settle();
        // Saved, it makes the next load report it once.
        QWidget* again = open();
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->last().icon(), int(plat::vbCritical));
        QCOMPARE(boxes->last().title, QString("Brontesa 2"));
        QCOMPARE(text(again, "LogoAziendale"), bad);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TstCompany)
#include "tst_company.moc"
