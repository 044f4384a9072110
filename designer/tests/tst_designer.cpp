// The designer as the document screen starts it: command line, loading and
// saving templates through the file dialogs, the field tree, the boxes on
// the sheet with zoom and drags, and the property window.
#include "designer/FieldBox.h"
#include "designer/Form1.h"
#include "designer/Form2.h"
#include "designer/Startup.h"
#include "designer/tests/GridTyping.h"

#include "platform/work/Guard.h"
#include "platform/files/SafeFile.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/Settings.h"
#include "platform/work/DiskWait.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/NameSwapper.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/SceneFiles.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <sys/stat.h>

using namespace formaro;
using report::Template;
using report::TemplateField;

namespace {

// Kind 1 makes the record a heading of the field tree; box, caption and font keep their defaults.
TemplateField group(const QString& name, quint8 level)
{
    TemplateField f;
    f.Name = name;
    f.Level = level;
    f.Kind = 1;
    return f;
}

// The caption is the name plus a colon, so a test can tell which of the two it is looking at.
TemplateField field(const QString& name, quint8 level, qint16 x, qint16 y, qint16 w, qint16 h, quint8 visible)
{
    TemplateField f;
    f.Name = name;
    f.Level = level;
    f.Caption = name + QStringLiteral(":");
    f.X = x;
    f.Y = y;
    f.W = w;
    f.H = h;
    f.Visible = visible;
    f.Font.Name = QStringLiteral("Arial");
    f.Font.Size = 9;
    return f;
}

// Tests address these records by number, counted from 1: 1 Intestazione and 4 Righe are headings,
// 2 Numero is visible, 3 Data is hidden, 5 Logo is a picture at the sheet's corner. Adding or
// moving a record breaks the indexes and the tree positions they expect.
Template sample(const QString& model)
{
    Template t;
    t.Header.ModelName = model;
    t.Fields << group(QStringLiteral("Intestazione"), 0)
             << field(QStringLiteral("Numero"), 1, 100, 50, 81, 21, 1)
             << field(QStringLiteral("Data"), 1, 200, 50, 101, 31, 0)
             << group(QStringLiteral("Righe"), 0)
             << field(QStringLiteral("Logo"), 1, 0, 0, 161, 81, 1);
    t.Fields.last().Image = 1;
    return t;
}

// A program folder with the DDT template folder and its model.
struct Fixture {
    // Members are destroyed in reverse order, so the window declared last goes first, while the
    // folder and the recorders it works with still exist.
    plat::testing::TestFolder folder;
    plat::testing::MsgBoxRecorder boxes{plat::vbOK};
    plat::testing::DialogRecorder dialogs;
    QString reportFolder;
    std::unique_ptr<Form1> form;

    Fixture()
    {
        // Set before a window is made, so the placement a window reads or stores belongs to this
        // test's own folder.
        plat::setSettingsFolder(folder.settingsFolder());
        reportFolder = folder.file(QStringLiteral("ComponenteStampa/Report/DDT"));
        // Makes the missing parent folders as well; the model can be written only once the whole
        // path exists.
        QDir().mkpath(reportFolder);
        plat::testing::writeSceneFile(reportFolder + QStringLiteral("/DDT.def"), report::encodeTemplate(sample(QStringLiteral("DDT"))));
    }
    // Follows startDesigner but delivers no files, does not show the window and does not make it
    // delete itself, because the unique_ptr owns it. On a second call the new window is built
    // before the old one is destroyed, and the old one is gone before the load.
    Form1* start(const QStringList& args)
    {
        form = std::make_unique<Form1>(readCommandLine(args));
        form->LoadDocument(form->start().ModelFile);
        return form.get();
    }
    Form1* startWithModel() { return start({QStringLiteral("-") + reportFolder, QStringLiteral("-DDT")}); }
    QString file(const QString& name) const { return reportFolder + QLatin1Char('/') + name; }
};

// Finds the action by its object name and fires it without the window having to be shown. A failed
// check returns from this helper alone, so the calling test runs on and is reported as failed.
void trigger(QWidget* form, const QString& action)
{
    auto* a = form->findChild<QAction*>(action);
    QVERIFY2(a, qPrintable(action));
    a->trigger();
}

// The point is in the widget's own coordinates. A move carries no button of its own, only those
// held down, as Qt reports it. sendEvent delivers at once, so the outcome can be checked on the
// next line, and the global position is worked out anew for a box that has moved since the press.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A button of the tool strip ("Nuovo", "Apri", "Salva") clicked where it is drawn.
void pressTool(Form1* form, const QString& text)
{
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("Toolbar"));
    QVERIFY(bar);
    // Actions are matched by the text the user reads. The button must be visible, since a bar that
    // is too narrow moves buttons into its overflow menu, where a click on the drawn place would
    // miss.
    for (QAction* a : bar->actions()) {
        if (a->text() == text) {
            QWidget* button = bar->widgetForAction(a);
            QVERIFY(button && button->isVisible());
            plat::testing::clickWhereDrawn(form, button);
            return;
        }
    }
    QFAIL(qPrintable(text));
}

// The value starts out empty, and loadsModel relies on that: an empty label for Logo is its sign
// that picture fields have no such item. Check the spelling of group and item when a test gets an
// empty text it did not expect.
QString gridValue(Form1* form, const QString& group, const QString& item)
{
    quadrel::StringItem s{item, group, {}};
    form->propertyWindow()->grid()->GetStringItemValue(s);
    return s.Value;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a test once per data row. Tests
// that need a designer window build a Fixture inside the function, so folder, settings and
// recorders start afresh for every row.
class TestDesigner : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void fileName_data();
    void fileName();
    void shiftColor();
    void loadsModel();
    void startedWithoutArguments();
    void openRefusals_data();
    void openRefusals();
    void saveWritesEditedTemplate();
    void zoomRescalesBoxes_data();
    void zoomRescalesBoxes();
    void zoomButton();
    void zoomKeepsStoredGeometry_data();
    void zoomKeepsStoredGeometry();
    void dragAtZoomStoresOnlyThatField();
    void closedUnderItsQuestion_data();
    void closedUnderItsQuestion();
    void closedUnderRefusedOpenGoesBeforeExit();
    void resizeDrag_data();
    void resizeDrag();
    void moveDrag_data();
    void moveDrag();
    void sizeEntered_data();
    void sizeEntered();
    void boxClickFillsPosition();
    void propertyWindowHides();
    void placementKeptUnderFixedSection();
    void placementKeptAcrossMaximisedClose();
    void treeEdges_data();
    void treeEdges();
    void damagedTemplate();
    void printSystemIsNeverAsked();
    void missingModelAtStart();
    void modelNameHoldingNoFile_data();
    void modelNameHoldingNoFile();
    void refusedOpenNeverEmptiesAFile_data();
    void refusedOpenNeverEmptiesAFile();
    void layout_data();
    void layout();
    void fieldPanelScroll();
    void deliveredModelsFitTheList_data();
    void deliveredModelsFitTheList();
    void boxPainting();
    void itemChanges();
    void defaultPlacement();
    void toolbarShowsItsThreeButtons();
    void savedNameGetsItsSuffix_data();
    void savedNameGetsItsSuffix();
    void savedTemplateNeverFollowsASwappedLink_data();
    void savedTemplateNeverFollowsASwappedLink();
};

void TestDesigner::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("modelFile");
    QTest::newRow("one argument per part") << QStringList{"-/opt/b/ComponenteStampa/Report/DDT", "-DDT"}
                                           << "/opt/b/ComponenteStampa/Report/DDT" << "DDT"
                                           << "/opt/b/ComponenteStampa/Report/DDT/DDT.def";
    // The same two parts without leading dashes must give the same result as the row above.
    QTest::newRow("as the document screen starts it")
        << QStringList{"/opt/b/ComponenteStampa/Report/DDT", "DDT"} << "/opt/b/ComponenteStampa/Report/DDT" << "DDT"
        << "/opt/b/ComponenteStampa/Report/DDT/DDT.def";
    // Both parts in one argument: the dash between them ends the folder and starts the model name.
    QTest::newRow("dash-joined") << QStringList{"-/A/Report/DDT-DDT"} << "/A/Report/DDT" << "DDT"
                                 << "/A/Report/DDT/DDT.def";
    QTest::newRow("spaces in the type") << QStringList{"-/A/Report/Fattura proforma", "-Fattura proforma"}
                                        << "/A/Report/Fattura proforma" << "Fattura proforma"
                                        << "/A/Report/Fattura proforma/Fattura proforma.def";
    // Here the model has its own argument, so the dash in my-app belongs to the folder and must
    // not cut it at /opt/my.
    QTest::newRow("dash inside the folder") << QStringList{"-/opt/my-app/Report/DDT", "-DDT"}
                                            << "/opt/my-app/Report/DDT" << "DDT" << "/opt/my-app/Report/DDT/DDT.def";
    // A lone word without a dash is taken for neither part. Both come out empty, and
    // readCommandLine still adds its slash and suffix, which leaves "/.def".
    QTest::newRow("no dash") << QStringList{"DDT"} << "" << "" << "/.def";
    QTest::newRow("none") << QStringList{} << "" << "" << "/.def";
}

