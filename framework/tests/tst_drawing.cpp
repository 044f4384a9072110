/*
 * Checks the drawing side of FormStretch: the layout editor's grid, grip and dragging, and the
 * scaling of fields, pictures and text for a printed page. Most tests hand it a surface that
 * records drawing calls in a list, then compare that list with positions worked out by hand. The
 * editor tests call Grid and DrawRBox first, because they leave the step and grip size that
 * MoveLabel works with, and then set the press point in PixX to PixH. The page tests set
 * SourceWidth and SourceHeight before drawing, since the scale is page size over design size.
 */
#include "framework/stretch/FormStretch.h"

#include "platform/text/Italian.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/Printer.h"
#include "platform/core/RuntimeError.h"
#include "platform/drawing/Surface.h"
#include "platform/testing/PrinterRecorder.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using Datovia::FormStretch;

namespace {

// One recorded call. Values that a kind has no use for stay neutral, so fontSize is 0 for
// everything but a print.
struct Op {
    QString kind; // "pset", "line", "print", "picture", "cls"
    QRectF at;    // points and print positions in topLeft; lines and pictures as given
    QString text;
    double fontSize = 0;
    QColor colour;
};

// A surface that records what is drawn on it; every character is 10
// units wide and a line 200 high.
class Recorder : public plat::Surface {
public:
    Recorder(double w = 0, double h = 0)
        : m_w(w)
        , m_h(h)
    {
    }
    double scaleWidth() const override { return m_w; }
    double scaleHeight() const override { return m_h; }
    void pset(double x, double y, const QColor& c) override { ops.append({"pset", QRectF(x, y, 0, 0), {}, 0, c}); }
    void line(double x1, double y1, double x2, double y2, const QColor& c) override
    {
        ops.append({"line", QRectF(QPointF(x1, y1), QPointF(x2, y2)), {}, 0, c});
    }
    // Not recorded, so a field frame drawn with box() would leave drawFieldEdges without its four
    // lines.
    void box(double, double, double, double, const QColor&, bool) override {}
    void print(const QString& text, bool newLine) override
    {
        ops.append({"print", QRectF(currentX(), currentY(), 0, 0), text, fontSize(), {}});
        // The entry above holds the position before this move. A new line goes back to x 0, not to
        // the start of the last text, so an indented column needs currentX set again for each
        // line.
        if (newLine) {
            setCurrentX(0);
            setCurrentY(currentY() + 200);
        }
    }
    double textWidth(const QString& text) const override { return 10.0 * text.size(); }
    double textHeight(const QString&) const override { return 200; }
    void paintPicture(const QImage& p, double x, double y, double w, double h) override
    {
        ops.append({"picture", QRectF(x, y, w, h), QString::number(p.width()), 0, {}});
    }
    void cls() override { ops.append({"cls", {}, {}, 0, {}}); }

    QList<Op> of(const QString& kind) const
    {
        QList<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind)
                out.append(op);
        return out;
    }
    QStringList printed() const
    {
        QStringList out;
        for (const Op& op : of("print"))
            out << op.text;
        return out;
    }

    QList<Op> ops;
    double m_w;
    double m_h;
};

// A box of the layout editor: placed as a widget, drawn as a surface.
class Box : public QWidget, public Recorder {
public:
    using QWidget::QWidget;
    // Read from the live widget, so a grip drawn after a resize lands at the new corner.
    double scaleWidth() const override { return width(); }
    double scaleHeight() const override { return height(); }
};

// A layout editor: a work area dotted at step 10 and a 50 x 20 box with a
// grip of 3, pressed at a point of the box.
struct Editor {
    // Declared before area and label because members are destroyed in reverse order: both children
    // leave their parent before it goes, so it does not try to delete them itself.
    QWidget editor;
    Box area{&editor};
    Box label{&editor};
    FormStretch fs;

