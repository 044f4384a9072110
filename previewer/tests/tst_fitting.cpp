// Text fitting, the line routines, the output device and the drawing of
// one field, measured on the reference printer (the recorder's) and drawn
// on a surface with simple metrics.
#include "RecordingSurface.h"

#include "previewer/FieldDrawing.h"

#include "platform/controls/PictureBox.h"
#include "platform/testing/Errors.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace stampiro;
using previewtest::RecordingSurface;

namespace {
const QString CRLF = QStringLiteral("\r\n");

// The text passed is the first that no longer fits: a line needs room for itself and a "W" more,
// and the floor puts the box at or just under that sum. A box made for "Destin" therefore holds
// "Desti".
int widthFor(const QString& kept) { return int(std::floor(ref::textWidth(kept) + ref::textWidth(QStringLiteral("W")))); }

// Box in design units, in the same Arial 10 that init sets on the reference, so widths measured
// there hold for the field. Border and alignment keep their defaults until a test sets them.
PrintField textField(const QString& caption, const QString& value, qint16 x, qint16 y, qint16 w, qint16 h)
{
    PrintField f;
    f.Caption = caption;
    f.Value = value;
    f.X = x;
    f.Y = y;
    f.W = w;
    f.H = h;
    f.Font.Name = QStringLiteral("Arial");
    f.Font.Size = 10;
    return f;
}
} // namespace

// Three groups share the class: the line and fitting routines checked on plain strings, the output
// device by itself, and whole fields drawn on a surface whose recorded characters and lines are
// then compared with computed places.
class FittingTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every data row too. The reference font is state outside the test
    // object, and the expected widths and heights are computed from it, so a font left over from
    // another test would shift them.
    void init() { ref::setFont(QStringLiteral("Arial"), 10); }
    void countLines_data();
    void countLines();
    void getLine_data();
    void getLine();
    void breakAndInsert_data();
    void breakAndInsert();
    void fitTextWraps_data();
    void fitTextWraps();
    void fitTextRefusesBoxNarrowerThanW();
    void captionKeepsFirstLineCut();
    void cutToHeight_data();
    void cutToHeight();
    void deviceMovesAndFonts();
    void pdfMeasuresByLinesAndCharacters();
    void pdfThatCannotOpenSaysSoOnce();
    void borderDrawsFourLines_data();
    void borderDrawsFourLines();
    void valuePlacement_data();
    void valuePlacement();
    void rightAlignedLinesEndTogether();
    void kernedLineEndsAtItsWidth_data();
    void kernedLineEndsAtItsWidth();
    void lineKeepsReferenceWidthOnDevice_data();
    void lineKeepsReferenceWidthOnDevice();
    void printSizesFollowTheReference_data();
    void printSizesFollowTheReference();
    void sheetSizeKeepsTheReferenceProportion();

private:
    // A member, so that the reference printer is there from before the first init until the last
    // test has run.
    plat::testing::PrinterRecorder m_printer;
};

// A break at the end closes its line and opens no other, so "abc" and "abc\r\n" both count 1. A
// break at the start closes an empty line, so "\r\nabc" counts 2.
void FittingTest::countLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one") << "abc" << 1;
    QTest::newRow("one with break") << "abc\r\n" << 1;
    QTest::newRow("two") << "abc\r\ndef" << 2;
    QTest::newRow("break first") << "\r\nabc" << 2;
    QTest::newRow("lone LF is a character") << "a\nb" << 1;
}

void FittingTest::countLines()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QCOMPARE(CountLines(text), lines);
}

// Lines count from one. An empty inner line comes back as a space and a line past the end as an
// empty string, so a caller can tell the two apart.
void FittingTest::getLine_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("line");
    QTest::newRow("1") << 1 << "a";
    QTest::newRow("empty inner line is a space") << 2 << " ";
    QTest::newRow("3") << 3 << "b";
    QTest::newRow("past the end") << 4 << "";
}