void TestDesigner::commandLine()
{
    QFETCH(QStringList, args);
    const StartTexts t = readCommandLine(args);
    QTEST(t.TemplateFolder, "folder");
    QTEST(t.CurrentModel, "model");
    QTEST(t.ModelFile, "modelFile");
}

void TestDesigner::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << "/a/b/Mio.tvr" << "Mio.tvr";
    // Backslashes count on every platform, which QFileInfo would not do outside Windows.
    QTest::newRow("backslash") << "C:\\A\\Report\\x.tvr" << "x.tvr";
    QTest::newRow("bare") << "x.tvr" << "x.tvr";
}

void TestDesigner::fileName()
{
    QFETCH(QString, path);
    QTEST(GetFileName(path), "name");
}

void TestDesigner::shiftColor()
{
    QWidget w;
    QPalette p = w.palette();
    p.setColor(w.backgroundRole(), Qt::white);
    w.setPalette(p);
    // 255 - 90 is 165 on each channel; in the next check 255 + 20 would be 275 and stops at 255.
    QCOMPARE(ShiftSystemColor(&w, -90), QColor(165, 165, 165));
    QCOMPARE(ShiftSystemColor(&w, 20), QColor(255, 255, 255));
    p.setColor(w.backgroundRole(), QColor(5, 40, 0));
    w.setPalette(p);
    // A very dark colour stays a colour: channels stop at 0.
    QCOMPARE(ShiftSystemColor(&w, -10), QColor(0, 30, 0));
}

void TestDesigner::loadsModel()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    QCOMPARE(fx.boxes.count(), 0);
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - Nuovo modello"));
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LDocName"))->text(), QStringLiteral("DDT"));
    // Five records and the unused index 0.
    QCOMPARE(form->boxCount(), 6);
    QCOMPARE(form->box(2)->geometry(), QRect(100, 50, 81, 21));
    QVERIFY(form->box(2)->isVisibleTo(form->sheetArea()));
    QVERIFY(form->check(2)->isChecked());
    // Not visible: unticked, hidden but sized.
    QVERIFY(!form->check(3)->isChecked());
    QVERIFY(!form->box(3)->isVisibleTo(form->sheetArea()));
    QCOMPARE(form->box(3)->geometry(), QRect(200, 50, 101, 31));
    // Group records: hidden box and check box, a label in the tree.
    QVERIFY(!form->box(1)->isVisibleTo(form->sheetArea()));
    // Two headings and the unused index 0, so the labels are checked from 1 on.
    QCOMPARE(form->groupLabels().size(), 3);
    // Rows are laid out from a running position. A heading stands 17 below it, the heading's first
    // field 24 further down, and each field moves it by 18: 0, 24, 42, then 60 + 17 = 77, 101, and
    // 119 is left for the next row. Level 0 starts at x 32 and level 1 at 64.
    QCOMPARE(form->groupLabels()[1]->pos(), QPoint(32, 0));
    QCOMPARE(form->check(2)->pos(), QPoint(64, 24));
    QCOMPARE(form->check(3)->pos(), QPoint(64, 42));
    QCOMPARE(form->groupLabels()[2]->pos(), QPoint(32, 77));
    QCOMPARE(form->check(5)->pos(), QPoint(64, 101));
    QCOMPARE(form->NextTop, 119);
    // The panel is 34 higher than the running position: 119 + 34 = 153. The two cases of treeEdges
    // keep the same distance.
    QCOMPARE(form->fieldList()->height(), 153);
    // Rows and labels 185 wide; a 32-pixel folder in the indent column.
    QCOMPARE(form->check(2)->width(), 185);
    QCOMPARE(form->groupLabels()[2]->width(), 185);
    const QList<QLabel*> folders = form->fieldList()->findChildren<QLabel*>(QStringLiteral("FolderPic"));
    QCOMPARE(folders.size(), 3);
    QCOMPARE(folders[1]->geometry(), QRect(0, 0, 32, 32));
    QCOMPARE(folders[2]->geometry(), QRect(0, 77, 32, 32));
    // Measured in device-independent pixels, because on a high-density screen the pixmap itself
    // holds more than 32 x 32.
    QCOMPARE(folders[2]->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    // The property window: the first field's group, picture fields without text items.
    QCOMPARE(gridValue(form, "Numero", "Etichetta"), QStringLiteral("Numero:"));
    // A centimetre is 644 / 21 = 30,67 design pixels, so an X of 100 is 3,26.
    QCOMPARE(gridValue(form, "Numero", "X (cm)"), QStringLiteral("3,26"));
    QCOMPARE(gridValue(form, "Logo", "X (cm)"), QStringLiteral("0"));
    QCOMPARE(gridValue(form, "Logo", "Etichetta"), QString());
    QCOMPARE(form->ZoomPercent, 100);
    QCOMPARE(form->sheet()->size(), QSize(646, 914));
}

