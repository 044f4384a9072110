/*
 * Checks how FormStretch scales a form's controls, shades them, reads its settings and paints
 * backgrounds. The scaling tests share one path: build a form with controls, call Start at the
 * design size, change the form's size, call Resize, then compare geometry and fonts. Small local
 * control classes offer properties and invokable methods that can be reached by name, and they
 * store or count what is done to them. Tests that save settings do so inside a TestFolder, before
 * the call that reads them. Painting is judged by the colour of single pixels.
 */
#include "framework/stretch/FormStretch.h"

#include "platform/objects/Factory.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/testing/TestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using Datovia::FormStretch;

// Stand-ins for the controls, found by their bare class names.
namespace {

// light starts at 99, which is none of the values the shading tests expect (30, 0 and -30), so a
// control that was passed over shows. painted counts the calls, so a control painted twice shows
// too.
class FText : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int light MEMBER light)
public:
    using QLineEdit::QLineEdit;
    int light = 99;
    int painted = 0;
    Q_INVOKABLE void PaintTransparent() { ++painted; }
};

// Differs from FText by the ToolBar property, which decides whether the shading follows the
// ToolShadow or the AppShadow setting.
class FCommand : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool ToolBar MEMBER ToolBar)
    Q_PROPERTY(int light MEMBER light)
public:
    using QPushButton::QPushButton;
    bool ToolBar = true;
    int light = 99;
    int painted = 0;
    Q_INVOKABLE void PaintTransparent() { ++painted; }
};

// A flat combo whose height is fixed by its font: it refuses a new one.
class FCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int Left READ x WRITE setLeft)
    Q_PROPERTY(int Top READ y WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height)
public:
    using QComboBox::QComboBox;
    // Each setter changes one value and takes the rest from the live geometry, so the order of
    // writes does not matter. Height has no setter, so writing that property fails while the other
    // three still work.
    void setLeft(int v) { move(v, y()); }
    void setTop(int v) { move(x(), v); }
    void setWidth(int v) { resize(v, height()); }
};

// Unlike FCombo it declares no geometry properties of its own, and its height can follow the form.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// Builds a named child at a given place and font size. The parent owns it, so the tests delete
// nothing. The default of 8.25 points is 11 whole pixels at 96 dpi.
template <class T>
T* control(QWidget* parent, const char* name, QRect geometry, double points = 8.25)
{
    auto* c = new T(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(geometry);
    QFont f = c->font();
    f.setPointSizeF(points);
    c->setFont(f);
    return c;
}

QStringList names(const QList<QWidget*>& controls)
{
    QStringList out;
    for (QWidget* w : controls)
        out << w->objectName();
    return out;
}

} // namespace

class TstFormStretch : public QObject {
    Q_OBJECT