void FittingTest::getLine()
{
    QFETCH(int, n);
    QFETCH(QString, line);
    QCOMPARE(GetLine(QStringLiteral("a\r\n\r\nb"), n), line);
}

// The break length is the index of the last space, or the whole length when there is none: "ab cd
// ef" gives 5, "helloworld" 10. A space at the insert position gives way to the break; another
// character stays and moves behind it.
void FittingTest::breakAndInsert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("breakLength");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("brk");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("space replaced") << "hello world" << 5 << 5 << CRLF << "hello\r\nworld";
    QTest::newRow("no space") << "helloworld" << 10 << 5 << CRLF << "hello\r\nworld";
    // Position 8 is the length of the text: there is no character to replace, and the break is
    // appended. It may hold more than one CR LF.
    QTest::newRow("appended at the end") << "ab cd ef" << 5 << 8 << CRLF + CRLF << "ab cd ef\r\n\r\n";
    QTest::newRow("leading space") << " abc" << 0 << 0 << CRLF << "\r\nabc";
}

void FittingTest::breakAndInsert()
{
    QFETCH(QString, text);
    QFETCH(int, breakLength);
    QFETCH(int, pos);
    QFETCH(QString, brk);
    QFETCH(QString, inserted);
    QCOMPARE(BreakLength(text), breakLength);
    // Changes the text in place, so the break length has to be taken before it.
    InsertBreak(text, pos, brk);
    QCOMPARE(text, inserted);
    // Counted from zero, "ab" begins at index 0, one past -1, and "cd" at index 4, one past 3.
    // Passing -1 thus asks for the first line.
    QCOMPARE(GetNextLine(-1, QStringLiteral("ab\r\ncd")), QStringLiteral("ab"));
    QCOMPARE(GetNextLine(3, QStringLiteral("ab\r\ncd")), QStringLiteral("cd"));  // after the CR at 3
}

void FittingTest::fitTextWraps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failsAt");  // the first characters that no longer leave room for a "W"
    QTest::addColumn<QString>("fitted");
    // The line overflows at the "g", and the break goes back to the last space before it, so
    // "gamma" moves down whole.
    QTest::newRow("third word to the next line") << "alpha beta gamma" << "alpha beta g" << "alpha beta\r\ngamma";
    // With no space to go back to, the word breaks before the sixth character, the first that
    // fails: 12 characters become 5, 5 and 2.
    QTest::newRow("long word broken inside")
        << "aaaaaaaaaaaa" << "aaaaaa" << "aaaaa\r\naaaaa\r\naa";
    // Breaks already in the text stay, and the text on either side of them is wrapped by itself.
    QTest::newRow("empty inner line kept") << "alpha beta gamma\r\n\r\nalpha beta gamma" << "alpha beta g"
                                           << "alpha beta\r\ngamma\r\n\r\nalpha beta\r\ngamma";
    // Even one character leaves no room for a "W" here, yet each line takes one. Without that the
    // wrapping would never get on through the text.
    QTest::newRow("box for one character a line ends") << "abc" << "a" << "a\r\nb\r\nc";
    QTest::newRow("fits whole") << "abc" << "abcdefgh" << "abc";
}

void FittingTest::fitTextWraps()
{
    QFETCH(QString, text);
    QFETCH(QString, failsAt);
    QFETCH(QString, fitted);
    const int width = widthFor(failsAt);
    QString t = text;
    // When wrapping, the result is both returned and written back to the argument, so both are
    // checked. The height is large enough that no line is lost to it.
    QCOMPARE(FitText(t, width, 1000000, true), fitted);
    QCOMPARE(t, fitted);
}

void FittingTest::fitTextRefusesBoxNarrowerThanW()
{
    QString t = QStringLiteral("abc");
    const int width = int(std::floor(ref::textWidth(QStringLiteral("W"))));
    // At the width of a "W" or just under, not even an empty line would leave the room asked for.
    // The call raises an error and leaves the text as it was, while a width of zero is a case
    // apart: an empty result and no error.
    QCOMPARE(plat::testing::errorNumberOf([&] { FitText(t, width, 1000, true); }), int(plat::ErrInvalidCall));
    QCOMPARE(t, QStringLiteral("abc"));
    QCOMPARE(FitText(t, 0, 1000, true), QString());
}