void TestDesigner::startedWithoutArguments()
{
    Fixture fx;
    Template other = sample(QStringLiteral("Fattura"));
    plat::testing::writeSceneFile(fx.file("altro.tvr"), report::encodeTemplate(other));
    Form1* form = fx.start({});
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro"));
    // No record is loaded; the one box is index 0.
    QCOMPARE(form->boxCount(), 1);
    // Without arguments the model path is "/.def", and failing to find it is no error to tell. A
    // named model that is missing does bring a message, as missingModelAtStart checks.
    QCOMPARE(fx.boxes.count(), 0);

    trigger(form, "Nuovo");
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.calls().last().prompt,
             QStringLiteral("In questa modalità è possibile solo creare modelli di documento partendo da un "
                            "modello esistente."));
    QCOMPARE(fx.boxes.calls().last().icon(), int(plat::vbInformation));
    QCOMPARE(fx.boxes.calls().last().title, QStringLiteral("Formaro"));
    QCOMPARE(form->boxCount(), 1);

    // Any model opens, and becomes the one the next save writes.
    fx.dialogs.answerText(fx.file("altro.tvr"));
    trigger(form, "Apri");
    QCOMPARE(fx.dialogs.last().filter, QStringLiteral("File di Tarvek report (*.tvr)|*.tvr"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - altro.tvr"));
    // The model name comes from inside the file, not from its name: altro.tvr was written for
    // Fattura.
    QCOMPARE(form->currentModel(), QStringLiteral("Fattura"));
    QCOMPARE(fx.boxes.count(), 1);

    // Nuovo still refuses: the opened model does not count.
    trigger(form, "Nuovo");
    QCOMPARE(fx.boxes.count(), 2);
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - altro.tvr"));
}

void TestDesigner::openRefusals_data()
{
    QTest::addColumn<QString>("fileName");
    // The model name written into a valid template. Empty means the file holds plain text instead,
    // and a dash means no file is made.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QString action = QStringLiteral(" Scegliere un modello di stampa (\".tvr\") salvato con Formaro.");
    const QString kept = QStringLiteral(" Il modello aperto finora resta com'era.");
    QTest::newRow("other model") << "f.tvr" << "Fattura"
                                 << "Modello di documento non valido: 'Fattura'. Il file \"f.tvr\" è un modello per "
                                    "il documento \"Fattura\", ma qui serve un modello per \"DDT\": scegliere un "
                                    "modello di tipo \"DDT\"." + kept
                                 << "Formaro - Nuovo modello";
    // Model names are compared without regard to case, so "ddt" opens where "DDT" is wanted,
    // without a message.
    QTest::newRow("model in other case") << "d.tvr" << "ddt" << "" << "Formaro - d.tvr";
    // A .def opened through the dialog counts as the model and not as a user's template, so the
    // title shows a new document and not the file's name.
    QTest::newRow("model file chosen by hand") << "m.def" << "DDT" << "" << "Formaro - Nuovo modello";
    // The suffix is told by exact case: .DEF is opened like any template and named in the title.
    QTest::newRow("extension in capitals") << "m.DEF" << "DDT" << "" << "Formaro - m.DEF";
    QTest::newRow("not a template") << "x.tvr" << ""
                                    << "File non valido: \"x.tvr\" non è un modello di stampa." + action + kept
                                    << "Formaro - Nuovo modello";
    QTest::newRow("missing file") << "nessuno.tvr" << "-"
                                  << "File non valido: \"nessuno.tvr\" non esiste." + action + kept
                                  << "Formaro - Nuovo modello";
}

// A file refused names itself, says why and what to do, and leaves the
// template open before as it was.
void TestDesigner::openRefusals()
{
    QFETCH(QString, fileName);
    QFETCH(QString, model);
    QFETCH(QString, message);
    Fixture fx;
    if (model.isEmpty()) {
        QFile f(fx.file(fileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The QFile closes at the end of this block, which puts the text on disk before the
        // designer opens it.
        f.write("not a template at all");
    } else if (model != QStringLiteral("-")) {
        plat::testing::writeSceneFile(fx.file(fileName), report::encodeTemplate(sample(model)));
    }
    Form1* form = fx.startWithModel();
    fx.dialogs.answerText(fx.file(fileName));
    trigger(form, "Apri");
    QCOMPARE(fx.dialogs.last().initialDir, fx.reportFolder);
    // The whole list is compared, so a second message after the right one fails the test as well.
    QCOMPARE(fx.boxes.prompts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(fx.boxes.calls().last().title, QStringLiteral("Formaro"));
        QCOMPARE(fx.boxes.calls().last().icon(), int(plat::vbCritical));
    }
    // Refused or not, the window holds a whole template.
    QCOMPARE(form->boxCount(), 6);
    QCOMPARE(form->tpl().count(), 5);
    QVERIFY(!form->fieldList()->isHidden());
    QTEST(form->windowTitle(), "title");
}

void TestDesigner::saveWritesEditedTemplate()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    // Ticking Data shows it; clearing Numero hides it; both reach the file.
    form->check(3)->click();
    QVERIFY(form->box(3)->isVisibleTo(form->sheetArea()));
    form->check(2)->click();
    QVERIFY(!form->box(2)->isVisibleTo(form->sheetArea()));

    // A cancelled dialog must leave the title as it was, since nothing has been saved under a name
    // yet.
    fx.dialogs.cancelNext();
    trigger(form, "SalvaConNome");
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - Nuovo modello"));

    fx.dialogs.answerText(fx.file("mio.tvr"));
    trigger(form, "SalvaConNome");
    QCOMPARE(fx.dialogs.last().kind, plat::testing::DialogRecorder::Save);
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - mio.tvr"));
    const report::ReadResult r = report::readTemplateFile(fx.file("mio.tvr"), QStringLiteral("DDT"));
    QCOMPARE(r.status, report::ReadStatus::Ok);
    // The expected file is the sample with just the two ticks changed. Whole records are compared,
    // so a save that altered a caption, font or position fails too.
    Template expected = sample(QStringLiteral("DDT"));
    expected.Fields[2].Visible = 0;
    expected.Fields[3].Visible = 1;
    QCOMPARE(r.read.Header.ModelName, QStringLiteral("DDT"));
    QCOMPARE(r.read.Fields, expected.Fields);
    // The model itself is untouched; the name is proposed again.
    QCOMPARE(report::readTemplateFile(fx.file("DDT.def"), "DDT").read.Fields, sample("DDT").Fields);
    fx.dialogs.cancelNext();
    trigger(form, "Apri");
    // After the save the open dialog proposes the name last used.
    QCOMPARE(fx.dialogs.last().defaultText, QStringLiteral("mio.tvr"));
}

void TestDesigner::zoomRescalesBoxes_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("sheetWidth");
    // Positions scale straight, 100 to 50. Sizes are a multiple of the grid plus 1, and only the
    // part before the 1 scales: (81 - 1) / 2 + 1 = 41 and (21 - 1) / 2 + 1 = 11. The sheet goes
    // from 646 to 323.
    QTest::newRow("50") << 50 << QRect(50, 25, 41, 11) << 323;
    QTest::newRow("150") << 150 << QRect(150, 75, 121, 31) << 969;
    // The same rule doubled: 80 x 2 + 1 = 161 wide and 20 x 2 + 1 = 41 high.
    QTest::newRow("200") << 200 << QRect(200, 100, 161, 41) << 1292;
}

void TestDesigner::zoomRescalesBoxes()
{
    QFETCH(int, zoom);
    Fixture fx;
    Form1* form = fx.startWithModel();
    trigger(form, QStringLiteral("zoom%1").arg(zoom));
    QTEST(form->box(2)->geometry(), "box");
    QTEST(form->sheet()->width(), "sheetWidth");
    // The grid scales with the sheet, from 10 pixels at 100 % to 5 at 50 % and 20 at 200 %, so a
    // step covers the same design distance at every zoom.
    QCOMPARE(form->GridStep, zoom / 10);
    QVERIFY(form->findChild<QAction*>(QStringLiteral("zoom%1").arg(zoom))->isChecked());
    QVERIFY(!form->findChild<QAction*>(QStringLiteral("zoom100"))->isChecked());
    // Saving at any zoom writes design units: the size comes back as the
    // zoom scaled it, so a save at 200 % does not shrink every box.
    fx.dialogs.answerText(fx.file("z.tvr"));
    trigger(form, "SalvaConNome");
    // Copied by value, because the read result it comes from is a temporary that ends with this
    // statement.
    const TemplateField saved = report::readTemplateFile(fx.file("z.tvr"), "DDT").read.Fields[2];
    QCOMPARE(QRect(saved.X, saved.Y, saved.W, saved.H), QRect(100, 50, 81, 21));
    trigger(form, "zoom100");
    QCOMPARE(form->box(2)->geometry(), QRect(100, 50, 81, 21));
}

void TestDesigner::zoomButton()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    QToolButton* b = form->zoomButton();
    QCOMPARE(b->text(), QStringLiteral("Zoom: Avanti"));
    b->click();
    b->click();
    // Two clicks forward go from 100 through 150 to 200; the third finds no larger zoom and
    // changes nothing.
    QCOMPARE(form->ZoomPercent, 200);
    b->click();
    QCOMPARE(form->ZoomPercent, 200);
    // Choosing the other direction in the menu also takes a step at once, from 200 to 150.
    b->menu()->actions()[1]->trigger();
    QCOMPARE(b->text(), QStringLiteral("Zoom: Indietro"));
    QCOMPARE(form->ZoomPercent, 150);
    b->click();
    b->click();
    b->click();
    // The three clicks back go to 100 and to 50, and the last one stays at the smallest zoom.
    QCOMPARE(form->ZoomPercent, 50);
}

void TestDesigner::resizeDrag_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("width");
    // Widths snap to the 10-pixel grid plus 1. A pointer at 25 gives 21 and one at 26 gives 31;
    // the rows 45 and 46 part in the same way, into 41 and 51.
    QTest::newRow("25") << 25 << 21;
    QTest::newRow("26") << 26 << 31;
    QTest::newRow("34") << 34 << 31;
    QTest::newRow("45") << 45 << 41;
    QTest::newRow("46") << 46 << 51;
    // The box starts at 100, so 541 ends at 641. The next step, 551, would end at 651, past the
    // sheet's 646.
    QTest::newRow("past the right edge") << 900 << 541;
}

void TestDesigner::resizeDrag()
{
    QFETCH(int, target);
    Fixture fx;
    Form1* form = fx.startWithModel();
    FieldBox* b = form->box(2);  // 81 x 21 at (100, 50)
    // Two pixels in from the bottom right corner of the 81 x 21 box, which is on the grip, so the
    // drag sizes the box and does not move it.
    const QPoint press(79, 19);
    mouse(b, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // The pointer travels by the difference from the present width, so the unsnapped width would
    // be exactly the target.
    mouse(b, QEvent::MouseMove, QPoint(press.x() + target - 81, press.y()), Qt::LeftButton);
    QTEST(b->width(), "width");
    QCOMPARE(b->pos(), QPoint(100, 50));
    mouse(b, QEvent::MouseButtonRelease, press, Qt::NoButton);
}

void TestDesigner::moveDrag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<QRect>("box");
    // The pointer goes 33 right and 4 down. That would put the box at 133, 54, and the grid brings
    // it to 130, 50.
    QTest::newRow("snaps to grid") << QPoint(5, 5) << QPoint(38, 9) << Qt::MouseButtons(Qt::LeftButton)
                                   << QRect(130, 50, 81, 21);
    // Both coordinates stop at 0; the size is not cut to fit.
    QTest::newRow("beyond left and top") << QPoint(5, 5) << QPoint(-300, -300)
                                         << Qt::MouseButtons(Qt::LeftButton) << QRect(0, 0, 81, 21);
    // The last grid place that keeps the box on the sheet: 560 + 81 is 641, while 570 would end at
    // 651, past 646.
    QTest::newRow("beyond right") << QPoint(5, 5) << QPoint(900, 5) << Qt::MouseButtons(Qt::LeftButton)
                                  << QRect(560, 50, 81, 21);
    // Pressed 13 pixels from the right edge, just outside the grip: the box moves by 20 and keeps
    // its width. With resizeDrag this fixes where the grip begins.
    QTest::newRow("grip edge starts a move") << QPoint(81 - 13, 19) << QPoint(81 - 13 + 20, 19)
                                             << Qt::MouseButtons(Qt::LeftButton) << QRect(120, 50, 81, 21);
    QTest::newRow("right button only points") << QPoint(5, 5) << QPoint(60, 60)
                                              << Qt::MouseButtons(Qt::RightButton) << QRect(100, 50, 81, 21);
}

void TestDesigner::moveDrag()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, to);
    QFETCH(Qt::MouseButtons, buttons);
    Fixture fx;
    Form1* form = fx.startWithModel();
    FieldBox* b = form->box(2);
    mouse(b, QEvent::MouseButtonPress, press, buttons);
    mouse(b, QEvent::MouseMove, to, buttons);
    // No release is sent: the box must follow the pointer while the button is still held.
    QTEST(b->geometry(), "box");
}

