/*
 * Reads PDFs back as text, page counts and placed words, checks them against the preview's own
 * pages, and answers the preview that a print opens. The in-memory pdfWords goes through a
 * temporary file to the one taking a path, and misplacedOnPaper builds on it, while
 * textsPastTheirBox needs no PDF and measures pixels of a rendered page. A PreviewRecorder only
 * registers its answers when built, so it must exist before the print starts and stay alive until
 * the preview has been handled.
 */
#include "platform/testing/PreviewRecorder.h"

#include "platform/printing/ReportPreview.h"
#include "platform/testing/Ui.h"

#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace plat::testing {

QString pdfText(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits without a time limit; false here means the program could not be run. qFail marks the
    // test failed but does not leave the function, so the caller goes on with an empty text.
    if (!p.waitForFinished(-1)) {
        QTest::qFail("pdftotext did not run (poppler-utils)", __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString data = QString::fromLatin1(f.readAll());
    // The lookahead keeps out the "/Type /Pages" nodes of the page tree, which would otherwise be
    // counted as sheets.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(data.count(page));
}

QList<PdfWord> pdfWords(const QString& path)
{
    QList<PdfWord> words;
    if (!QFile::exists(path))
        return words;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(-1)) {
        QTest::qFail("pdftotext did not run (poppler-utils)", __FILE__, __LINE__);
        return words;
    }
    QXmlStreamReader xml(p.readAllStandardOutput());
    // Each page element raises this before its words are read, so the first page is 0.
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            // The attributes are taken first because readElementText moves the reader on to the
            // word's end tag.
            const auto a = xml.attributes();
            const QPointF from(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
            const QPointF to(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
            words.append({page, xml.readElementText(), QRectF(from, to)});
        }
    }
    return words;
}

QList<PdfWord> pdfWords(const QByteArray& pdf)
{
    QTemporaryFile file;
    // Without the flush, pdftotext, a separate process, could find the file still short of its
    // last bytes. The file lasts until this function returns, after the words have been read.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return {};
    return pdfWords(file.fileName());
}

QStringList misplacedOnPaper(const QByteArray& pdf, const PrintDocument& previewed, const QStringList& words)
{
    QStringList problems;
    const QList<PdfWord> printed = pdfWords(pdf);
    const PrintPage shown = previewed.page(0);
    // Item boxes are measured from the margins, words on paper from the sheet's corner. With a
    // left margin of 567 twips, an item at 1433 stands at 2000 twips, 100 points.
    const QPointF origin(previewed.setup.margins.left(), previewed.setup.margins.top());
    for (const QString& word : words) {
        // The search does not stop at a match, so the last text beginning with the word wins,
        // whereas the printed side takes the first equal word. A word to be checked should
        // therefore appear once on the page.
        const PrintItem* item = nullptr;
        for (const PrintItem& i : shown.items)
            if (i.kind == PrintItem::Text && i.text.startsWith(word))
                item = &i;
        if (!item) {
            problems << word + QStringLiteral(": not in the preview");
            continue;
        }
        // Points on the paper: 20 twips a point.
        const QPointF at = (item->rect.topLeft() + origin) / 20;
        const auto same = [&](const PdfWord& w) { return w.page == 0 && w.text == word; };
        const auto found = std::find_if(printed.begin(), printed.end(), same);
        if (found == printed.end())
            problems << word + QStringLiteral(": not printed");
        else if (std::fabs(found->box.left() - at.x()) > 1.5 || std::fabs(found->box.top() - at.y()) > 3)
            problems << QStringLiteral("%1: at %2, %3 pt on paper, %4, %5 pt in the preview")
                            .arg(word)
                            .arg(found->box.left())
                            .arg(found->box.top())
                            .arg(at.x())
                            .arg(at.y());
    }
    return problems;
}

QStringList textsPastTheirBox(const PrintPage& page, const PageSetup& setup, int zoom)
{
    // At 100 per cent an inch is 96 pixels, so 1500 twips become 100 pixels.
    const double perTwip = 96.0 * zoom / 100.0 / kTwipsPerInch;
    QStringList past;
    for (const PrintItem& item : page.items) {
        if (item.kind != PrintItem::Text || item.text.trimmed().isEmpty())
            continue;
        // Drawn alone, the item cannot be confused with its neighbours' ink; unclipped, its
        // overrun shows; in black, a pale text still passes the darkness test below.
        PrintPage alone;
        alone.items << item;
        alone.items.last().clip = false;
        alone.items.last().color = Qt::black;
        const QImage sheet = ReportPreview::pageImage(alone, setup, zoom);
        const QRectF box = item.rect.translated(setup.margins.left(), setup.margins.top());
        const QRectF pixels(box.left() * perTwip, box.top() * perTwip, box.width() * perTwip, box.height() * perTwip);
        // Ink: darker than the faint edge smoothing gives a glyph's border.
        const QRect around = pixels.toAlignedRect().adjusted(-40, -40, 40, 40).intersected(sheet.rect());
        // Grows to enclose every dark pixel found within 40 pixels of the box, and stays null when
        // there is none.
        QRect ink;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (qGray(sheet.pixel(x, y)) < 160)
                    ink |= QRect(x, y, 1, 1);
        if (ink.isNull())
            continue;
        // QRect's right and bottom name the last pixel inside, hence the + 1 to get the far edge.
        // For a box from 10 to 50, ink in pixels 9 to 50 is accepted, while pixel 8 or 51 is
        // reported.
        if (ink.left() < pixels.left() - 1 || ink.right() + 1 > pixels.right() + 1 || ink.top() < pixels.top() - 1 ||
            ink.bottom() + 1 > pixels.bottom() + 1)
            past << QStringLiteral("%1 (%2 %: ink %3..%4 in box %5..%6)")
                        .arg(item.text)
                        .arg(zoom)
                        .arg(ink.left())
                        .arg(ink.right() + 1)
                        .arg(pixels.left(), 0, 'f', 1)
                        .arg(pixels.right(), 0, 'f', 1);
    }
    return past;
}

PreviewRecorder::PreviewRecorder(ModalDriver& modals, QString pdfPath)
    : m_pdf(std::move(pdfPath))
{
    // Uses the member because pdfPath has already been moved from.
    m_dialogs.answerSave(m_pdf, 1);
    modals.onNext([this](QWidget* w) {
        auto* preview = qobject_cast<ReportPreview*>(w);
        // A failed check returns from this callback only: m_shown stays false and nothing is
        // clicked.
        QVERIFY2(preview, qPrintable(QStringLiteral("not the print preview: ") + w->metaObject()->className()));
        m_shown = true;
        m_title = preview->windowTitle();
        for (const PrintPage& page : preview->document().pages)
            m_texts << page.texts();
        clickWhereDrawn(preview, control(preview, QStringLiteral("BtnPdf")));
    });
}

// The qualified name reaches the free function, which this member would otherwise hide.
QString PreviewRecorder::pdfText() const { return plat::testing::pdfText(m_pdf); }

} // namespace plat::testing