void FittingTest::captionKeepsFirstLineCut()
{
    QString caption = QStringLiteral("Destinatario\r\nseconda riga");
    // Without wrapping, the text after the first break is dropped and the first line is cut by
    // characters. The argument is left alone, unlike when wrapping: the next call finds
    // "Destinatario" whole in the same variable.
    QCOMPARE(FitText(caption, widthFor(QStringLiteral("Destin")), 1000, false), QStringLiteral("Desti"));
    QCOMPARE(FitText(caption, 100000, 1000, false), QStringLiteral("Destinatario"));
}

void FittingTest::cutToHeight_data()
{
    QTest::addColumn<double>("heightInLines");
    QTest::addColumn<QString>("result");
    QTest::newRow("fits") << 3.0 << "a\r\nb\r\nc";
    // Room for 3 / 1.01, about 2.97 lines: three lines are 1 per cent too tall, which is let pass.
    QTest::newRow("within 1.5 per cent") << 3.0 / 1.01 << "a\r\nb\r\nc";
    QTest::newRow("one line too many") << 2.0 << "a\r\nb";
    // A single line is already twice the height here, but a value is never cut down to nothing.
    QTest::newRow("first line always stays") << 0.5 << "a";
}

void FittingTest::cutToHeight()
{
    QFETCH(double, heightInLines);
    QFETCH(QString, result);
    // An empty text measures one line high, which makes it the unit for the heights in the rows.
    const double line = ref::textHeight(QString());
    QCOMPARE(CutToHeight(QStringLiteral("a\r\nb\r\nc"), heightInLines * line), result);
}

void FittingTest::deviceMovesAndFonts()
{
    RecordingSurface s;
    PrinterObject d;
    // Red is in the low byte, so this is pure red. It is set before there is a device, and must
    // reach the surface later.
    d.setForeColor(0x0000FF);
    d.SetDevice(&s);
    QCOMPARE(d.fontName(), QStringLiteral("Arial"));
    QCOMPARE(d.fontSize(), 10);
    // Halves round to the even number: 2.5 goes to 2 and 3.5 to 4.
    d.MoveTo(2.5, 3.5);
    QCOMPARE(QPoint(d.currentX(), d.currentY()), QPoint(2, 4));
    d.LineTo(10, 10);
    d.LineTo(20, 20);
    QCOMPARE(s.lines.size(), 2);
    // LineTo does not move the current point: the second line starts at (2, 4) again, not at (10,
    // 10). Connected lines need a MoveTo before each.
    QCOMPARE(s.lines[1].p1(), QPointF(2, 4));

    // Nothing reaches the surface while the name is empty; then all at once,
    // with the colour kept across SetDevice.
    const QFont before = s.font();
    d.setFontName(QString());
    d.setFontSize(20);
    d.setFontBold(true);
    QCOMPARE(s.font(), before);
    d.setFontName(QStringLiteral("Courier New"));
    QCOMPARE(s.font().pointSizeF(), 20.0);
    QVERIFY(s.font().bold());
    QCOMPARE(s.foreColor(), QColor(255, 0, 0));
    // The size is held to a byte's range: 255 is the limit, and 256 raises the overflow error.
    QCOMPARE(plat::testing::errorNumberOf([&] { d.setFontSize(256); }), int(plat::ErrOverflow));
}