void TestDesigner::sizeEntered_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("refused");
    // The smallest width accepted, one centimetre. 644 / 21 is 30,67, which a pixel position
    // rounds to 31.
    const int cm = 31;  // 644 / 21 rounded
    const int hcm = 31; // 912 / 29.75 rounded
    QTest::newRow("width 0") << "Larghezza (cm)" << "0" << QRect(100, 50, cm, 21) << false;
    QTest::newRow("width 0,5") << "Larghezza (cm)" << "0,5" << QRect(100, 50, cm, 21) << false;
    // 3,25 x 30,67 is 99,67 and rounds back to 100, so the box stays where it was.
    QTest::newRow("X 3,25") << "X (cm)" << "3,25" << QRect(100, 50, 81, 21) << false;
    // The leading zero does not matter to the number: 5 x 30,67 is 153. The grid goes on showing
    // 05, as typed.
    QTest::newRow("width 05") << "Larghezza (cm)" << "05" << QRect(100, 50, 153, 21) << false;
    // A text that is no number leaves the box as it is and brings no message.
    QTest::newRow("width not a number") << "Larghezza (cm)" << "abc" << QRect(100, 50, 81, 21) << false;
    // A position may be negative, unlike a size: -1 cm is -30,67, rounded to -31, and the box
    // starts left of the sheet.
    QTest::newRow("negative X") << "X (cm)" << "-1" << QRect(-31, 50, 81, 21) << false;
    // 4000 design pixels are about 130 cm across.
    QTest::newRow("width 130, the largest") << "Larghezza (cm)" << "130" << QRect(100, 50, 3987, 21) << false;
    // 131 x 30,67 is 4017 design pixels, past the 4000 named above, while 130 gives 3987.
    QTest::newRow("width 131") << "Larghezza (cm)" << "131" << QRect(100, 50, 81, 21) << true;
    QTest::newRow("huge width") << "Larghezza (cm)" << "1000" << QRect(100, 50, 81, 21) << true;
    // Below 1 cm is 1 cm, whatever the sign.
    QTest::newRow("width -2") << "Larghezza (cm)" << "-2" << QRect(100, 50, cm, 21) << false;
    QTest::newRow("height 0") << "Altezza (cm)" << "0" << QRect(100, 50, 81, hcm) << false;
    QTest::newRow("negative height") << "Altezza (cm)" << "-0,5" << QRect(100, 50, 81, hcm) << false;
    // Far below what an integer can hold. The lower bound has to apply while the value is still a
    // floating-point number, since converting it first has no defined result in C++.
    QTest::newRow("absurd negative width") << "Larghezza (cm)" << "-1e300" << QRect(100, 50, cm, 21) << false;
    QTest::newRow("absurd negative height") << "Altezza (cm)" << "-1e300" << QRect(100, 50, 81, hcm) << false;
    QTest::newRow("X beyond the sheet") << "X (cm)" << "200" << QRect(100, 50, 81, 21) << true;
    QTest::newRow("Y far above") << "Y (cm)" << "-500" << QRect(100, 50, 81, 21) << true;
    // The same at the upper end, where the value is refused and not brought to a bound.
    QTest::newRow("absurd X") << "X (cm)" << "1e300" << QRect(100, 50, 81, 21) << true;
    QTest::newRow("absurd height") << "Altezza (cm)" << "1e300" << QRect(100, 50, 81, 21) << true;
}

void TestDesigner::sizeEntered()
{
    QFETCH(QString, item);
    QFETCH(QString, entry);
    QFETCH(QRect, box);
    QFETCH(bool, refused);
    Fixture fx;
    Form1* form = fx.startWithModel();
    // Read before the entry, since after a refusal the grid must show this text again.
    const QString before = gridValue(form, "Numero", item);
    QVERIFY(designer_testing::enterValue(form, 2, item, entry));
    QCOMPARE(form->box(2)->geometry(), box);
    const TemplateField& rec = form->tpl().Fields[2];
    // The window is at 100 %, so the record in design units and the box on the sheet must hold the
    // same numbers.
    QCOMPARE(QRect(rec.X, rec.Y, rec.W, rec.H), box);
    if (refused) {
        // The message names the value, the item and the field, and the
        // bounds to keep to.
        QCOMPARE(fx.boxes.count(), 1);
        // The prompt is checked in two parts: the start with the value, item and field, then the
        // bounds, which differ by item. A width runs from 0 to 130, while a position may also go
        // to -130.
        const QString prompt = fx.boxes.last().prompt;
        QVERIFY2(prompt.startsWith(QStringLiteral("Il valore \"%1\" di \"%2\" del campo \"Numero\" è fuori dai limiti "
                                                  "del foglio.\nScrivere un numero di centimetri tra ")
                                       .arg(entry, item)),
                 qPrintable(prompt));
        if (item == QLatin1String("Larghezza (cm)"))
            QVERIFY2(prompt.endsWith(QStringLiteral("tra 0 e 130.")), qPrintable(prompt));
        else if (item == QLatin1String("X (cm)"))
            QVERIFY2(prompt.endsWith(QStringLiteral("tra -130 e 130.")), qPrintable(prompt));
        QCOMPARE(fx.boxes.last().title, QStringLiteral("Formaro"));
        // The grid shows the value kept.
        QCOMPARE(gridValue(form, "Numero", item), before);
    } else {
        QCOMPARE(fx.boxes.count(), 0);
        // An accepted entry stays as the user typed it, even where the box took another size:
        // width 0 still reads 0 although the box is one centimetre wide.
        QCOMPARE(gridValue(form, "Numero", item), entry);
    }
    // Still responsive at the largest zoom: the box repaints within bounds.
    trigger(form, "zoom200");
    FieldBox* b = form->box(2);
    b->paintBox();
    // At 200 % a width W becomes 2 x (W - 1) + 1, so the largest row, 3987, gives 7973. A box
    // without a bound would need a pixmap too large to paint.
    QVERIFY(b->width() <= 2 * report::kMaxBoxPixels + 2);
    QVERIFY(!b->grab().isNull());
}

void TestDesigner::boxClickFillsPosition()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    trigger(form, "zoom200");
    FieldBox* b = form->box(5);  // Logo at the sheet's corner
    // Pressed and released on the same point, so the click points at the field without dragging
    // it.
    mouse(b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    QCOMPARE(gridValue(form, "Logo", "X (cm)"), QStringLiteral("0"));
    // Centimetres in the Italian form, whatever the machine's language.
    QCOMPARE(gridValue(form, "Logo", "Larghezza (cm)"), QStringLiteral("5,23"));
    // A click moves nothing: the record keeps its design units.
    const TemplateField& rec = form->tpl().Fields[5];
    QCOMPARE(QRect(rec.X, rec.Y, rec.W, rec.H), QRect(0, 0, 161, 81));
    // A caption typed in the grid reaches the record.
    quadrel::Quadrel* grid = form->propertyWindow()->grid();
    // The value goes into the grid first and the signal follows, because the signal carries only
    // the group, the item and the type, and the value has to be read from the grid. Mind the order
    // of names: the item structure takes item then group, the signal group then item.
    grid->EditStringItemValue({QStringLiteral("Etichetta"), QStringLiteral("Data"), QStringLiteral("Il")});
    emit grid->Change(QStringLiteral("Data"), QStringLiteral("Etichetta"), quadrel::StringValue);
    QCOMPARE(form->tpl().Fields[3].Caption, QStringLiteral("Il"));
}

void TestDesigner::propertyWindowHides()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    form->show();
    Form2* props = form->propertyWindow();
    QVERIFY(props->isVisible());
    // close() returns false because the window refuses to close, yet it disappears: it is hidden,
    // and the menu's tick goes with it.
    QVERIFY(!props->close());
    QVERIFY(!props->isVisible());
    QVERIFY(!form->findChild<QAction*>(QStringLiteral("fprop"))->isChecked());
    trigger(form, "fprop");
    QVERIFY(props->isVisible());
    // The grid was hidden and not emptied, so the values loaded before are still there.
    QCOMPARE(gridValue(form, "Numero", "Etichetta"), QStringLiteral("Numero:"));
    QPointer<Form2> guard(props);
    form->close();
    // Closing the main window takes the property window along, though a close of its own would
    // only hide it.
    QVERIFY(!props->isVisible());
}

void TestDesigner::placementKeptUnderFixedSection()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    form->show();
    form->setGeometry(30, 40, 900, 700);
    form->close();
    // Placement is stored at 15 units a pixel, so a width of 900 is kept as 13500.
    QCOMPARE(plat::GetSetting("Formaro", "Formaro", "Width", {}), QString::number(900 * 15));
    // The property window keeps its placement in a section of its own, beside that of the main
    // window.
    QVERIFY(plat::HasSetting("Formaro", QStringLiteral("Proprietà"), "Height"));
    // The next start reads it back although the title named the template.
    Form1* again = fx.startWithModel();
    QCOMPARE(again->width(), 900);
}