    Editor(QPoint boxAt, QPoint press)
    {
        area.resize(400, 300);
        label.setGeometry(QRect(boxAt, QSize(50, 20)));
        // Grid and DrawRBox also store the step 10 and the grip size 3. Without the step MoveLabel
        // ends in a division by zero.
        fs.Grid(&area, 10);
        fs.DrawRBox(&label, 3);
        // The state a mouse press would leave: the pressed point in the box's own coordinates and
        // the box's size at that moment, from which a resize is reckoned.
        fs.PixX = press.x();
        fs.PixY = press.y();
        fs.PixW = 50;
        fs.PixH = 20;
    }
};

// Turns a failing step into a number to compare. 0 means that nothing was thrown; exceptions of
// other types pass through.
int errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const plat::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

class TstDrawing : public QObject {
    Q_OBJECT
private slots:
    void gridDotsTheSurface()
    {
        Box area;
        area.resize(100, 50);
        area.setForeColor(Qt::blue);
        FormStretch fs;
        fs.Grid(&area, 10);
        const QList<Op> points = area.of("pset");
        QCOMPARE(points.size(), 66); // 11 columns, 6 rows, edges included
        QCOMPARE(points.first().at.topLeft(), QPointF(0, 0));
        QCOMPARE(points.last().at.topLeft(), QPointF(100, 50));
        QCOMPARE(points.first().colour, QColor(Qt::blue));
        QCOMPARE(fs.gridStep(), qint16(10));
        // A step of 0 is refused before it is stored. The earlier 10 must survive, or the next
        // MoveLabel would have nothing to divide by.
        QCOMPARE(errorOf([&] { fs.Grid(&area, 0); }), int(plat::ErrInvalidCall));
        QCOMPARE(fs.gridStep(), qint16(10));
    }

    void gripSquare()
    {
        Box label;
        label.resize(50, 20);
        FormStretch fs;
        // The grip runs from 50 - 3 = 47 to 50 and from 20 - 3 = 17 to 20. With both ends included
        // that makes 4 x 4 = 16 points.
        fs.DrawRBox(&label, 3);
        QCOMPARE(label.ops.first().kind, QStringLiteral("cls"));
        const QList<Op> points = label.of("pset");
        QCOMPARE(points.size(), 16);
        QCOMPARE(points.first().at.topLeft(), QPointF(47, 17));
        QCOMPARE(points.last().at.topLeft(), QPointF(50, 20));
        QCOMPARE(points.first().colour, QColor(Qt::black));
        QCOMPARE(fs.gripSize(), qint16(3));
    }

    // The same grip on real pixels. The box ends at pixel (49, 19), so the points at 50 and 20
    // fall outside and the inner corner is checked instead.
    void gripOnAPictureBox()
    {
        PictureBox label;
        label.resize(50, 20);
        label.setBackColor(Qt::white);
        label.pset(10, 10, Qt::red);
        FormStretch fs;
        fs.DrawRBox(&label, 3);
        QCOMPARE(label.point(10, 10), QColor(Qt::white)); // cleared first
        QCOMPARE(label.point(47, 17), QColor(Qt::black));
        QCOMPARE(label.point(46, 17), QColor(Qt::white));
    }

