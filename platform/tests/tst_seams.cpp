/*
 * Runs the platform layer's message boxes, dialogs, links, processes, clock and screen size
 * against recorders and fixed values, so that nearly nothing needs a user or a real desktop. A
 * test creates a recorder or driver as a local, queues its answers, calls the plat function, then
 * compares both the result and the call that was recorded. The recorder is not passed to the
 * function under test: it works through state they share, so it must exist before the call. Slots
 * ending in _data fill a table, and the slot of the same name runs once for each row.
 */
#include "platform/work/Clock.h"
#include "platform/system/Desktop.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MessageTitle.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Waits.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

using namespace plat;

namespace {
// A small dialog: a box and an OK button that accepts.
class AskDialog : public QDialog {
public:
    // The object names matter: scripts find the box and the button by them, and the modal driver
    // reports "SAsk" as the window's name. The layout and both children are owned by the dialog.
    AskDialog()
    {
        setObjectName(QStringLiteral("SAsk"));
        setWindowTitle(QStringLiteral("Domanda"));
        auto* l = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1"));
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("BtnOK"));
        l->addWidget(box);
        l->addWidget(ok);
        // The text is copied before accept() ends the modal loop, so answer is ready when
        // showModal returns. A dialog closed any other way leaves answer null.
        connect(ok, &QPushButton::clicked, this, [this] {
            answer = box->text();
            accept();
        });
    }
    QLineEdit* box;
    QPushButton* ok;
    QString answer;
};
} // namespace