// Closed maximised, started again (maximised) and un-maximised, the
// window stands where the user had put it: the position saved is the
// outer one in every state, never the inner one, whatever the rounds.
void TestDesigner::placementKeptAcrossMaximisedClose()
{
    Fixture fx;
    // Reads the four stored values back as pixels, dividing by the same 15, so they compare
    // directly with what the test set.
    const auto saved = [] {
        return QRect(plat::GetSetting("Formaro", "Formaro", "Left", {}).toInt() / 15,
                     plat::GetSetting("Formaro", "Formaro", "Top", {}).toInt() / 15,
                     plat::GetSetting("Formaro", "Formaro", "Width", {}).toInt() / 15,
                     plat::GetSetting("Formaro", "Formaro", "Height", {}).toInt() / 15);
    };
    const auto state = [] { return plat::GetSetting("Formaro", "Formaro", "State", {}); };
    Form1* form = fx.startWithModel();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->resize(500, 400);
    // move() places the frame's corner while resize() sets the area inside it. pos() and size()
    // read back the same two, so they are the pair to compare.
    form->move(30, 40); // where the user drags its frame
    plat::testing::settle();
    QCOMPARE(form->pos(), QPoint(30, 40));
    // Without a window frame the inner and outer corners are the same point, and mixing them up
    // would go unnoticed; the test then fails instead of proving nothing.
    QVERIFY2(form->geometry().topLeft() != form->pos(), "the window has no frame: nothing to tell apart");
    form->close();
    QCOMPARE(state(), QStringLiteral("0"));
    QCOMPARE(saved(), QRect(30, 40, 500, 400));
    // Several rounds, because a slip of one frame's width at each close adds up and shows more
    // clearly every time.
    for (int round = 1; round <= 3; ++round) {
        form = fx.startWithModel();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Maximised by hand in the first round only. The later rounds must come up maximised from
        // the stored state, 2, while the stored rectangle stays the normal one.
        if (round == 1)
            form->showMaximized();
        plat::testing::settle();
        QVERIFY(form->isMaximized());
        form->close();
        QCOMPARE(state(), QStringLiteral("2"));
        QCOMPARE(saved(), QRect(30, 40, 500, 400));
    }
    form = fx.startWithModel();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->isMaximized());
    form->showNormal();
    plat::testing::settle();
    // Leaving the maximised state must bring back the rectangle set before the first close, three
    // restarts earlier.
    QCOMPARE(form->pos(), QPoint(30, 40));
    QCOMPARE(form->size(), QSize(500, 400));
    form->close();
    QCOMPARE(state(), QStringLiteral("0"));
    QCOMPARE(saved(), QRect(30, 40, 500, 400));
}

void TestDesigner::treeEdges_data()
{
    QTest::addColumn<bool>("fieldFirst");
    QTest::addColumn<int>("nextTop");
    QTest::addColumn<int>("listHeight");
    // With no rows the running position stays at its start, -17, so that a first heading, placed
    // 17 below, would stand at 0. The panel is 34 more, 17.
    QTest::newRow("no records") << false << -17 << 17;
    // A field outside any group takes the start position itself and moves it by 18, so the next
    // row is at 1 and the panel is 35 high.
    QTest::newRow("field before any group") << true << 1 << 35;
}

void TestDesigner::treeEdges()
{
    QFETCH(bool, fieldFirst);
    Fixture fx;
    Template t;
    t.Header.ModelName = QStringLiteral("DDT");
    if (fieldFirst)
        t.Fields << field(QStringLiteral("Totale"), 0, 10, 10, 41, 21, 1);
    plat::testing::writeSceneFile(fx.file("DDT.def"), report::encodeTemplate(t));
    Form1* form = fx.startWithModel();
    QCOMPARE(fx.boxes.count(), 0);
    QTEST(form->NextTop, "nextTop");
    QTEST(form->fieldList()->height(), "listHeight");
    if (fieldFirst)
        QCOMPARE(form->check(1)->pos(), QPoint(32, -17));
    // Saving an empty designer writes the header and no records.
    fx.dialogs.answerText(fx.file("vuoto.tvr"));
    trigger(form, "SalvaConNome");
    // An empty template must still read back as a valid file with a count of 0, not as a damaged
    // one.
    QCOMPARE(report::readTemplateFile(fx.file("vuoto.tvr"), "DDT").read.count(), fieldFirst ? 1 : 0);
}

void TestDesigner::damagedTemplate()
{
    Fixture fx;
    Template t = sample(QStringLiteral("DDT"));
    // A field without a name is what makes this file damaged; the message must give its number and
    // the count, 3 of 5.
    t.Fields[3].Name.clear();
    plat::testing::writeSceneFile(fx.file("rotto.tvr"), report::encodeTemplate(t));
    Form1* form = fx.startWithModel();
    form->check(3)->click();  // an edit the refused file must not undo
    fx.dialogs.answerText(fx.file("rotto.tvr"));
    trigger(form, "Apri");
    QCOMPARE(fx.boxes.prompts(),
             QStringList{"File danneggiato: \"rotto.tvr\" (il campo 3 di 5 non ha nome). Il modello non è stato "
                         "aperto: scegliere un altro modello, oppure crearne uno nuovo dal modello del documento. "
                         "Il modello aperto finora resta com'era."});
    // Nothing of the damaged file is taken: the open template stays whole.
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - Nuovo modello"));
    QCOMPARE(form->tpl().count(), 5);
    QCOMPARE(form->boxCount(), 6);
    // Data is hidden in the sample, so this tick exists only through the click made before the
    // refused open.
    QVERIFY(form->check(3)->isChecked());
    QVERIFY(!form->fieldList()->isHidden());
    QVERIFY(!form->propertyWindow()->grid()->isHidden());
    // "Nuovo" reloads the model whatever was there.
    trigger(form, "Nuovo");
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - Nuovo modello"));
    QCOMPARE(form->tpl().count(), 5);
    // Back to the hidden state of the model: "Nuovo" drops the edit.
    QVERIFY(!form->check(3)->isChecked());
}