    // A 2 x 2 picture: red, green / blue, white.
    static QImage quarters()
    {
        // Four different colours, so the colour found at a point tells which source pixel was
        // painted there.
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.setPixelColor(0, 0, Qt::red);
        picture.setPixelColor(1, 0, Qt::green);
        picture.setPixelColor(0, 1, Qt::blue);
        picture.setPixelColor(1, 1, Qt::white);
        return picture;
    }

private slots:
    void resize_data()
    {
        QTest::addColumn<QSize>("design");
        QTest::addColumn<QSize>("current");
        QTest::addColumn<double>("points");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<double>("expectedPoints");
        const QRect box(10, 20, 100, 19);
        // The smaller ratio is 1: fonts stay as they were.
        QTest::newRow("twice as wide") << QSize(640, 480) << QSize(1280, 480) << 8.25 << QRect(20, 20, 200, 19) << 8.25;
        // 8.25 is recorded as 8; 8 x 1.5 = 12; 19 x 1.5 = 28.5 rounds to even.
        QTest::newRow("ratio 1.5") << QSize(640, 480) << QSize(960, 720) << 8.25 << QRect(15, 30, 150, 28) << 12.0;
        // 13 reads back as 12.75, which ends at 12.
        QTest::newRow("12.75 rule") << QSize(640, 480) << QSize(640, 480) << 13.0 << box << 12.0;
        // Font sizes come back in whole pixels of 0.75 points. 9.75 is exactly 13 pixels and
        // returns unchanged.
        QTest::newRow("9.75 kept") << QSize(640, 480) << QSize(640, 480) << 9.75 << box << 9.75;
        // The box takes each ratio for its own axis, 1 across and 2 down, while the font takes the
        // smaller one and stays.
        QTest::newRow("taller only") << QSize(640, 480) << QSize(640, 960) << 8.25 << QRect(10, 40, 100, 38) << 8.25;
        // 19 x 0.5 = 9.5 rounds to the even 10. The font is 8 x 0.5 = 4 points, or 5.33 pixels,
        // which becomes 5 pixels and reads back as 3.75.
        QTest::newRow("half size") << QSize(640, 480) << QSize(320, 240) << 8.25 << QRect(5, 10, 50, 10) << 3.75;
    }
    void resize()
    {
        QFETCH(QSize, design);
        QFETCH(QSize, current);
        QFETCH(double, points);
        QFETCH(QRect, expected);
        QFETCH(double, expectedPoints);
        QWidget form;
        form.resize(design);
        auto* text = control<FText>(&form, "TxtCodice", QRect(10, 20, 100, 19), points);
        FormStretch fs;
        // Start records the form's size and the places of its controls, so it has to run while the
        // form still has its design size.
        fs.Start(&form);
        form.resize(current);
        fs.Resize(&form);
        QCOMPARE(text->geometry(), expected);
        QCOMPARE(text->font().pointSizeF(), expectedPoints);
        // Resizes never build on each other: back to the design size.
        form.resize(design);
        fs.Resize(&form);
        QCOMPARE(text->geometry(), QRect(10, 20, 100, 19));
    }

    void stretchFalseKeepsDesignSize()
    {
        QWidget form;
        form.resize(400, 300);
        auto* holder = control<Image>(&form, "Image1", QRect(0, 0, 40, 30));
        // With stretch off, geometry and font must both stay. The twin with stretch on shows that
        // the form really was scaled.
        holder->setStretch(false);
        auto* scaled = control<Image>(&form, "Image2", QRect(0, 0, 40, 30));
        scaled->setStretch(true);
        FormStretch fs;
        fs.Start(&form);
        form.resize(800, 600);
        fs.Resize(&form);
        QCOMPARE(holder->geometry(), QRect(0, 0, 40, 30));
        QCOMPARE(holder->font().pointSizeF(), 8.25);
        QCOMPARE(scaled->geometry(), QRect(0, 0, 80, 60));
        QCOMPARE(scaled->font().pointSizeF(), 15.75); // 8 x 2 = 16 points, 21 whole pixels
    }

    void comboRefusingHeightStillMoves()
    {
        QWidget form;
        form.resize(400, 300);
        auto* flat = control<FCombo>(&form, "CmbGruppo", QRect(10, 10, 100, 21));
        auto* plain = control<ComboBox>(&form, "Combo1", QRect(10, 40, 100, 21));
        FormStretch fs;
        fs.Start(&form);
        form.resize(800, 600);
        fs.Resize(&form);
        // Left, Top and Width double while the refused height stays 21. The refusal must not end
        // the run either, since the plain combo still has to reach 42.
        QCOMPARE(flat->geometry(), QRect(20, 20, 200, 21));
        QCOMPARE(plain->geometry(), QRect(20, 80, 200, 42));
    }

    void createdByProgrammaticName()
    {
        // Through the library's creator, reached by name like any module.
        std::unique_ptr<QObject> fs(plat::createObject("Datovia.FormStretch"));
        QCOMPARE(fs->metaObject()->className(), "Datovia::FormStretch");
        QWidget form;
        form.resize(200, 100);
        auto* text = control<FText>(&form, "Text1", QRect(10, 10, 50, 19));
        // invokeMethod returns false when no invokable method matches the name and argument types,
        // so this also checks that Start can be called without knowing the class.
        QVERIFY(QMetaObject::invokeMethod(fs.get(), "Start", Q_ARG(QWidget*, &form)));
        form.resize(400, 100);
        QVERIFY(QMetaObject::invokeMethod(fs.get(), "Resize", Q_ARG(QWidget*, &form)));
        QCOMPARE(text->geometry(), QRect(20, 10, 100, 19));
        fs->setProperty("SourceWidth", 1000);
        QCOMPARE(fs->property("SourceWidth").toInt(), 1000);
    }