    void moveLabelSnapsToTheGrid_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QPoint>("expected");
        // Grid 10, box at (100, 40), pressed at (5, 5) outside the grip.
        QTest::newRow("between grid positions") << 12.f << 5.f << QPoint(100, 40);
        // 100 + 15 - 5 = 110 is a multiple of 10. In the row above, 100 + 12 - 5 = 107 is not, so
        // the box stays where it was.
        QTest::newRow("one step right") << 15.f << 5.f << QPoint(110, 40);
        QTest::newRow("one step down") << 5.f << 15.f << QPoint(100, 50);
        QTest::newRow("back and up") << -5.f << -25.f << QPoint(90, 10);
        // 110.5 rounds to the even 110, which lies on the grid.
        QTest::newRow("half rounds to even") << 15.5f << 5.f << QPoint(110, 40);
    }
    void moveLabelSnapsToTheGrid()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QPoint, expected);
        Editor e(QPoint(100, 40), QPoint(5, 5));
        Box& label = e.label;
        e.fs.MoveLabel(&label, x, y);
        QCOMPARE(label.pos(), expected);
        QCOMPARE(label.size(), QSize(50, 20));
    }

    void pressOnTheGripResizes()
    {
        // (48, 18) lies inside the grip, which starts at (47, 17), so the drag changes the size
        // and not the place: 50 + 58 - 48 = 60 wide and 20 + 18 - 18 = 20 high.
        Editor e(QPoint(100, 0), QPoint(48, 18));
        Box& label = e.label;
        FormStretch& fs = e.fs;
        // Drops the calls made by the constructor, so the first entry below belongs to the redraw
        // by MoveLabel.
        label.ops.clear();
        fs.MoveLabel(&label, 58, 18);
        QCOMPARE(label.geometry(), QRect(100, 0, 60, 20));
        // The grip is drawn again at the new corner.
        QCOMPARE(label.ops.first().kind, QStringLiteral("cls"));
        QCOMPARE(label.of("pset").first().at.topLeft(), QPointF(57, 17));
        // Off the grid the width stays.
        fs.MoveLabel(&label, 61, 18);
        // The width is reckoned from the press, not from the last move: 50 + 61 - 48 = 63 is no
        // multiple of 10, so the 60 remains.
        QCOMPARE(label.width(), 60);
    }

    // Without a call to Grid there is no step to divide by. The failure comes before the box is
    // touched, and a null box has an error number of its own.
    void moveLabelWithoutGridFails()
    {
        Box label;
        label.setGeometry(100, 40, 50, 20);
        FormStretch fs;
        fs.PixX = 5;
        fs.PixY = 5;
        fs.PixW = 50;
        fs.PixH = 20;
        QCOMPARE(errorOf([&] { fs.MoveLabel(&label, 15, 15); }), int(plat::ErrDivisionByZero));
        QCOMPARE(label.pos(), QPoint(100, 40));
        QCOMPARE(errorOf([&] { fs.MoveLabel(nullptr, 15, 15); }), int(plat::ErrNoObject));
    }

    void drawFieldEdges_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // Page 11000 x 16000, design page 1000 x 1000.
        QTest::newRow("X 0 is not scaled") << 0 << 0 << 2200;
        // The scale is 11000 / 1000 = 11 across and 16000 / 1000 = 16 down. X 100 becomes 1100,
        // the width 200 becomes 2200, and the right edge is their sum, 3300.
        QTest::newRow("X 100") << 100 << 1100 << 3300;
        // X is kept as it is while the width is still scaled, so the right edge is -5 + 2200 =
        // 2195.
        QTest::newRow("negative X is not scaled") << -5 << -5 << 2195;
    }
    void drawFieldEdges()
    {
        QFETCH(int, x);
        QFETCH(int, left);
        QFETCH(int, right);
        Recorder page(11000, 16000);
        FormStretch fs;
        fs.SourceWidth = 1000;
        fs.SourceHeight = 1000;
        qint16 X = qint16(x), Y = 100, W = 200, H = 100;
        QString caption = "Cliente";
        QString text = "Rossi";
        fs.DrawFieldOn(page, X, Y, W, H, caption, text, false, false);
        const QList<Op> lines = page.of("line");
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0).at, QRectF(QPointF(left, 1600), QPointF(right, 1600)));  // top
        QCOMPARE(lines.at(1).at, QRectF(QPointF(left, 1600), QPointF(left, 3200)));   // left
        QCOMPARE(lines.at(2).at, QRectF(QPointF(left, 3200), QPointF(right, 3200)));  // bottom
        QCOMPARE(lines.at(3).at, QRectF(QPointF(right, 1600), QPointF(right, 3200))); // right
        QCOMPARE(lines.at(0).colour, QColor(Qt::black));
        const QList<Op> prints = page.of("print");
        QCOMPARE(prints.size(), 2);
        QCOMPARE(prints.at(0).text, QStringLiteral("Cliente"));
        QCOMPARE(prints.at(0).at.topLeft(), QPointF(left + 10, 1610));
        QCOMPARE(prints.at(0).fontSize, 6.0);
        QCOMPARE(prints.at(1).text, QStringLiteral("Rossi"));
        QCOMPARE(prints.at(1).at.topLeft(), QPointF(left + 20, 3200 - 250));
        QCOMPARE(prints.at(1).fontSize, 8.0);
        // The printer values come back to the caller.
        QCOMPARE(int(X), left + 20);
        // W and H return as the right and bottom edges, not as sizes, and X as the start of the
        // text. The variables have to be set again before another field is drawn with them.
        QCOMPARE(int(W), right);
        QCOMPARE(int(H), 3200);
    }

    void drawFieldRightAligned()
    {
        Recorder page(11000, 16000);
        FormStretch fs;
        fs.SourceWidth = 1000;
        fs.SourceHeight = 1000;
        qint16 X = 100, Y = 100, W = 200, H = 100;
        QString caption = "Totale";
        QString text = "1.234,50";
        fs.DrawFieldOn(page, X, Y, W, H, caption, text, false, true);
        // The text ends 20 units short of the right edge. Its eight characters are 80 wide, so it
        // starts at 3200.
        QCOMPARE(page.of("print").at(1).at.topLeft(), QPointF(3300 - 80 - 20, 2950));
    }

    void drawFieldList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("xs");
        QTest::newRow("two ended lines") << "A\r\nB\r\n" << false << QStringList{"A", "B"} << QList<int>{1120, 1120};
        // A piece counts as a line when CR LF ends it, so the B is not printed.
        QTest::newRow("last piece unended") << "A\r\nB" << false << QStringList{"A"} << QList<int>{1120};
        // Each line is aligned by its own width: AB is 20 wide and starts at 3260, C is 10 wide
        // and starts at 3270.
        QTest::newRow("right aligned") << "AB\r\nC\r\n" << true << QStringList{"AB", "C"}
                                       << QList<int>{3300 - 20 - 20, 3300 - 10 - 20};
    }
    void drawFieldList()
    {
        QFETCH(QString, text);
        QFETCH(bool, right);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, xs);
        Recorder page(11000, 16000);
        FormStretch fs;
        fs.SourceWidth = 1000;
        fs.SourceHeight = 1000;
        qint16 X = 100, Y = 100, W = 200, H = 100;
        QString caption = "Righe";
        fs.DrawFieldOn(page, X, Y, W, H, caption, text, true, right);
        QList<Op> prints = page.of("print");
        // Takes the caption off the list, so that index i means the same line in prints, lines and
        // xs.
        QCOMPARE(prints.takeFirst().text, QStringLiteral("Righe"));
        QCOMPARE(prints.size(), lines.size());
        for (int i = 0; i < prints.size(); ++i) {
            QCOMPARE(prints.at(i).text, lines.at(i));
            QCOMPARE(prints.at(i).at.x(), double(xs.at(i)));
            // One below the other, from the line under the caption.
            QCOMPARE(prints.at(i).at.y(), 1610.0 + 200 * (i + 1));
        }
    }

    void drawFieldFailures_data()
    {
        QTest::addColumn<int>("sourceWidth");
        QTest::addColumn<int>("w");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("error");
        // The scale is worked out as page / (design / value). A zero design width makes the inner
        // quotient 0, and a zero width fails in the inner division itself.
        QTest::newRow("no design width") << 0 << 200 << 11000.0 << 100 << int(plat::ErrDivisionByZero);
        QTest::newRow("zero width") << 1000 << 0 << 11000.0 << 100 << int(plat::ErrDivisionByZero);
        // The scale is 40, so X becomes 24000 and W becomes 20000. Both fit in 16 bits, but their
        // sum 44000 is above 32767. In the next row W alone is too large: 900 x 40 = 36000.
        QTest::newRow("right edge beyond 16 bits") << 1000 << 500 << 40000.0 << 600 << int(plat::ErrOverflow);
        QTest::newRow("scaled value beyond 16 bits") << 1000 << 900 << 40000.0 << 100 << int(plat::ErrOverflow);
    }
    void drawFieldFailures()
    {
        QFETCH(int, sourceWidth);
        QFETCH(int, w);
        QFETCH(double, pageWidth);
        QFETCH(int, x);
        QFETCH(int, error);
        Recorder page(pageWidth, 16000);
        FormStretch fs;
        fs.SourceWidth = qint16(sourceWidth);
        fs.SourceHeight = 1000;
        qint16 X = qint16(x), Y = 100, W = qint16(w), H = 100;
        QString caption = "C", text = "T";
        QCOMPARE(errorOf([&] { fs.DrawFieldOn(page, X, Y, W, H, caption, text, false, false); }), error);
        // The failure has to come before the first text, so a field that cannot be placed leaves
        // no stray caption on the page.
        QVERIFY(page.of("print").isEmpty());
    }

    void drawPictureScales()
    {
        Recorder page(11000, 16000);
        FormStretch fs;
        fs.SourceWidth = 1000;
        fs.SourceHeight = 1000;
        qint16 X = 0, Y = 50, W = 100, H = 25;
        fs.DrawPictureOn(page, X, Y, W, H, QImage(7, 3, QImage::Format_RGB32));
        QCOMPARE(page.of("picture").size(), 1);
        // Y is 50 x 16 = 800, the width 100 x 11 = 1100 and the height 25 x 16 = 400. The text
        // checked below is the picture's width, which shows that the right image arrived.
        QCOMPARE(page.of("picture").first().at, QRectF(0, 800, 1100, 400));
        QCOMPARE(page.of("picture").first().text, QStringLiteral("7"));
    }

    void printingTwoPagesSendsOneDocument()
    {
        plat::testing::PrinterRecorder recorder;
        plat::Printer& printer = plat::printer();
        FormStretch fs;
        fs.SourceWidth = 1000;
        fs.SourceHeight = 1000;
        qint16 X = 100, Y = 100, W = 200, H = 100;
        QString caption = "Cliente", text = "Rossi";
        fs.DrawField(X, Y, W, H, caption, text, false, false);
        // Left edge and width are rounded one by one and then added, since rounding their sum
        // could differ by a unit. The page size comes from the printer, so no fixed number is
        // written here.
        const double expectedRight = plat::roundHalfEven(printer.scaleWidth() / (1000.0 / 100))
            + plat::roundHalfEven(printer.scaleWidth() / (1000.0 / 200));
        QCOMPARE(double(W), expectedRight);
        QCOMPARE(printer.fontSize(), 8.0);
        fs.NewPage();
        qint16 pX = 0, pY = 0, pW = 500, pH = 500;
        fs.DrawPicture(pX, pY, pW, pH, QImage(4, 4, QImage::Format_RGB32));
        QCOMPARE(recorder.count(), 0); // nothing leaves before the end
        fs.StartPrint();
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(recorder.last().pageCount(), 2);
        QCOMPARE(recorder.texts(), QStringList({"Cliente", "Rossi"}));
        QCOMPARE(recorder.last().pages.at(1).itemsOf(plat::PrintItem::Picture).size(), 1);
    }

    void cutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "abc" << 30 << "abc";
        // A W is 10 wide, so the limit is 50 - 10 = 40, and the text is cut as soon as it reaches
        // that: four characters.
        QTest::newRow("cut where it reaches width less a W") << "abcdefghij" << 50 << "abcd";
        // The limit is 5 - 10 = -5, which the first character already passes. It is kept all the
        // same, so the result is not empty.
        QTest::newRow("width below a W") << "abcdef" << 5 << "a";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void cutText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        Recorder device;
        QCOMPARE(FormStretch().CutText(text, width, &device), expected);
    }
};

QTEST_MAIN(TstDrawing)
#include "tst_drawing.moc"