// A template folder that holds no model: the model file is named with
// what restores it, and the window stays empty.
void TestDesigner::missingModelAtStart()
{
    Fixture fx;
    // The folder does not exist, but the model is named on the command line, so its absence is
    // told; a start without arguments stays silent.
    Form1* form = fx.start({QStringLiteral("-") + fx.folder.file(QStringLiteral("altrove")), QStringLiteral("-DDT")});
    QCOMPARE(fx.boxes.prompts(),
             QStringList{"File non valido: \"DDT.def\" non esiste. Il modello del documento fa parte "
                         "dell'installazione: reinstallare il programma per ripristinarlo, oppure aprire un modello "
                         "salvato con \"Apri\"."});
    QCOMPARE(fx.boxes.last().title, QStringLiteral("Formaro"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro"));
    QCOMPARE(form->tpl().count(), 0);
    QVERIFY(form->fieldList()->isHidden());
}

// A link or a pipe someone put under the model's name is named for what
// it is, with what to do (remove it): no reinstall is asked for.
void TestDesigner::modelNameHoldingNoFile_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a link to another model") << false;
    QTest::newRow("a pipe") << true;
}

void TestDesigner::modelNameHoldingNoFile()
{
    QFETCH(bool, pipe);
    Fixture fx;
    // A folder apart from the fixture's own, which already has a real file under the model's name.
    const QString folder = fx.folder.file(QStringLiteral("Report/DDT"));
    QVERIFY(QDir().mkpath(folder));
    const QString model = QDir(folder).filePath(QStringLiteral("DDT.def"));
    if (pipe) {
        // Opening a pipe for reading waits until someone writes to it, so the designer must see
        // what the name holds before opening it, or this start would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(model).constData(), 0600), 0);
    } else {
        plat::testing::writeSceneFile(fx.file("altro.def"), report::encodeTemplate(sample(QStringLiteral("DDT"))));
        // The link leads to a valid template of the right type, so being a link is the one reason
        // left to refuse it.
        QVERIFY(QFile::link(fx.file("altro.def"), model));
    }
    Form1* form = fx.start({QStringLiteral("-") + folder, QStringLiteral("-DDT")});
    QCOMPARE(fx.boxes.prompts(),
             QStringList{"File non valido: \"DDT.def\" non è un file ma un collegamento o un altro elemento: "
                         "eliminarlo. Il modello non è stato aperto."});
    QCOMPARE(form->tpl().count(), 0);
}

// Laying out templates is no print: the print system is never asked.
void TestDesigner::printSystemIsNeverAsked()
{
    Fixture fx;
    // Set up before the window is made, so a lookup during its construction is counted too.
    plat::testing::PrintSystemRecorder system;
    plat::testing::writeSceneFile(fx.file("mio.tvr"), report::encodeTemplate(sample(QStringLiteral("DDT"))));
    Form1* form = fx.startWithModel();
    form->show();
    fx.dialogs.answerText(fx.file("mio.tvr"));
    pressTool(form, "Apri");
    trigger(form, "zoom200");
    fx.dialogs.answerText(fx.file("copia.tvr"));
    pressTool(form, "Salva");
    // Shows that the save really went through; otherwise a count of 0 could come from steps that
    // never ran.
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - copia.tvr"));
    QCOMPARE(system.lookups(), 0);
}

// The user hoped to recover a template that will not open: nothing the
// designer then saves replaces it unasked, and the save dialog does not
// propose its name.
void TestDesigner::refusedOpenNeverEmptiesAFile_data()
{
    QTest::addColumn<bool>("withModel");
    QTest::addColumn<int>("answer");   // to the question before an empty sheet replaces the file
    // The answer goes to a different question here: with a template open it is the plain one about
    // replacing an existing file.
    QTest::newRow("a template was open") << true << int(plat::vbYes);
    QTest::newRow("empty sheet, the user keeps the file") << false << int(plat::vbNo);
    QTest::newRow("empty sheet, the user replaces it") << false << int(plat::vbYes);
}

void TestDesigner::refusedOpenNeverEmptiesAFile()
{
    QFETCH(bool, withModel);
    QFETCH(int, answer);
    Fixture fx;
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after TV. Counted with it, there are 24 bytes.
    const QByteArray hoped("TV\x00 not quite a template", 24);
    {
        QFile f(fx.file("caro.tvr"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(hoped);
    }
    Form1* form = withModel ? fx.startWithModel() : fx.start({});
    form->show();
    fx.dialogs.answerText(fx.file("caro.tvr"));
    pressTool(form, "Apri");
    QCOMPARE(fx.boxes.count(), 1);
    QVERIFY(fx.boxes.last().prompt.startsWith("File non valido: \"caro.tvr\""));
    // Drops the refusal, so that the counts below cover the questions of the save alone.
    fx.boxes.clear();

    // The refused name is not proposed; the user types it all the same.
    fx.dialogs.answerText(fx.file("caro.tvr"));
    if (answer)
        fx.boxes.answerNext(answer);
    pressTool(form, "Salva");
    QVERIFY(fx.dialogs.last().defaultText != QStringLiteral("caro.tvr"));
    const report::ReadResult r = report::readTemplateFile(fx.file("caro.tvr"), {});
    // With a template open, the usual question is enough, as five records take the file's place.
    // The empty sheet gets the stronger question below.
    if (withModel) {
        // The open template, whole, is what the user chose to save over it.
        QCOMPARE(fx.boxes.prompts(), QStringList{QStringLiteral("Il file «caro.tvr» esiste già. Sostituirlo?")});
        QCOMPARE(r.read.count(), 5);
        QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - caro.tvr"));
        return;
    }
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().prompt,
             QStringLiteral("Il modello da salvare non contiene campi. Sostituire il file \"caro.tvr\" con un modello "
                            "vuoto? Il suo contenuto andrebbe perso; per conservarlo rispondere No e salvare con un "
                            "altro nome."));
    QCOMPARE(fx.boxes.last().buttons(), int(plat::vbYesNo));
    QCOMPARE(fx.boxes.last().icon(), int(plat::vbExclamation));
    // No is the default button, so pressing Enter without reading keeps the file.
    QCOMPARE(fx.boxes.last().style & plat::vbDefaultButton2, int(plat::vbDefaultButton2));
    QFile f(fx.file("caro.tvr"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    if (answer == plat::vbNo) {
        // Byte for byte as it was, including the part after the zero byte.
        QCOMPARE(f.readAll(), hoped);
        QCOMPARE(form->windowTitle(), QStringLiteral("Formaro"));
    } else {
        QCOMPARE(r.status, report::ReadStatus::Ok);
        QCOMPARE(r.read.count(), 0);
        QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - caro.tvr"));
    }
}

void TestDesigner::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("room for the whole sheet") << QSize(1300, 1100) << false;
    QTest::newRow("small window") << QSize(700, 500) << true;
}

void TestDesigner::layout()
{
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    Fixture fx;
    Form1* form = fx.startWithModel();
    form->show();
    form->resize(size);
    QWidget* central = form->centralWidget();
    auto* h = form->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    auto* v = form->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    // The bars stay in place in both cases and are only enabled when the sheet does not fit.
    QCOMPARE(h->isEnabled(), scrolls);
    QCOMPARE(v->isEnabled(), scrolls);
    QCOMPARE(form->sheet()->pos(), QPoint(264, 40));
    // QRect::right() is the last pixel inside the rectangle, one less than the width.
    QCOMPARE(v->geometry().right(), central->width() - 1);
    QCOMPARE(h->geometry().bottom(), central->height() - 1);
    if (!scrolls)
        return;
    // The sheet's bottom at rest, 40 + 914, plus the 17 pixels of the horizontal bar and a margin
    // of 6, less the height there is. The horizontal range follows the same way from 264 + 646 and
    // the vertical bar's 17.
    QCOMPARE(v->maximum(), 914 + 17 + 40 - central->height() + 6);
    QCOMPARE(h->maximum(), 264 + 646 - (central->width() - 17) + 6);
    v->setValue(v->maximum());
    h->setValue(30);
    // At the end the sheet's bottom stands 6 pixels above the bar.
    QCOMPARE(form->sheet()->geometry().bottom() + 1 + 6, h->y());
    QCOMPARE(form->sheet()->x(), 264 - 30);
    // A taller tool strip moves the rest position down with it.
    form->findChild<QWidget*>(QStringLiteral("CoolBar1"))->resize(central->width(), 60);
    // The sheet rests 6 pixels under the strip, so a strip of 60 puts it at 66, less what has been
    // scrolled. The vertical bar starts right under the strip.
    QCOMPARE(form->sheet()->y(), 66 - v->value());
    QCOMPARE(v->y(), 60);
}

void TestDesigner::fieldPanelScroll()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    form->show();
    form->resize(1000, 900);
    QVERIFY(form->fieldScroll()->isHidden());
    // The list of this sample is 153 high and no longer fits a window of 200 once the strip has
    // its share, so its bar appears.
    form->resize(1000, 200);
    QVERIFY(!form->fieldScroll()->isHidden());
    QScrollBar* bar = form->fieldScroll();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(20);
    // At rest the list stands at 35; scrolling by 20 lifts it to 15.
    QCOMPARE(form->fieldList()->y(), 2 + 33 - 20);
    form->resize(1000, 900);
    QVERIFY(form->fieldScroll()->isHidden());
}

void TestDesigner::deliveredModelsFitTheList_data()
{
    QTest::addColumn<QString>("model");
    for (const char* m : {"DDT", "Fattura", "Fattura proforma", "Ordine a fornitore", "Preventivo", "Ricevuta fiscale"})
        QTest::newRow(m) << QString::fromUtf8(m);
}

// Every row of every delivered model shows its whole caption in the list
// (a level-one "Condizioni di pagamento" needs about 240 pixels).
void TestDesigner::deliveredModelsFitTheList()
{
    QFETCH(QString, model);
    Fixture fx;
    const QString folder = plat::testing::deliveredReports() + QLatin1Char('/') + model;
    Form1* form = fx.start({QStringLiteral("-") + folder, QStringLiteral("-") + model});
    form->show();
    QWidget* list = form->fieldList();
    int rows = 0;
    // findChildren goes through all descendants, so hidden rows and the folder pictures are passed
    // over, leaving the headings and check boxes with a caption.
    for (QWidget* row : list->findChildren<QWidget*>()) {
        if (!row->isVisibleTo(list) || row->objectName() == QLatin1String("FolderPic"))
            continue;
        ++rows;
        // sizeHint is the width the caption asks for, whatever width the row was given, so a text
        // that is cut short shows up as an end past the list.
        const int right = row->x() + row->sizeHint().width();
        QVERIFY2(right <= list->width(), qPrintable(QStringLiteral("%1 ends at %2").arg(
                                              row->property("text").toString()).arg(right)));
    }
    // Without this a loop that skipped everything would pass.
    QVERIFY(rows > 5);
}

void TestDesigner::boxPainting()
{
    Fixture fx;
    Template t = sample(QStringLiteral("DDT"));
    // With no caption to draw, the middle of the box must be bare, which makes single pixels
    // comparable.
    t.Fields[2].Caption.clear();
    plat::testing::writeSceneFile(fx.file("DDT.def"), report::encodeTemplate(t));
    Form1* form = fx.startWithModel();
    // An empty caption shows only the grey frame.
    QImage plain = form->box(2)->image().toImage();
    // The box is 81 x 21: 40, 10 is its middle, while 0, 0 and 80, 20 are the first and last
    // pixels of the frame.
    QCOMPARE(plain.pixelColor(40, 10), QColor(Qt::white));
    QCOMPARE(plain.pixelColor(0, 0), QColor(200, 200, 200));
    QCOMPARE(plain.pixelColor(80, 20), QColor(200, 200, 200));
    // Focused: black frame and the grip's ribs.
    form->FieldFocused = true;
    // The flag is read when the box is painted, so changing it needs a repaint of the box to show.
    form->RefreshField(2);
    QImage focused = form->box(2)->image().toImage();
    QCOMPARE(focused.pixelColor(0, 0), QColor(Qt::black));
    // The ribs are looked for by colour over the right part of the box, so the test does not
    // depend on their exact pixels.
    bool rib = false;
    for (int x = 60; x < 80; ++x)
        for (int y = 2; y < 20; ++y)
            rib = rib || focused.pixelColor(x, y) == QColor(140, 140, 140);
    QVERIFY(rib);
    // A picture field shows its grey placeholder in the middle.
    QImage picture = form->box(5)->image().toImage();
    // The middle row of the 81-pixel-high box is searched, well inside the frame, which has the
    // same grey.
    bool grey = false;
    for (int x = 20; x < 140; ++x)
        grey = grey || picture.pixelColor(x, 40) == QColor(200, 200, 200);
    QVERIFY(grey);
}

void TestDesigner::itemChanges()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    quadrel::Quadrel* grid = form->propertyWindow()->grid();
    const QString numero = QStringLiteral("Numero");
    // Kept to show later that the edits also reach the drawing and not just the record.
    const QImage before = form->box(2)->image().toImage();

    grid->EditBooleanItemValue({QStringLiteral("Bordo"), numero, true});
    emit grid->Change(numero, QStringLiteral("Bordo"), quadrel::BooleanValue);
    grid->EditBooleanItemValue({QStringLiteral("Allinea a destra"), numero, true});
    emit grid->Change(numero, QStringLiteral("Allinea a destra"), quadrel::BooleanValue);
    // Taken from the record, so the font's name and other marks stay and only size, weight and
    // colour change.
    quadrel::FontType font = form->tpl().Fields[2].Font;
    font.Size = 20;
    font.Bold = true;
    // Red stands in the low byte, the order the template file uses.
    font.Color = 0x0000ff;  // red
    grid->EditFontItemValue({QStringLiteral("Font"), numero, font});
    emit grid->Change(numero, QStringLiteral("Font"), quadrel::FontValue);
    // A group name no field carries changes nothing.
    emit grid->Change(QStringLiteral("Nessuno"), QStringLiteral("Bordo"), quadrel::BooleanValue);

    const TemplateField& rec = form->tpl().Fields[2];
    QCOMPARE(rec.Border, quint8(1));
    QCOMPARE(rec.Right, quint8(1));
    QCOMPARE(rec.Font, font);
    QVERIFY(form->box(2)->image().toImage() != before);
    fx.dialogs.answerText(fx.file("font.tvr"));
    trigger(form, "SalvaConNome");
    // Read back from the file, so the font is followed all the way from grid to record to disk.
    QCOMPARE(report::readTemplateFile(fx.file("font.tvr"), "DDT").read.Fields[2].Font, font);
    // The next field keeps its setting: a change goes to the field named by the group and to no
    // other.
    QCOMPARE(form->tpl().Fields[3].Border, quint8(0));
}

void TestDesigner::defaultPlacement()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // A new settings folder holds no placement, so the window takes the default, the corner of the
    // screen's work area.
    QCOMPARE(form->pos(), work.topLeft());
    QCOMPARE(form->propertyWindow()->size(), QSize(202, 304));
    // The grid is as large as its window, without a margin.
    QCOMPARE(form->propertyWindow()->grid()->size(), QSize(202, 304));
    // The property window stands beside the field panel and the sheet, at
    // the right of the main window, inside the work area.
    const QRect props(form->propertyWindow()->pos(), form->propertyWindow()->size());
    QVERIFY2(work.contains(props), qPrintable(QStringLiteral("%1,%2").arg(props.x()).arg(props.y())));
    // Right of the main window's middle, so the field panel stays uncovered.
    QVERIFY(props.left() > form->geometry().center().x());
    QVERIFY(props.top() > form->y());
}