    void resizeBeforeStartFailsAndMovesNothing()
    {
        QWidget form;
        form.resize(400, 300);
        auto* text = control<FText>(&form, "Text1", QRect(10, 10, 100, 19));
        FormStretch fs;
        try {
            // With nothing recorded the design size is 0 and the ratio divides by it. That has to
            // happen before the first control is touched, or the form would be left half scaled.
            fs.Resize(&form);
            QFAIL("Resize before Start must fail");
        } catch (const plat::RuntimeError& e) {
            QCOMPARE(e.number(), int(plat::ErrDivisionByZero));
        }
        QCOMPARE(text->geometry(), QRect(10, 10, 100, 19));
        QCOMPARE(text->font().pointSizeF(), 8.25);

        // A screen recorded without a height fails the same way.
        form.resize(400, 0);
        // Start accepts the height of 0; the failure shows at the next Resize.
        fs.Start(&form);
        form.resize(400, 300);
        QVERIFY_THROWS_EXCEPTION(plat::RuntimeError, fs.Resize(&form));
        QCOMPARE(text->geometry(), QRect(10, 10, 100, 19));
    }

    void controlsInsideContainersAreScaledInTheirContainer()
    {
        QWidget form;
        form.resize(400, 300);
        auto* frame = control<QFrame>(&form, "Frame1", QRect(100, 100, 200, 100));
        auto* inner = control<FText>(frame, "TxtNome", QRect(10, 10, 50, 19));
        auto* combo = control<QComboBox>(&form, "Combo2", QRect(0, 0, 50, 20));
        combo->setEditable(true); // its own line edit is no control of the screen
        control<QLabel>(frame, "Label1", QRect(10, 40, 50, 13));
        // A container is followed by its own children, so Label1 comes before Combo2 although it
        // was created after it.
        QCOMPARE(names(FormStretch::Controls(&form)), QStringList({"Frame1", "TxtNome", "Label1", "Combo2"}));

        FormStretch fs;
        fs.Start(&form);
        form.resize(800, 600);
        fs.Resize(&form);
        QCOMPARE(frame->geometry(), QRect(200, 200, 400, 200));
        // Coordinates are relative to the frame, so they are doubled once, from (10, 10) to (20,
        // 20), and the frame's own shift is not added.
        QCOMPARE(inner->geometry(), QRect(20, 20, 100, 38));
    }

    void controlsAddedAfterStartStayPut()
    {
        QWidget form;
        form.resize(400, 300);
        control<FText>(&form, "Text1", QRect(10, 10, 100, 19));
        FormStretch fs;
        fs.Start(&form);
        // Start did not record this control, so it has no design place to scale from. Its 13
        // points read back as 12.75, which turns into 12.
        auto* late = control<FText>(&form, "Text2", QRect(10, 40, 100, 19), 13);
        form.resize(800, 600);
        fs.Resize(&form);
        QCOMPARE(late->geometry(), QRect(10, 40, 100, 19));
        QCOMPARE(late->font().pointSizeF(), 12.0); // only the 12.75 rule reaches it
    }

    void updateKeepsMovedControls()
    {
        QWidget form;
        form.resize(400, 300);
        auto* text = control<FText>(&form, "Text1", QRect(10, 10, 100, 19));
        FormStretch fs;
        fs.Start(&form);
        form.resize(800, 600);
        fs.Resize(&form);
        text->setGeometry(300, 200, 120, 40);
        // Update records the new place in design units, divided by the present ratio of 2: (300,
        // 200) becomes (150, 100) and 120 x 40 becomes 60 x 20. Without it the next Resize would
        // put the control back at (20, 20) with a size of 200 x 38.
        fs.Update(&form);
        fs.Resize(&form);
        QCOMPARE(text->geometry(), QRect(300, 200, 120, 40));
        form.resize(400, 300);
        fs.Resize(&form);
        QCOMPARE(text->geometry(), QRect(150, 100, 60, 20));
        QCOMPARE(text->font().pointSizeF(), 8.25); // font sizes stay recorded
    }