void FittingTest::pdfMeasuresByLinesAndCharacters()
{
    // Declared first, hence destroyed last: the folder outlives the box and the device that use
    // the file in it.
    QTemporaryDir dir;
    PdfBox pdf;
    pdf.Filename = dir.filePath(QStringLiteral("m.pdf"));
    PrinterObject d;
    QVERIFY(d.SetDevice(&pdf, QStringLiteral("T")));
    QCOMPARE(d.GetDeviceType(), QStringLiteral("PdfBox"));
    const int space = d.TextHeight(QStringLiteral(" "));
    QVERIFY(space > 0);
    QCOMPARE(d.TextHeight(QStringLiteral("a\r\nb")), 2 * space);
    QCOMPARE(d.TextHeight(QString()), space);
    // Here a break at the end does add a line, unlike in CountLines, which gives 1 for the same
    // form of text.
    QCOMPARE(d.TextHeight(QStringLiteral("a\r\n")), 2 * space);
    QCOMPARE(d.TextWidth(QStringLiteral("iiiii\r\nWWW")), d.TextWidth(QStringLiteral("iiiii")));
    // Gives the comparison above its meaning: "WWW" is the wider line when drawn, so the width
    // returned is not that of the widest line.
    QVERIFY(d.TextWidth(QStringLiteral("iiiii")) < d.TextWidth(QStringLiteral("WWW")));
}

void FittingTest::pdfThatCannotOpenSaysSoOnce()
{
    // Has to be in place before SetDevice, which shows the message.
    plat::testing::MsgBoxRecorder boxes;
    PdfBox pdf;
    pdf.Filename = QStringLiteral("/no/such/folder/x.pdf");
    PrinterObject d;
    QVERIFY(!d.SetDevice(&pdf, QStringLiteral("Fattura 12")));
    // Comparing with a list of one entry checks the wording and also that the message came only
    // once.
    QCOMPARE(boxes.prompts(), QStringList{QStringLiteral("Impossibile salvare il file x.pdf: la cartella non esiste: "
                                                         "scegliere un'altra cartella.")});
    QCOMPARE(boxes.last().title, QStringLiteral("Fattura 12"));
    QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
    // After the failure the device still has a page size, so code that divides by it can go on.
    QVERIFY(d.Width() > 0 && d.Height() > 0);
}

void FittingTest::borderDrawsFourLines_data()
{
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("lines");
    QTest::newRow("border") << 1 << 4;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("other value") << 2 << 0;
}

// The surface is 10 device units per design unit both ways.
void FittingTest::borderDrawsFourLines()
{
    QFETCH(int, border);
    QFETCH(int, lines);
    RecordingSurface s;
    PrinterObject d;
    d.SetDevice(&s);
    PrintField f = textField(QString(), QString(), 10, 20, 101, 51);
    f.Border = quint8(border);
    DrawTextField(f, d, FontType{});
    QCOMPARE(s.lines.size(), lines);
    if (lines == 4) {
        // The edges lie at X + W - 1 and Y + H - 1: (10 + 101 - 1) * 10 = 1100 and (20 + 51 - 1) *
        // 10 = 700. The bottom line alone runs one device unit further, to 1101.
        QCOMPARE(s.lines[0], QLineF(100, 200, 1100, 200));
        QCOMPARE(s.lines[1], QLineF(100, 200, 100, 700));
        QCOMPARE(s.lines[2], QLineF(100, 700, 1101, 700));
        QCOMPARE(s.lines[3], QLineF(1100, 200, 1100, 700));
    }
    // W = 1: the border shrinks to the left edge.
    s.cls();
    f.W = 1;
    f.Border = 1;
    DrawTextField(f, d, FontType{});
    // With value() a missing line yields an empty one and a failed comparison, not an access out
    // of range.
    QCOMPARE(s.lines.value(0), QLineF(100, 200, 100, 200));
}

void FittingTest::valuePlacement_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("valueTop");
    // Box 200..700 down; caption 2 lines high on the reference below the top.
    QTest::newRow("one line stands on the bottom edge") << "Totale" << "12,00" << 680;
    QTest::newRow("also without a caption") << "" << "1 di 3" << 680;
    QTest::newRow("several lines start at the top without a caption") << "" << "a\r\nb" << 200;
}