class TstSeams : public QObject {
    Q_OBJECT
private slots:
    // The real box speaks Italian whatever Qt's own language, and each
    // button answers the runtime's result.
    void messageBoxButtons_data()
    {
        // captions and results are parallel lists: the button at index i must carry captions[i]
        // and stand for results[i]. The style is a sum of flags, the button set plus an optional
        // icon.
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<int>("icon");
        QTest::newRow("ok") << int(plat::vbOKOnly) << QStringList{"OK"} << QList<int>{plat::vbOK}
                            << int(QMessageBox::NoIcon);
        QTest::newRow("yes/no question")
            << int(plat::vbYesNo | plat::vbQuestion) << QStringList{QString::fromUtf8("Sì"), "No"}
            << QList<int>{plat::vbYes, plat::vbNo} << int(QMessageBox::Question);
        QTest::newRow("yes/no/cancel")
            << int(plat::vbYesNoCancel | plat::vbCritical) << QStringList{QString::fromUtf8("Sì"), "No", "Annulla"}
            << QList<int>{plat::vbYes, plat::vbNo, plat::vbCancel} << int(QMessageBox::Critical);
        QTest::newRow("ok/cancel") << int(plat::vbOKCancel | plat::vbInformation) << QStringList{"OK", "Annulla"}
                                   << QList<int>{plat::vbOK, plat::vbCancel} << int(QMessageBox::Information);
        QTest::newRow("abort/retry/ignore")
            << int(plat::vbAbortRetryIgnore) << QStringList{"Interrompi", "Riprova", "Ignora"}
            << QList<int>{plat::vbAbort, plat::vbRetry, plat::vbIgnore} << int(QMessageBox::NoIcon);
    }
    void messageBoxButtons()
    {
        QFETCH(int, style);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, results);
        QFETCH(int, icon);
        // The box is filled in but never shown, so its title, icon and buttons can be read without
        // a modal loop to end.
        QMessageBox box;
        QCOMPARE(plat::detail::prepareMessageBox(box, {QStringLiteral("Testo"), style, QStringLiteral("Titolo")}),
                 results);
        QCOMPARE(box.windowTitle(), QStringLiteral("Titolo"));
        QCOMPARE(int(box.icon()), icon);
        QStringList seen;
        QList<int> answers;
        // The buttons are looked up by their vbResult property in the order of the expected
        // results, because QMessageBox lists and lays out its buttons in an order of its own. A
        // result with no button leaves seen shorter than captions, and the comparison below fails.
        for (int result : results)
            for (QAbstractButton* b : box.buttons())
                if (b->property("vbResult").toInt() == result) {
                    seen << b->text();
                    answers << result;
                }
        QCOMPARE(seen, captions);
        QCOMPARE(answers, results);
    }

    // A box called without a title carries the title of the screen the
    // user works in, and the program's outside any screen.
    void untitledBoxTakesTheScreenTitle()
    {
        QList<plat::MsgBoxCall> calls;
        // The handler stands in for the real box: it notes the call and answers OK at once. It
        // replaces whatever handler was set, which is kept in previous to be put back.
        auto previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall& c) { calls << c; return int(plat::vbOK); });
        plat::MsgBox(QStringLiteral("Impossibile stampare."), plat::vbCritical);
        {
            // The screen lives only in this block. Its title is set on the window while the focus
            // sits in a child box, as when a user is typing in a field.
            QWidget screen;
            plat::setMessageTitle(&screen, QStringLiteral("Quillon 2"));
            auto* box = new QLineEdit(&screen);
            screen.show();
            QApplication::setActiveWindow(&screen);
            box->setFocus();
            QVERIFY(QTest::qWaitForWindowActive(&screen));
            plat::MsgBox(QStringLiteral("Impossibile stampare."), plat::vbCritical);
        }
        // A title given in the call wins over both the screen's and the program's.
        plat::MsgBox(QStringLiteral("Testo"), plat::vbOKOnly, QStringLiteral("Marvessa"));
        plat::setMsgBoxHandler(std::move(previous));
        QCOMPARE(calls.size(), 3);
        // The calls are in order: outside any screen, inside the screen, then with a title of its
        // own.
        QCOMPARE(calls[0].title, QStringLiteral("Brontesa 2"));
        QCOMPARE(calls[1].title, QStringLiteral("Quillon 2"));
        QCOMPARE(calls[2].title, QStringLiteral("Marvessa"));
    }

    void modalDriverDrivesTheWindow()
    {
        testing::ModalDriver driver;
        // The script must be queued before showModal, which does not return until the window is
        // closed. It runs while the window is up, types into the box and clicks OK, and that click
        // ends the loop.
        driver.onNext([](QWidget* w) {
            auto* box = w->findChild<QLineEdit*>(QStringLiteral("Text1"));
            QTest::keyClicks(box, QStringLiteral("Roma"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtnOK")), Qt::LeftButton);
        });
        AskDialog d;
        QCOMPARE(showModal(&d), int(QDialog::Accepted));
        QCOMPARE(d.answer, QStringLiteral("Roma"));
        QVERIFY(!d.isVisible());
        // Without a script the window is closed (rejected).
        AskDialog d2;
        QCOMPARE(showModal(&d2), int(QDialog::Rejected));
        QVERIFY(!d2.isVisible());
        // The count takes in each window shown, scripted or not: d was driven, d2 merely closed.
        QCOMPARE(driver.count(), 2);
        QCOMPARE(driver.shown().first().objectName, QStringLiteral("SAsk"));
        QCOMPARE(driver.shown().first().title, QStringLiteral("Domanda"));
    }

    void modalPlainWindowAndNesting()
    {
        testing::ModalDriver driver;
        QWidget outer;
        AskDialog inner;
        int innerResult = -1;
        // Scripts are used in the order the windows open. The first runs for outer and opens inner
        // from within, so the second is taken by inner while outer is still up.
        driver.onNext([&](QWidget*) { innerResult = showModal(&inner); });
        // The cast holds only because inner is the second window to open; changing the order of
        // the scripts would hand it a plain QWidget.
        driver.onNext([](QWidget* w) { static_cast<AskDialog*>(w)->ok->click(); });
        // A plain QWidget has no accepted or rejected result, so 0 is expected. It also gets no
        // click: the driver closes it once its script has returned.
        QCOMPARE(showModal(&outer), 0);
        QCOMPARE(innerResult, int(QDialog::Accepted));
        QVERIFY(!outer.isVisible());
        QCOMPARE(driver.count(), 2);
        QCOMPARE(driver.classNames().first(), QStringLiteral("QWidget"));
    }

    // Headless and without a handler nothing waits: the dialogs cancel.
    void headlessWithoutHandlerNeverHangs()
    {
        // Checked first because the rest depends on it: with a display, the calls below could open
        // real dialogs and wait for a user.
        QVERIFY(headless());
        AskDialog d;
        // Must come before the call that warns. It also makes the warning compulsory, since Qt
        // Test fails the test if the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("modal window .* closed")));
        QCOMPARE(showModal(&d), int(QDialog::Rejected));
        // Cancelling gives an empty string. QString's comparison treats null and empty as equal,
        // so these lines do not tell the two apart.
        QCOMPARE(InputBox(QStringLiteral("Codice?")), QString());
        QCOMPARE(GetOpenFileName(QStringLiteral("Apri"), QStringLiteral("Tutti i file|*.*")), QString());
        QVERIFY(!ShowPrinterDialog());
        QVERIFY(!ShowFontDialog(QFont()));
    }

    void dialogRecorderAnswersInOrder()
    {
        testing::DialogRecorder rec;
        // Five answers are queued for six dialogs. Each dialog takes the next one whatever its
        // kind, so the order here must match the order of the calls below; cancelNext() uses up a
        // place like any other answer, here the save dialog's.
        rec.answerText(QStringLiteral("42"));
        rec.answerText(QStringLiteral("/tmp/logo.jpg"));
        rec.cancelNext();
        rec.answerPrinter({QStringLiteral("Ufficio"), 2, {}});
        QFont f(QStringLiteral("DejaVu Sans"), 12);
        rec.answerFont(f);
        QCOMPARE(InputBox(QStringLiteral("Quante copie?"), QStringLiteral("Stampa"), QStringLiteral("1")),
                 QStringLiteral("42"));
        QCOMPARE(GetOpenFileName(QStringLiteral("Selezionare un'immagine"),
                                 QStringLiteral("Immagini|*.bmp;*.jpg|Tutti i file|*.*"), QStringLiteral("/tmp")),
                 QStringLiteral("/tmp/logo.jpg"));
        QCOMPARE(chooseSaveFile({FileDialogKind::Save, QStringLiteral("Salva"), QStringLiteral("Testo|*.txt"), {}, {}}), QString());
        const auto p = ShowPrinterDialog();
        QVERIFY(p);
        QCOMPARE(p->printerName, QStringLiteral("Ufficio"));
        QCOMPARE(p->copies, 2);
        QCOMPARE(ShowFontDialog(QFont(), QStringLiteral("Carattere"))->pointSize(), 12);
        // Nothing scripted: cancelled.
        QCOMPARE(BrowseForFolder(QStringLiteral("Cartella")), QString());

        // Cancelled calls are recorded too, both the scripted one (index 2) and the one that found
        // the queue empty (index 5).
        QCOMPARE(rec.count(), 6);
        const auto& calls = rec.calls();
        QCOMPARE(calls[0].kind, testing::DialogRecorder::Input);
        QCOMPARE(calls[0].prompt, QStringLiteral("Quante copie?"));
        QCOMPARE(calls[0].defaultText, QStringLiteral("1"));
        QCOMPARE(calls[1].kind, testing::DialogRecorder::Open);
        QCOMPARE(calls[1].filter, QStringLiteral("Immagini|*.bmp;*.jpg|Tutti i file|*.*"));
        QCOMPARE(calls[1].initialDir, QStringLiteral("/tmp"));
        QCOMPARE(calls[2].kind, testing::DialogRecorder::Save);
        QCOMPARE(calls[4].title, QStringLiteral("Carattere"));
        QCOMPARE(calls[5].kind, testing::DialogRecorder::Folder);
    }

    // The font dialog carries the colour: the preset reaches the handler,
    // a chosen colour comes back, an unchosen one stays the preset's.
    void fontDialogCarriesTheColour()
    {
        testing::DialogRecorder rec;
        rec.answerFont(QFont(QStringLiteral("Arial"), 11), QColor(10, 20, 30));
        // No colour is given here, so the second answer must come back with the preset's (200, 0,
        // 0).
        rec.answerFont(QFont(QStringLiteral("Arial"), 9));
        FontChoice preset{QFont(QStringLiteral("Courier New"), 8), QColor(200, 0, 0)};
        // Strike-out is set so that the check on the last call shows the preset's font attributes
        // reaching the handler, not just its family and size.
        preset.font.setStrikeOut(true);
        const auto first = ShowFontDialog(preset);
        QVERIFY(first);
        QCOMPARE(first->color, QColor(10, 20, 30));
        QCOMPARE(first->font.pointSize(), 11);
        const auto second = ShowFontDialog(preset);
        QVERIFY(second);
        QCOMPARE(second->color, QColor(200, 0, 0));
        QVERIFY(!ShowFontDialog(preset));  // nothing scripted: cancelled
        QCOMPARE(rec.count(), 3);
        // last() is the third call, the cancelled one: what the dialog was given is recorded even
        // when it yields nothing.
        QCOMPARE(rec.last().font.font.family(), QStringLiteral("Courier New"));
        QVERIFY(rec.last().font.font.strikeOut());
        QCOMPARE(rec.last().font.color, QColor(200, 0, 0));
    }

    // A font the dialog only showed differently (a missing family shown as
    // a substitute, a style it could not match) comes back as it was; what
    // the user changed comes back changed.
    void fontDialogKeepsWhatTheUserLeft_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "";
        QTest::newRow("size") << "size";
        QTest::newRow("family") << "family";
        QTest::newRow("bold") << "bold";
        QTest::newRow("italic") << "italic";
        QTest::newRow("underline and strike-out") << "lines";
    }
    // Three fonts are involved: the one passed in, the one the dialog displayed and the one it
    // returned. A property equal in shown and chosen was left alone and must come from initial;
    // one that differs was changed and must come from chosen. In the "size" row, Arial 10 bold is
    // shown as Sans Serif 10 bold italic and returned at 12, so the result is Arial 12 bold,
    // without the italic.
    void fontDialogKeepsWhatTheUserLeft()
    {
        QFETCH(QString, change);
        QFont initial(QStringLiteral("Arial"), 10);
        initial.setBold(true);
        // The dialog shows a substitute family, and a regular face as oblique.
        QFont shown(QStringLiteral("Sans Serif"), 10);
        shown.setBold(true);
        shown.setItalic(true);
        QFont chosen = shown;
        // Starts from initial, not from shown, so each branch applies to it only the change the
        // user made.
        QFont expected = initial;
        if (change == QLatin1String("size")) {
            chosen.setPointSize(12);
            expected.setPointSize(12);
        } else if (change == QLatin1String("family")) {
            chosen.setFamily(QStringLiteral("Courier New"));
            expected.setFamily(QStringLiteral("Courier New"));
        } else if (change == QLatin1String("bold")) {
            chosen.setBold(false);
            expected.setBold(false);
        } else if (change == QLatin1String("italic")) {
            chosen.setItalic(false);
            expected.setItalic(false);
        } else if (change == QLatin1String("lines")) {
            chosen.setUnderline(true);
            chosen.setStrikeOut(true);
            expected.setUnderline(true);
            expected.setStrikeOut(true);
        }
        const QFont out = changedFont(initial, shown, chosen);
        QCOMPARE(out.family(), expected.family());
        QCOMPARE(out.pointSizeF(), expected.pointSizeF());
        QCOMPARE(out.bold(), expected.bold());
        QCOMPARE(out.italic(), expected.italic());
        QCOMPARE(out.underline(), expected.underline());
        QCOMPARE(out.strikeOut(), expected.strikeOut());
    }

    void fileFilter_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("qt");
        // Name and pattern parts alternate between the bars. Each pair becomes "name (patterns)",
        // semicolons turn into blanks, and the pairs are joined with ";;".
        QTest::newRow("two") << "Immagini|*.bmp;*.jpg|Tutti i file|*.*"
                             << "Immagini (*.bmp *.jpg);;Tutti i file (*.*)";
        // The patterns are added even when the name already shows them, hence the doubled
        // "(*.tvr)".
        QTest::newRow("one") << "Modelli (*.tvr)|*.tvr" << "Modelli (*.tvr) (*.tvr)";
        QTest::newRow("empty") << "" << "";
        // Three parts make one pair and a name left over; a name without patterns is dropped.
        QTest::newRow("dangling name") << "Testo|*.txt|Altro" << "Testo (*.txt)";
    }
    void fileFilter()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, qt);
        QCOMPARE(qtFileFilter(runtime), qt);
    }

    // The name a save writes, whatever was typed into its dialog.
    void settledSaveName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        // Entries count from 1: with export_, 1 is the PDF entry and 2 the bitmap one.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("settled");
        const QString pdf = QStringLiteral("Documenti PDF|*.pdf");
        const QString export_ = QStringLiteral("File PDF|*.pdf|Immagini bitmap (*.bmp)|*.bmp");
        QTest::newRow("no extension") << "/d/Bilancio" << pdf << 1 << "/d/Bilancio.pdf";
        QTest::newRow("its extension") << "/d/Bilancio.pdf" << pdf << 1 << "/d/Bilancio.pdf";
        // Extensions match whatever their case, and the name keeps the case it was typed in.
        QTest::newRow("upper case") << "/d/MIO.TVR" << "Modelli|*.tvr" << 1 << "/d/MIO.TVR";
        // ".2026" matches no pattern of the filter, so it counts as part of the name and ".pdf" is
        // added after it.
        QTest::newRow("a dot in the name") << "/d/Vendite 12.2026" << pdf << 1 << "/d/Vendite 12.2026.pdf";
        QTest::newRow("a dot in the folder") << "/d.v2/Bilancio" << pdf << 1 << "/d.v2/Bilancio.pdf";
        QTest::newRow("a dot at the end") << "/d/Bilancio." << pdf << 1 << "/d/Bilancio.pdf";
        QTest::newRow("the chosen entry") << "/d/Pagina" << export_ << 2 << "/d/Pagina.bmp";
        // An extension known to any entry is kept, even if a different entry is chosen: no
        // "Pagina.pdf.bmp".
        QTest::newRow("another entry's extension") << "/d/Pagina.pdf" << export_ << 2 << "/d/Pagina.pdf";
        QTest::newRow("all files chosen") << "/d/Nota" << "Testo|*.txt|Tutti i file|*.*" << 2 << "/d/Nota";
        // Entry 1 would add ".txt", but the "*.*" entry in the same filter accepts ".log", so the
        // name stays as typed.
        QTest::newRow("all files, with a dot") << "/d/Nota.log" << "Testo|*.txt|Tutti i file|*.*" << 1 << "/d/Nota.log";
        // With several patterns in an entry, the first one supplies the extension.
        QTest::newRow("entry of two extensions") << "/d/Logo" << "Immagini|*.jpg;*.bmp" << 1 << "/d/Logo.jpg";
    }
    void settledSaveName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(int, entry);
        QFETCH(QString, settled);
        QCOMPARE(plat::settledSaveName(typed, filter, entry), settled);
    }

    // The one question, about the settled name; cancel and No give "".
    void chooseSaveFileAsksAboutTheFinalName()
    {
        QTemporaryDir dir;
        // Only the bitmap exists. "Pagina" typed with entry 2 settles to this file and raises the
        // question; with entry 1 it settles to "Pagina.pdf", which is free.
        const QString existing = dir.filePath(QStringLiteral("Pagina.bmp"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        testing::DialogRecorder dialogs;
        // Answers No to each question unless answerNext() has queued something else for the next
        // one.
        testing::MsgBoxRecorder boxes(vbNo);
        FileDialogCall call{FileDialogKind::Save, QStringLiteral("Esporta"),
                            QStringLiteral("File PDF|*.pdf|Immagini bitmap (*.bmp)|*.bmp"), {}, {}};
        int chosen = 0;
        // The call keeps a pointer to this local and writes the chosen entry through it, so chosen
        // has to outlive each use of call.
        call.chosenFilter = &chosen;
        dialogs.answerSave(dir.filePath(QStringLiteral("Pagina")), 2);
        QCOMPARE(chooseSaveFile(call, {QStringLiteral("Stampiro")}), QString());
        // The entry is reported even though the answer No made the save return an empty name.
        QCOMPARE(chosen, 2);
        QCOMPARE(boxes.prompts(), QStringList{QStringLiteral("Il file «Pagina.bmp» esiste già. Sostituirlo?")});
        QCOMPARE(boxes.last().title, QStringLiteral("Stampiro"));
        // The second button of a Yes/No box is No, so pressing Enter without reading does not
        // replace the file.
        QCOMPARE(boxes.last().style, vbYesNo | vbQuestion | vbDefaultButton2);
        // The dialog's own overwrite check is off: it would ask about "Pagina" as typed, not about
        // the "Pagina.bmp" that is written.
        QVERIFY(!dialogs.last().confirmOverwrite);

        boxes.answerNext(vbYes);
        dialogs.answerSave(dir.filePath(QStringLiteral("Pagina")), 2);
        QCOMPARE(chooseSaveFile(call), existing);
        // The PDF entry names another file, which is not there.
        dialogs.answerSave(dir.filePath(QStringLiteral("Pagina")), 1);
        QCOMPARE(chooseSaveFile(call), dir.filePath(QStringLiteral("Pagina.pdf")));
        QCOMPARE(chosen, 1);
        dialogs.cancelNext();
        QCOMPARE(chooseSaveFile(call), QString());
        // Two questions for four saves: the free PDF name and the cancelled dialog raised none.
        QCOMPARE(boxes.count(), 2);
    }

    // Printed to a file: the name gets its ".pdf", and a file of that name
    // is asked about; the name as typed was the print dialog's to ask about.
    void printedToAFileIsSettledToo()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Bilancio.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        testing::DialogRecorder dialogs;
        testing::MsgBoxRecorder boxes(vbNo);
        // An empty printer name with an output file means printing to that file; "Bilancio"
        // settles to the existing "Bilancio.pdf".
        dialogs.answerPrinter({{}, 1, dir.filePath(QStringLiteral("Bilancio"))});
        // Answering No cancels the whole print choice, not just the file name.
        QVERIFY(!ShowPrinterDialog());
        QCOMPARE(boxes.prompts(), QStringList{QStringLiteral("Il file «Bilancio.pdf» esiste già. Sostituirlo?")});
        boxes.answerNext(vbYes);
        dialogs.answerPrinter({{}, 1, dir.filePath(QStringLiteral("Bilancio"))});
        QCOMPARE(ShowPrinterDialog()->outputFileName, dir.filePath(QStringLiteral("Bilancio.pdf")));
        // Typed with its extension, the name is not altered by settling, so no second question
        // follows although the file exists; the count of 2 at the end confirms it.
        dialogs.answerPrinter({{}, 1, dir.filePath(QStringLiteral("Bilancio.pdf"))});
        QCOMPARE(ShowPrinterDialog()->outputFileName, dir.filePath(QStringLiteral("Bilancio.pdf")));
        dialogs.answerPrinter({QStringLiteral("Ufficio"), 2, {}});
        QCOMPARE(ShowPrinterDialog()->printerName, QStringLiteral("Ufficio"));
        QCOMPARE(boxes.count(), 2);
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("schemeless") << "www.esempio.it" << "http://www.esempio.it";
        QTest::newRow("blanks around") << "  www.esempio.it/a?b=1 " << "http://www.esempio.it/a?b=1";
        QTest::newRow("http") << "http://esempio.it" << "http://esempio.it";
        QTest::newRow("https upper") << "HTTPS://esempio.it/x" << "https://esempio.it/x";
        // Read strictly as a URL, "esempio.it" before the colon would be the scheme. It must be
        // taken as host and port instead, with http put in front.
        QTest::newRow("host and port") << "esempio.it:8080/x" << "http://esempio.it:8080/x";
        QTest::newRow("program path") << "C:\\Windows\\system32\\calc.exe" << "";
        QTest::newRow("unix path") << "/usr/bin/xterm" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("ftp") << "ftp://esempio.it" << "";
        // A mail address is no web page: mailto is accepted by openMail but refused here.
        QTest::newRow("mailto as page") << "mailto:a@b.it" << "";
        QTest::newRow("blank inside") << "www.esempio.it & rm" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no host") << "http://" << "";
    }
    void webPages()
    {
        QFETCH(QString, stored);
        QFETCH(QString, url);
        testing::LinkRecorder links;
        const auto u = webPageUrl(stored);
        // A refused address yields no URL at all, which is turned into an empty string to match
        // the table's empty column.
        QCOMPARE(u ? u->toString() : QString(), url);
        // openWebPage must agree with webPageUrl: it returns true and hands over one link for an
        // accepted address, and hands over nothing for a refused one.
        QCOMPARE(openWebPage(stored), !url.isEmpty());
        QCOMPARE(links.count(), url.isEmpty() ? 0 : 1);
    }

    void mailAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url"); // encoded; empty: refused
        QTest::newRow("plain") << "mario.rossi@esempio.it" << "mailto:mario.rossi@esempio.it";
        QTest::newRow("blanks around") << " anna@esempio.it " << "mailto:anna@esempio.it";
        QTest::newRow("header injection") << "a@b.it?attach=/etc/passwd" << "";
        // Before the @ a question mark is legal, so it is encoded as %3F and stays part of the
        // address instead of starting a query. After the @, as in the row above, it is refused.
        QTest::newRow("query in local part") << "a?cc=x@b.it" << "mailto:a%3Fcc%3Dx@b.it";
        // The percent sign itself is encoded, "%20" becoming "%2520", so the mail program decodes
        // it back to the text as stored and not to a blank.
        QTest::newRow("percent") << "a%20b@b.it" << "mailto:a%2520b@b.it";
        QTest::newRow("no at") << "esempio.it" << "";
        QTest::newRow("blank inside") << "a b@c.it" << "";
        QTest::newRow("no domain") << "anna@" << "";
        QTest::newRow("empty") << "" << "";
    }
    void mailAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        testing::LinkRecorder links;
        const auto u = mailUrl(address);
        // The encoded form is compared because the escapes are what these rows are about;
        // toString() could show some of them decoded.
        QCOMPARE(u ? QString::fromLatin1(u->toEncoded()) : QString(), url);
        QCOMPARE(openMail(address), !url.isEmpty());
        QCOMPARE(links.count(), url.isEmpty() ? 0 : 1);
        if (!url.isEmpty())
            QCOMPARE(links.urls().first().scheme(), QStringLiteral("mailto"));
    }

    void onlyWebAndMailReachTheDesktop()
    {
        testing::LinkRecorder links;
        QVERIFY(!openUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!openUrl(QUrl(QStringLiteral("/usr/bin/xterm"))));
        QVERIFY(openUrl(QUrl(QStringLiteral("https://esempio.it"))));
        // Only the https address was handed over; the two refused ones left no trace in the
        // recorder.
        QCOMPARE(links.count(), 1);
    }

    // The desktop opens a file by its path, dropping the section: the page
    // it opens instead leads on to the section, whatever the path holds.
    void sectionPageLeadsToTheSection()
    {
        QTemporaryDir program;
        QVERIFY(program.isValid());
        // Set for the sectionPage call alone and removed before its result is checked: a failing
        // check leaves the slot at once, and later tests would otherwise still see the variable.
        qputenv("BRONTESA_PROGRAM_DIR", QFile::encodeName(program.path()));
        QDir(program.path()).mkpath(QStringLiteral("Guida & note"));
        // The ampersand, blank and quotes need escaping in a URL, in HTML or in both. Only the
        // folder is created; the page itself does not exist.
        QUrl page = QUrl::fromLocalFile(program.filePath(QStringLiteral("Guida & note/Pagina \"d'uso\".htm")));
        page.setFragment(QStringLiteral("Fatture-Fattura-proforma"));
        const QString hop = sectionPage(page);
        qunsetenv("BRONTESA_PROGRAM_DIR");
        QVERIFY(!hop.isEmpty());
        QFile f(hop);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // The captured address ends at the first double quote, so a quote left unescaped in the
        // page would cut it short and the comparison below would fail.
        static const QRegularExpression refresh(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=([^\"]*)\""));
        static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\""));
        // Both ways on are checked: the automatic refresh, and the link for a browser that does
        // not follow it.
        for (const QRegularExpression& target : {refresh, link}) {
            const QRegularExpressionMatch m = target.match(html);
            QVERIFY2(m.hasMatch(), qPrintable(html));
            // The HTML escapes are undone first (&amp; back to &), as a browser does, and only
            // then is the text read as a URL and compared with its fragment.
            const QString unescaped = QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText();
            QCOMPARE(QUrl(unescaped), page);
        }
    }

    void processRecorder()
    {
        testing::ProcessRecorder rec;
        int ended = 0;
        int code = -5;
        // The recorder starts nothing. The callback waits for finish(), so ended is still 0 after
        // a successful start.
        QVERIFY(startProcess(QStringLiteral("Stampiro"), {QStringLiteral("1-/tmp/Report/Fattura-Fattura")},
                             [&](int c, bool) { ++ended; code = c; }));
        QCOMPARE(rec.last().program, QStringLiteral("Stampiro"));
        QCOMPARE(rec.last().arguments.first(), QStringLiteral("1-/tmp/Report/Fattura-Fattura"));
        QCOMPARE(ended, 0);
        rec.finish(0);
        // A process ends once: the second finish() must not call back, so ended stays 1 and code
        // stays 0, not 3.
        rec.finish(3); // only once
        QCOMPARE(ended, 1);
        QCOMPARE(code, 0);
        rec.failStarts(true);
        bool crashed = false;
        // A failed start returns false and also calls back, with crashed set, before startProcess
        // returns. A caller can therefore do its clean-up in the callback alone.
        QVERIFY(!startProcess(QStringLiteral("x"), {}, [&](int, bool c) { ++ended; crashed = c; }));
        QCOMPARE(ended, 2);
        QVERIFY(crashed);
    }

    void realProcessEndsOnce()
    {
        int ended = 0;
        int code = -5;
        QVERIFY(startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")},
                             [&](int c, bool) { ++ended; code = c; }));
        // The end of a real process is reported through the event loop, so this comparison keeps
        // the loop running until the callback has come.
        BRONTESA_WAIT_COMPARE(ended, 1);
        QCOMPARE(code, 3);
        bool crashed = false;
        QVERIFY(!startProcess(QStringLiteral("/nessuna/cartella/programma"), {},
                              [&](int, bool c) { ++ended; crashed = c; }));
        QCOMPARE(ended, 2);
        QVERIFY(crashed);
        // Lets the loop run a little longer, so that a second, late report of the failed start
        // would be counted and caught below.
        QTest::qWait(20);
        QCOMPARE(ended, 2);
    }

    void clockAndScreen()
    {
        {
            // The fixed time holds for this block only; at its end the real clock is back, as the
            // check after it shows.
            testing::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
            QCOMPARE(today(), QDate(2026, 12, 14));
            QCOMPARE(currentTime(), QTime(10, 30));
            // advance() takes seconds: 24 * 3600 = 86400, one full day, so the date moves from the
            // 14th to the 15th.
            clock.advance(24 * 3600);
            QCOMPARE(today(), QDate(2026, 12, 15));
        }
        // A few seconds' tolerance, because the two times are read one after the other.
        QVERIFY(qAbs(now().secsTo(QDateTime::currentDateTime())) < 5);
        const QSize real = screenSize();
        {
            testing::FixedScreen screen({1024, 768});
            QCOMPARE(screenSize(), QSize(1024, 768));
            {
                // Fixed screens nest: ending the inner one must bring back 1024 x 768, the size in
                // force before it, and not the real screen's.
                testing::FixedScreen inner({800, 600});
                QCOMPARE(screenSize(), QSize(800, 600));
            }
            QCOMPARE(screenSize(), QSize(1024, 768));
        }
        QCOMPARE(screenSize(), real);
        // A twip is 1/1440 of an inch, so 15 to the pixel corresponds to 96 pixels per inch (1440
        // / 96 = 15).
        QCOMPARE(kTwipsPerPixel, 15);
    }
};

// Supplies main() and the application object that the widgets need before they are created. The
// moc file is included after it because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
QTEST_MAIN(TstSeams)
#include "tst_seams.moc"