void TestDesigner::toolbarShowsItsThreeButtons()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("Toolbar"));
    QVERIFY(toolbar);
    const QList<QAction*> actions = toolbar->actions();
    QCOMPARE(actions.size(), 3);
    QStringList shown;
    for (QAction* a : actions) {
        QWidget* button = toolbar->widgetForAction(a);
        QVERIFY(button);
        // Drawn whole on the bar, not pushed into its overflow menu.
        if (button->isVisible() && toolbar->rect().contains(button->geometry()))
            shown << a->text();
    }
    QCOMPARE(shown, (QStringList{"Nuovo", "Apri", "Salva"}));
    auto* options = form->findChild<QToolBar*>(QStringLiteral("OptionBar"));
    // The second bar starts where the first ends; an overlap would cover the last button.
    QVERIFY(options->geometry().left() >= toolbar->geometry().right());
}

void TestDesigner::savedNameGetsItsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "copia cliente" << "copia cliente.tvr";
    QTest::newRow("with suffix") << "mio.tvr" << "mio.tvr";
    // The suffix is recognised in capitals too, otherwise the file would become MIO.TVR.tvr.
    QTest::newRow("upper case suffix") << "MIO.TVR" << "MIO.TVR";
}

void TestDesigner::savedNameGetsItsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Fixture fx;
    Form1* form = fx.startWithModel();
    fx.dialogs.answerText(fx.file(typed));
    trigger(form, "SalvaConNome");
    QVERIFY(QFile::exists(fx.file(written)));
    QCOMPARE(form->windowTitle(), QStringLiteral("Formaro - ") + written);
    // QDir's name filters ignore case unless told otherwise, so MIO.TVR is listed. A single entry
    // also shows that no second file was written under the name as typed.
    QCOMPARE(QDir(fx.reportFolder).entryList({QStringLiteral("*.tvr")}, QDir::Files, QDir::Name | QDir::IgnoreCase),
             QStringList{written});
}

// Another user of the group renames a link to a private 0600 file over
// the template the user saves with "Salva": in a tight loop, right after
// the save looked at the name, or before the user clicked. The private
// file stays byte for byte and mode for mode, nothing is made beside it
// or left beside the template; a link met before the save is refused
// naming the file, without asking whether to replace it; every save told
// done leaves the template under its name.
void TestDesigner::savedTemplateNeverFollowsASwappedLink_data()
{
    QTest::addColumn<QString>("swapped");
    QTest::newRow("in a tight loop") << "loop";
    QTest::newRow("once the save looked at the name") << "step";
    QTest::newRow("before the click") << "before";
}

void TestDesigner::savedTemplateNeverFollowsASwappedLink()
{
    QFETCH(QString, swapped);
    // Saves that must meet the link, saves the loop must see done, and
    // the most it may take for both (far more than it needs).
    constexpr int kMet = 4, kDone = 20, kMost = 5000;
    Fixture fx;
    // A second recorder, which answers Yes, so that the question about replacing the file lets
    // each save go on.
    plat::testing::MsgBoxRecorder boxes{plat::vbYes};
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("privato.db"));
    plat::testing::writeSceneFile(secret, QByteArray("di un altro utente"));
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    // The folder's content before any save; compared at the end, it shows a file made beside the
    // private one.
    const QStringList there = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString path = fx.file(QStringLiteral("Fattura.tvr"));
    Form1* form = fx.startWithModel();
    form->show();
    // Saves once and returns the messages shown, less the usual question about replacing the file.
    // An empty list therefore means the save was told as done.
    const auto save = [&] {
        boxes.clear();
        fx.dialogs.answerText(path);
        pressTool(form, "Salva");
        QStringList told = boxes.prompts();
        told.removeAll(QStringLiteral("Il file «Fattura.tvr» esiste già. Sostituirlo?"));
        return told;
    };
    QCOMPARE(save(), QStringList());
    // Taken after the first save, so it includes the template itself; a temporary file left behind
    // by a later save would make the last comparison fail.
    const QStringList beside = QDir(fx.reportFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // A proper refusal is a single message that gives the full path and calls the thing a link.
    // Any other message fails the loop.
    const auto refusal = [&](const QStringList& told) {
        return told.size() == 1 && told.first().contains(QDir::toNativeSeparators(path)) &&
               told.first().contains(QStringLiteral("collegamento"));
    };
    int met = 0, done = 0, saves = 0;
    if (swapped == QLatin1String("loop")) {
        plat::testing::NameSwapper swapper(path, secret);
        // Goes on until both outcomes have been seen often enough. Which one a save meets depends
        // on timing, so the number of saves is open and kMost ends a run that never gets there.
        while ((met < kMet || done < kDone) && saves++ < kMost) {
            const QStringList told = save();
            if (told.isEmpty())
                ++done;
            else if (refusal(told))
                ++met;
            else
                QFAIL(qPrintable(told.join(QLatin1Char('\n'))));
        }
        swapper.stop();
        // If no swap took place, the saves above would have proved nothing.
        QVERIFY(swapper.rounds() > 0);
        QVERIFY2(met >= kMet && done >= kDone,
                 qPrintable(QStringLiteral("%1 met the link, %2 done of %3").arg(met).arg(done).arg(saves)));
    } else if (swapped == QLatin1String("step")) {
        // The hook runs inside the save with the path being saved, which puts the link there at
        // the same point every time and leaves nothing to timing.
        const plat::SaveStep previous = plat::setSaveStep([&](const QString& saving) {
            if (saving == path && plat::testing::putLinkOver(path, secret))
                ++met;
        });
        // The hook refers to local variables and has to go however the test ends; a failed check
        // returns early.
        const auto restore = qScopeGuard([&] { plat::setSaveStep(previous); });
        for (; saves < kMet; ++saves) {
            QCOMPARE(save(), QStringList());
            // The name must hold a real file again: the save replaced the link itself and did not
            // write through it.
            QVERIFY(!QFileInfo(path).isSymLink());
            QCOMPARE(report::readTemplateFile(path, {}).read.count(), 5);
        }
        // The link was put in place during every save, so none of the successes above came from an
        // undisturbed one.
        QCOMPARE(met, kMet);
    } else {
        QVERIFY(plat::testing::putLinkOver(path, secret));
        const QStringList told = save();
        QVERIFY2(refusal(told), qPrintable(told.join(QLatin1Char('\n'))));
        QVERIFY(!boxes.prompts().join(QString()).contains(QStringLiteral("Sostituirlo")));
        QVERIFY(QFileInfo(path).isSymLink());
        // Removes the link and leaves its target. The save after it shows that doing what the
        // message asks is enough.
        QVERIFY(QFile::remove(path));
        QCOMPARE(save(), QStringList());
    }
    QFile kept(secret);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("di un altro utente"));
    // Qt reports the owner's rights twice, as the owner's and as the current user's, so mode 0600
    // appears as these four flags.
    QCOMPARE(QFileInfo(secret).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), there);
    QCOMPARE(QDir(fx.reportFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), beside);
    QCOMPARE(report::readTemplateFile(path, {}).status, report::ReadStatus::Ok);
}