void FittingTest::valuePlacement()
{
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(int, valueTop);
    RecordingSurface s;
    PrinterObject d;
    d.SetDevice(&s);
    DrawTextField(textField(caption, value, 10, 20, 301, 51), d, FontType{});
    QString drawn;
    for (const auto& t : s.texts)
        drawn += t.text;
    QCOMPARE(drawn, QString(caption + value).remove(CRLF));
    // The surface records one entry a character, caption first and breaks left out, so the
    // caption's length is the index of the value's first character.
    const auto& firstValueChar = s.texts.at(int(caption.size()));
    QCOMPARE(int(firstValueChar.at.y()), valueTop);
    if (!caption.isEmpty()) {
        QCOMPARE(s.texts.first().at, QPointF(116, 211));  // X + DW/400, Y + DH/800, rounded
    }
    QCOMPARE(s.foreColor(), QColor(Qt::black));
}

void FittingTest::rightAlignedLinesEndTogether()
{
    RecordingSurface s;
    PrinterObject d;
    d.SetDevice(&s);
    PrintField f = textField(QStringLiteral("Iva %"), QStringLiteral("22\r\n4\r\n10"), 10, 20, 301, 151);
    f.Right = true;
    DrawTextField(f, d, FontType{});
    // Value characters after the caption's five: "22", "4", "10".
    const auto& t = s.texts;
    QCOMPARE(t.size(), 5 + 5);
    // Entries 5 and 6 are "22", 7 is "4", 8 and 9 are "10", so these are the last characters of
    // the three lines. All characters are equally wide here, so equal left edges mean equal ends;
    // the one unit allows for rounding.
    const double end1 = t[6].at.x(), end2 = t[7].at.x(), end3 = t[9].at.x();
    QVERIFY2(qAbs(end1 - end2) <= 1 && qAbs(end2 - end3) <= 1, qPrintable(QStringLiteral("%1 %2 %3").arg(end1).arg(end2).arg(end3)));
    QVERIFY(t[7].at.y() > t[6].at.y());
}

namespace {
// A device that kerns: a line is narrower than its characters side by side.
class KerningSurface : public RecordingSurface {
public:
    // Each gap between characters takes off 2 units: two characters measure 18, not 20, while one
    // alone keeps its 10. The width of a line is thus less than the sum of its characters.
    double textWidth(const QString& text) const override
    {
        const double w = RecordingSurface::textWidth(text);
        return text.size() > 1 ? w - 2.0 * (text.size() - 1) : w;
    }
};
} // namespace

void FittingTest::kernedLineEndsAtItsWidth_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("left-aligned") << false;
    QTest::newRow("right-aligned") << true;
}

// Drawn character by character, a line still spans exactly its width: it
// never runs past its end into the border or the next field.
void FittingTest::kernedLineEndsAtItsWidth()
{
    QFETCH(bool, right);
    KerningSurface s;
    PrinterObject d;
    d.SetDevice(&s);
    const QString line = QStringLiteral("Bh01 Bh02 Bh03 Bh04 Bh05 Bh06 Bh07 Bh08 Bh09 Bh10z");
    DrawTextBlock(d, line, 100, 50, 600, 20, right);
    QCOMPARE(s.texts.size(), line.size());
    // The 50 characters of 10 units leave 100 of the 600, so 2 after each: the last stands at 100
    // + 49 * 12 = 688 and ends, spacing included, at 700. Spacing worked out from the kerned width
    // of 402 would be 3.96 and put it near 784, outside the block.
    QVERIFY2(qAbs(s.texts.last().at.x() + 10 + (600 - 10.0 * line.size()) / line.size() - 700) <= 1,
             qPrintable(QString::number(s.texts.last().at.x())));
    // Holds for right alignment too: a line as wide as its block has nothing left to shift by.
    QCOMPARE(s.texts.first().at.x(), 100.0);
}