    void shading_data()
    {
        QTest::addColumn<QString>("toolShadow"); // empty: no setting
        QTest::addColumn<QString>("appShadow");
        QTest::addColumn<int>("toolbarButton");
        QTest::addColumn<int>("appButton");
        QTest::addColumn<int>("noToolBarProperty");
        QTest::newRow("no settings") << "" << "" << -30 << -30 << -30;
        // A setting of 1 gives 30 and 2 gives 0. A control without a ToolBar property goes with
        // ToolShadow, like a toolbar button.
        QTest::newRow("1 and 2") << "1" << "2" << 30 << 0 << 30;
        QTest::newRow("2 and 1") << "2" << "1" << 0 << 30 << 0;
        QTest::newRow("0 and 0") << "0" << "0" << -30 << -30 << -30;
        QTest::newRow("app 5") << "1" << "5" << 30 << 0 << 30;
        // Letters act like 0 and give -30. They raise no type error here, unlike in GetDispMode.
        QTest::newRow("letters") << "abc" << "1" << -30 << 30 << -30;
    }
    void shading()
    {
        QFETCH(QString, toolShadow);
        QFETCH(QString, appShadow);
        QFETCH(int, toolbarButton);
        QFETCH(int, appButton);
        QFETCH(int, noToolBarProperty);
        // Has to exist before a setting is saved or read, as the expected values depend on no
        // setting being left over from another row.
        plat::testing::TestFolder folder;
        if (!toolShadow.isEmpty())
            plat::SaveSetting(plat::kAppName, "Generale", "ToolShadow", toolShadow);
        if (!appShadow.isEmpty())
            plat::SaveSetting(plat::kAppName, "Generale", "AppShadow", appShadow);
        QWidget form;
        auto* tool = control<FCommand>(&form, "BtnNuovo", QRect(0, 0, 10, 10));
        auto* app = control<FCommand>(&form, "Command1", QRect(0, 0, 10, 10));
        app->ToolBar = false;
        auto* text = control<FText>(&form, "Text1", QRect(0, 0, 10, 10));
        auto* label = control<QLabel>(&form, "Label1", QRect(0, 0, 10, 10));

        // Needs no Start, since shading depends on the settings and the controls and not on a
        // recorded size.
        FormStretch().PaintAllTransparent(&form);
        QCOMPARE(tool->light, toolbarButton);
        QCOMPARE(app->light, appButton);
        QCOMPARE(text->light, noToolBarProperty);
        QCOMPARE(tool->painted, 1);
        QCOMPARE(app->painted, 1);
        QCOMPARE(text->painted, 1);
        QVERIFY(!label->property("light").isValid()); // passed over, nothing added
    }

    // Nothing is compared. The test passes if neither controls without light and PaintTransparent
    // nor a null form raise an error.
    void shadingAScreenOfStandardControls()
    {
        plat::testing::TestFolder folder;
        QWidget form;
        control<QLabel>(&form, "Label1", QRect(0, 0, 10, 10));
        control<QLineEdit>(&form, "Text1", QRect(0, 0, 10, 10));
        FormStretch().PaintAllTransparent(&form);
        FormStretch().PaintAllTransparent(nullptr);
    }

    void pictureSettings()
    {
        plat::testing::TestFolder folder;
        FormStretch fs;
        // A missing picture setting reads as empty text, not as an error.
        QCOMPARE(fs.GetBackgroundImage(), QString());
        QCOMPARE(fs.GetToolbarImage(), QString());
        plat::SaveSetting(plat::kAppName, "Generale", "Sfondo", "/immagini/sfondo.png");
        plat::SaveSetting(plat::kAppName, "Generale", "ToolBar", "/immagini/barra.png");
        QCOMPARE(fs.GetBackgroundImage(), QStringLiteral("/immagini/sfondo.png"));
        QCOMPARE(fs.GetToolbarImage(), QStringLiteral("/immagini/barra.png"));
    }