// Zoom steps taken from the menu in turn, then a save: whatever the
// zooms, what the user did not touch is written as it was read.
void TestDesigner::zoomKeepsStoredGeometry_data()
{
    QTest::addColumn<QList<int>>("zooms");
    QTest::newRow("50") << QList<int>{50};
    QTest::newRow("150") << QList<int>{150};
    QTest::newRow("200") << QList<int>{200};
    // Halving loses odd pixels: 101 becomes 50 at 50 % and would come back as 100 if it were read
    // from the box. Several zooms in turn would let such losses add up.
    QTest::newRow("50, 150, 200, 50") << QList<int>{50, 150, 200, 50};
    QTest::newRow("150, back to 100") << QList<int>{150, 100};
}

void TestDesigner::zoomKeepsStoredGeometry()
{
    QFETCH(QList<int>, zooms);
    Fixture fx;
    // The delivered model has many fields at real positions, a harder test than the small sample.
    // The result is saved in the fixture's folder, so the delivered one is not written to.
    const QString folder = plat::testing::deliveredFolder() + QStringLiteral("/ComponenteStampa/Report/Fattura");
    const report::ReadResult delivered = report::readTemplateFile(folder + QStringLiteral("/Fattura.def"), "Fattura");
    QCOMPARE(delivered.status, report::ReadStatus::Ok);
    Form1* form = fx.start({QStringLiteral("-") + folder, QStringLiteral("-Fattura")});
    for (int z : zooms)
        trigger(form, QStringLiteral("zoom%1").arg(z));
    fx.dialogs.answerText(fx.file("zoom.tvr"));
    trigger(form, "SalvaConNome");
    const report::ReadResult saved = report::readTemplateFile(fx.file("zoom.tvr"), "Fattura");
    QCOMPARE(saved.status, report::ReadStatus::Ok);
    QCOMPARE(saved.read.count(), delivered.read.count());
    for (int i = 1; i <= delivered.read.count(); ++i) {
        const TemplateField& a = saved.read.Fields[i];
        const TemplateField& b = delivered.read.Fields[i];
        // The whole records are compared, although the message prints only the geometry; equal
        // numbers in a failure point to a caption, font or flag.
        QVERIFY2(a == b, qPrintable(QStringLiteral("%1: %2,%3 %4x%5 for %6,%7 %8x%9")
                                        .arg(b.Name)
                                        .arg(a.X).arg(a.Y).arg(a.W).arg(a.H)
                                        .arg(b.X).arg(b.Y).arg(b.W).arg(b.H)));
    }
}

// At 50 % a field dragged by the mouse is stored at its new place over the
// zoom; its size and every other field stay as they were.
void TestDesigner::dragAtZoomStoresOnlyThatField()
{
    Fixture fx;
    Form1* form = fx.startWithModel();
    form->show();
    trigger(form, "zoom50");
    FieldBox* b = form->box(2);
    QCOMPARE(b->geometry(), QRect(50, 25, 41, 11));
    mouse(b, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    // At 50 % the grid step is 5: 50 + 21 is 71 and snaps to 70, and 25 + 10 is 35.
    mouse(b, QEvent::MouseMove, QPoint(3 + 21, 3 + 10), Qt::LeftButton);
    mouse(b, QEvent::MouseButtonRelease, QPoint(3 + 21, 3 + 10), Qt::NoButton);
    QCOMPARE(b->geometry(), QRect(70, 35, 41, 11));
    fx.dialogs.answerText(fx.file("mosso.tvr"));
    trigger(form, "SalvaConNome");
    const report::ReadResult saved = report::readTemplateFile(fx.file("mosso.tvr"), "DDT");
    Template expected = sample(QStringLiteral("DDT"));
    // Back over the zoom, 70 is 140 and 35 is 70. The size is left out of the change because a
    // move must not rewrite it.
    expected.Fields[2].X = 140;
    expected.Fields[2].Y = 70;
    QCOMPARE(saved.read.Fields, expected.Fields);
}

void TestDesigner::closedUnderItsQuestion_data()
{
    // True presses the button of the tool strip, false triggers the SalvaConNome action.
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("closed");
    QTest::newRow("menu entry triggered") << false << true;
    QTest::newRow("tool button clicked") << true << true;
    QTest::newRow("tool button clicked, the window left open") << true << false;
}

// The window is closed while the question before a file is replaced is
// up, and its loop runs the events; then the user answers "Sì". The
// window stays whole until the save has returned, and goes right after.
// The save's sync, on a slow disk, runs off the window's thread, which
// goes on turning, closed window or not.
void TestDesigner::closedUnderItsQuestion()
{
    QFETCH(bool, fromMenu);
    QFETCH(bool, closed);
    Fixture fx;
    // Started as the program does it, so the window deletes itself on close; the QPointer turns
    // null when that happens.
    QPointer<Form1> form = startDesigner({QStringLiteral("-") + fx.reportFolder, QStringLiteral("-DDT")});
    QVERIFY(form);
    // A window left open goes at the end, whatever the test finds.
    const struct CloseAtEnd {
        // A reference to the test's own pointer, so the destructor sees whether the window is
        // already gone. It also runs when a failed check returns early.
        QPointer<Form1>& form;
        ~CloseAtEnd()
        {
            if (form) {
                form->close();
                plat::testing::settle();
            }
        }
    } closeAtEnd{form};
    // The name must be taken already, or no question would come up to close the window under.
    plat::testing::writeBytes(fx.file("vecchio.tvr"), "vecchio");
    // Where the window is not closed there is nothing to find broken, so that row starts as
    // passed.
    bool asked = false, whole = !closed;
    const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
        asked = call.prompt.contains(QStringLiteral("vecchio.tvr"));
        if (closed)
            whole = plat::testing::closeUnderModal(form);
        return int(plat::vbYes);
    });
    plat::testing::HeldWork sync;
    // The sync stops here until it is let go, which stands in for a slow disk.
    plat::setDiskSyncSeam([&sync] { sync.hold(); });
    int turnsHeld = 0;
    QTimer ticking;
    // The timer fires on the window's thread and lets the sync go after five turns. If that thread
    // were itself waiting for the disk, no turn would come and the sync would stay held.
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        if (sync.waiting() && ++turnsHeld >= 5)
            sync.go();
    });
    ticking.start(10);
    fx.dialogs.answerText(fx.file("vecchio.tvr"));
    if (fromMenu)
        pressTool(form, "Salva");
    else
        trigger(form, "SalvaConNome");
    ticking.stop();
    // Taken out before the test ends, because the hook refers to the local object that holds the
    // sync.
    plat::setDiskSyncSeam({});
    plat::setMsgBoxHandler(previous);
    QVERIFY(asked);
    QVERIFY(whole);
    QVERIFY(sync.reached());
    QVERIFY(!sync.onWindowThread());
    QVERIFY2(turnsHeld >= 5, qPrintable(QString::number(turnsHeld)));
    plat::testing::settle();
    // The deletion asked for by the close is carried out once events are processed, hence the
    // settling before it. In the row without a close the window must still be there.
    QCOMPARE(form.isNull(), closed);
    // The answer was "Sì": the template as it was loaded is written.
    QCOMPARE(report::readTemplateFile(fx.file("vecchio.tvr"), "DDT").read.Fields, sample("DDT").Fields);
}

// The program's loop running, a label with an emoji (drawn from a fallback
// font), "Apri" on a file that is no template, and the window closed by
// code while "File non valido" is up: the program quits with its last
// window, and the window is gone before its loop returns, nothing of it
// left for the end of the program.
void TestDesigner::closedUnderRefusedOpenGoesBeforeExit()
{
    Fixture fx;
    QPointer<Form1> form = startDesigner({QStringLiteral("-") + fx.reportFolder, QStringLiteral("-DDT")});
    QVERIFY(form);
    QVERIFY(designer_testing::enterValue(form, 2, QStringLiteral("Etichetta"), QStringLiteral("Colli 📦🚚")));
    QCOMPARE(form->tpl().Fields[2].Caption, QStringLiteral("Colli 📦🚚"));
    // Drawing the box here makes sure the emoji's font has been loaded before the window goes.
    QVERIFY(!form->box(2)->grab().isNull());
    plat::testing::writeBytes(fx.file("rotto.tvr"), "non un modello");
    fx.dialogs.answerText(fx.file("rotto.tvr"));
    QStringList prompts;
    const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
        prompts << call.prompt;
        // Closes the window from inside its own message, then answers it: the code that opened the
        // file returns into a window already closed.
        plat::testing::closeUnderModal(form);
        return int(plat::vbOK);
    });
    // Queued, so it runs once the program's loop is turning and the message comes up inside that
    // loop. With the window as context the call is dropped if the window goes first.
    QTimer::singleShot(0, form.data(), [&] { pressTool(form, "Apri"); });
    const bool quit = plat::testing::runProgramLoop();
    plat::setMsgBoxHandler(previous);
    QVERIFY(quit);
    QCOMPARE(prompts.size(), 1);
    QVERIFY2(prompts.first().startsWith(QStringLiteral("File non valido")), qPrintable(prompts.first()));
    // Checked without processing further events, since the window must be gone by the time the
    // loop has returned.
    QVERIFY(form.isNull());
}

BRONTESA_GUARDED_TEST_MAIN(TestDesigner)
#include "tst_designer.moc"