void FittingTest::lineKeepsReferenceWidthOnDevice_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("deviceWidth");
    QTest::addColumn<bool>("squeezed");
    QTest::newRow("spread on a wide page") << "iiii" << 6460.0 << false;
    QTest::newRow("squeezed on a narrow page") << "WWWW" << 323.0 << true;
}

// Device characters are 10 units wide whatever the letter: the line is
// spread or squeezed to the width it has on the reference printer.
void FittingTest::lineKeepsReferenceWidthOnDevice()
{
    QFETCH(QString, value);
    QFETCH(double, deviceWidth);
    QFETCH(bool, squeezed);
    RecordingSurface s;
    s.width = deviceWidth;
    PrinterObject d;
    d.SetDevice(&s);
    DrawTextField(textField(QString(), value, 10, 20, 301, 51), d, FontType{});
    QCOMPARE(s.texts.size(), 4);
    // The line takes the same share of the device's page as of the reference page. What the four
    // characters of 10 units leave of it, or lack, is shared out equally among them.
    const double width = s.width * ref::textWidth(value) / ref::pageWidth();
    const double left = std::nearbyint(s.width / (646.0 / 10)) + s.width / 400;
    const double spacing = (width - 40) / 4;
    for (int k = 1; k < 4; ++k)
        QCOMPARE(s.texts[k].at.x(), std::nearbyint(left + k * (10 + spacing)));
    QCOMPARE(spacing < 0, squeezed);
}

void FittingTest::printSizesFollowTheReference_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("captionSize");
    QTest::newRow("10 points: caption 7.5 to the even 8") << 10 << 8;
    QTest::newRow("9 points: caption 6.75 to 7") << 9 << 7;
}

void FittingTest::printSizesFollowTheReference()
{
    QFETCH(int, size);
    QFETCH(int, captionSize);
    RecordingSurface s;
    PrinterObject d;
    d.SetDevice(&s);
    PrintField f = textField(QStringLiteral("N"), QStringLiteral("V"), 10, 20, 301, 51);
    f.Font.Size = quint8(size);
    DrawTextField(f, d, FontType{});
    QCOMPARE(s.texts.size(), 2);
    QCOMPARE(int(s.texts[0].font.pointSizeF()), captionSize);
    QCOMPARE(int(s.texts[1].font.pointSizeF()), size);
}

// On the preview sheet the size is searched upward: the last size before
// the difference from the reference's proportion grows again.
void FittingTest::sheetSizeKeepsTheReferenceProportion()
{
    PictureBox sheet;
    PrinterObject d;
    // The share of the page height that an "A" takes, in per cent, at the reference font set by
    // init. A share can be compared between pages of any size.
    const double target = 100.0 * ref::textHeight(QStringLiteral("A")) / ref::pageHeight();
    // Measuring sets the font size on the device and leaves it there, so MatchFontSize is called
    // before the sizes around its result are tried.
    auto diff = [&](int size) {
        d.setFontSize(size);
        return qAbs(target - 100.0 * d.TextHeight(QStringLiteral("A")) / d.Height());
    };
    QList<int> sizes;
    for (int width : {750, 1500}) {
        sheet.resize(width, width * 1414 / 1000);
        d.SetDevice(&sheet);
        QCOMPARE(d.GetDeviceType(), QStringLiteral("PictureBox"));
        const int s = MatchFontSize(d);
        QVERIFY(s > 1 && s < 150);
        // A tie with the size below is allowed, but the size above must be strictly worse: heights
        // are whole units, neighbouring sizes can measure the same, and the last of them is
        // chosen.
        QVERIFY(diff(s) <= diff(s - 1));
        QVERIFY(diff(s + 1) > diff(s));
        sizes << s;
    }
    // Twice the sheet, about twice the size.
    QVERIFY2(qAbs(sizes[1] - 2 * sizes[0]) <= 2, qPrintable(QStringLiteral("%1 %2").arg(sizes[0]).arg(sizes[1])));
}

QTEST_MAIN(FittingTest)
#include "tst_fitting.moc"