    void dispMode_data()
    {
        QTest::addColumn<QString>("mode"); // "-": no setting
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("error");
        QTest::newRow("1") << "1" << 1 << 0;
        QTest::newRow("0") << "0" << 0 << 0;
        // True counts as -1, so a caller that compares the mode with 1 would miss it.
        QTest::newRow("True") << "True" << -1 << 0;
        QTest::newRow("False") << "False" << 0 << 0;
        QTest::newRow("missing") << "-" << 0 << int(plat::ErrTypeMismatch);
        QTest::newRow("empty") << "" << 0 << int(plat::ErrTypeMismatch);
        QTest::newRow("letters") << "abc" << 0 << int(plat::ErrTypeMismatch);
        // A valid number, but above 32767, the largest signed 16 bit value, so it has a different
        // error from text that is no number.
        QTest::newRow("beyond 16 bits") << "40000" << 0 << int(plat::ErrOverflow);
    }
    void dispMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, result);
        QFETCH(int, error);
        plat::testing::TestFolder folder;
        // The dash keeps a missing setting apart from one saved as empty text, which is a row of
        // its own.
        if (mode != QLatin1String("-"))
            plat::SaveSetting(plat::kAppName, "Generale", "Mode", mode);
        FormStretch fs;
        try {
            QCOMPARE(int(fs.GetDispMode()), result);
            // Catches a row that should fail but returned. Its result column holds 0, so the
            // comparison above could pass by chance.
            QCOMPARE(error, 0);
        } catch (const plat::RuntimeError& e) {
            QCOMPARE(e.number(), error);
        }
    }

    void paintPicture_data()
    {
        QTest::addColumn<bool>("tile");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        // A 2 x 2 picture (red, green / blue, white) on an 8 x 8 widget.
        QTest::newRow("tiled: second tile") << true << QPoint(2, 0) << QColor(Qt::red);
        // Tiles repeat every 2 pixels, so (7, 7) falls on source pixel (1, 1), the white one.
        QTest::newRow("tiled: last pixel") << true << QPoint(7, 7) << QColor(Qt::white);
        // Stretched to 8 x 8, a source pixel covers 4 x 4, so (7, 0) belongs to the top right one.
        QTest::newRow("stretched: top right") << false << QPoint(7, 0) << QColor(Qt::green);
        QTest::newRow("stretched: bottom left") << false << QPoint(0, 7) << QColor(Qt::blue);
    }
    // Qt Test finds the rows by the test's name with _data added, so sharing them takes a function
    // of this name.
    void paintPictureOnAPictureBox_data() { paintPicture_data(); }
    void paintPictureOnAPictureBox()
    {
        QFETCH(bool, tile);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        PictureBox column;
        column.resize(8, 8);
        // Black is none of the expected colours, so a spot left unpainted fails the comparison.
        column.setBackColor(Qt::black);
        FormStretch::PaintPicture(&column, quarters(), tile);
        QCOMPARE(column.image().pixelColor(at), colour);
        QVERIFY(FormStretch::Controls(&column).isEmpty());
    }

    void paintPicture()
    {
        QFETCH(bool, tile);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        const QImage picture = quarters();
        QWidget screen;
        screen.resize(8, 8);
        // Painting the other mode first means that anything left of the first picture would show
        // in the colour check.
        FormStretch::PaintPicture(&screen, picture, !tile); // replaced below
        FormStretch::PaintPicture(&screen, picture, tile);
        QCOMPARE(screen.grab().toImage().pixelColor(at), colour);
        // No control was added to the screen.
        QVERIFY(FormStretch::Controls(&screen).isEmpty());
        // A null picture takes it away again.
        FormStretch::PaintPicture(&screen, QImage(), tile);
        QCOMPARE(screen.grab().toImage().pixelColor(at), screen.palette().window().color());
    }
};

// Creates the QApplication that widgets need before the first test runs.
QTEST_MAIN(TstFormStretch)
#include "tst_formstretch.moc"
