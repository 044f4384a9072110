// The property window's value box refuses a paste its limit would cut, on
// every path a user has (its own menu's "Incolla" opened by a right click,
// Ctrl+V, Shift+Insert), naming the row and its length; the template
// saved afterwards holds what the box showed.
#include "designer/FieldBox.h"
#include "designer/Form1.h"
#include "designer/Form2.h"
#include "designer/Startup.h"
#include "designer/tests/GridTyping.h"

#include "platform/system/ItalianApplication.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/files/Settings.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/SceneFiles.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace formaro;
using report::Template;
using report::TemplateField;

namespace {

TemplateField field(const QString& name, quint8 level, qint16 x, qint16 y)
{
    TemplateField f;
    f.Name = name;
    f.Level = level;
    f.Kind = level == 0 ? 1 : 0;
    if (level > 0) {
        f.Caption = name + QStringLiteral(":");
        f.X = x;
        f.Y = y;
        f.W = 181;
        f.H = 21;
        f.Visible = 1;
        f.Font.Name = QStringLiteral("Arial");
        f.Font.Size = 9;
    }
    return f;
}

} // namespace

class TestDesignerPastes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The menus read as the user reads them.
        plat::runInItalian(*QCoreApplication::instance());
    }

    void longPasteIsRefused_data()
    {
        QTest::addColumn<int>("path"); // 0 menu, 1 Ctrl+V, 2 Shift+Insert
        QTest::newRow("menu") << 0;
        QTest::newRow("Ctrl+V") << 1;
        QTest::newRow("Shift+Insert") << 2;
    }
    void longPasteIsRefused()
    {
        QFETCH(int, path);
        plat::testing::TestFolder folder;
        plat::testing::MsgBoxRecorder boxes{plat::vbOK};
        plat::testing::DialogRecorder dialogs;
        plat::setSettingsFolder(folder.settingsFolder());
        const QString reportFolder = folder.file(QStringLiteral("ComponenteStampa/Report/Fattura"));
        QDir().mkpath(reportFolder);
        Template t;
        t.Header.ModelName = QStringLiteral("Fattura");
        t.Fields << field(QStringLiteral("Intestazione"), 0, 0, 0)
                 << field(QStringLiteral("Numero documento"), 1, 100, 50);
        plat::testing::writeSceneFile(reportFolder + QStringLiteral("/Fattura.def"), report::encodeTemplate(t));

        Form1 form(readCommandLine({QStringLiteral("-") + reportFolder, QStringLiteral("-Fattura")}));
        form.LoadDocument(form.start().ModelFile);
        // The field chosen on the sheet, its caption's row in the grid.
        QLineEdit* pad = designer_testing::openValuePad(&form, 2, QStringLiteral("Etichetta"));
        QVERIFY(pad);
        QCOMPARE(pad->text(), QStringLiteral("Numero documento:"));

        QApplication::clipboard()->setText(QString(300, QLatin1Char('X')));
        if (path == 0) {
            plat::testing::pickFromContextMenu(pad, QStringLiteral("Incolla"));
        } else {
            pad->setFocus();
            QTest::keyClick(pad, path == 1 ? Qt::Key_V : Qt::Key_Insert,
                            path == 1 ? Qt::ControlModifier : Qt::ShiftModifier);
        }
        plat::testing::settle();
        QCOMPARE(boxes.count(), 1);
        const QString prompt = boxes.last().prompt;
        QVERIFY2(prompt.contains(QStringLiteral("\"Etichetta\", che ammette al massimo 255 caratteri")), qPrintable(prompt));
        QVERIFY(pad->isVisible());
        QCOMPARE(pad->text(), QStringLiteral("Numero documento:"));

        // Enter stores what the box shows, and so does the saved template.
        pad->setFocus();
        QTest::keyClick(pad, Qt::Key_Return);
        QCOMPARE(form.tpl().Fields[2].Caption, QStringLiteral("Numero documento:"));
        const QString saved = reportFolder + QStringLiteral("/Copia.tvr");
        dialogs.answerText(saved);
        auto* save = form.findChild<QAction*>(QStringLiteral("SalvaConNome"));
        QVERIFY(save);
        save->trigger();
        plat::testing::settle();
        QCOMPARE(report::readTemplateFile(saved, "Fattura").read.Fields[2].Caption, QStringLiteral("Numero documento:"));
        QCOMPARE(boxes.count(), 1);
    }
};

QTEST_MAIN(TestDesignerPastes)
#include "tst_designer_pastes.moc"
