#include "platform/printing/TextPrint.h"

#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace plat {

namespace {

int g_slice = 2048;

// ---- the sources of lines ---------------------------------------------------

class StringLines : public TextLines {
public:
    StringLines(QString text, qsizetype from, bool loneCr)
        : m_text(std::move(text))
        , m_from(std::clamp<qsizetype>(from, 0, m_text.size()))
        , m_at(m_from)
        , m_loneCr(loneCr)
    {
    }
    bool read(QStringList& out, int count) override
    {
        const qsizetype size = m_text.size();
        if (m_at > size)
            return false;
        const QChar* data = m_text.constData();
        for (int n = 0; n < count && m_at <= size; ++n) {
            qsizetype end = m_at;
            while (end < size && data[end] != QLatin1Char('\n') && !(m_loneCr && data[end] == QLatin1Char('\r')))
                ++end;
            if (end == size) {
                out << m_text.mid(m_at);
                m_at = size + 1;
                break;
            }
            qsizetype next = end + 1;
            if (data[end] == QLatin1Char('\r') && next < size && data[next] == QLatin1Char('\n'))
                ++next;
            else if (!m_loneCr && end > m_at && data[end - 1] == QLatin1Char('\r'))
                --end;
            out << m_text.mid(m_at, end - m_at);
            m_at = next;
        }
        return true;
    }
    void rewind() override { m_at = m_from; }
    qint64 thousandths() const override
    {
        const qsizetype span = m_text.size() - m_from;
        return span <= 0 ? 1000 : std::min<qint64>(1000, (m_at - m_from) * 1000 / span);
    }

private:
    QString m_text;
    qsizetype m_from;
    qsizetype m_at;
    bool m_loneCr;
};

class ListLines : public TextLines {
public:
    explicit ListLines(QStringList lines) : m_lines(std::move(lines)) {}
    bool read(QStringList& out, int count) override
    {
        if (m_at >= m_lines.size())
            return false;
        const qsizetype end = std::min(m_lines.size(), m_at + count);
        out.append(m_lines.mid(m_at, end - m_at));
        m_at = end;
        return true;
    }
    void rewind() override { m_at = 0; }
    qint64 thousandths() const override { return m_lines.isEmpty() ? 1000 : m_at * 1000 / m_lines.size(); }

private:
    QStringList m_lines;
    qsizetype m_at = 0;
};

// A box's blocks as its plain text has them: a line separator ends a line
// and a no-break space is a space.
class DocumentLines : public TextLines {
public:
    explicit DocumentLines(const QTextDocument* document) : m_document(document) { rewind(); }
    bool read(QStringList& out, int count) override
    {
        if (!m_document || m_document->revision() != m_revision || !m_block.isValid())
            return false;
        for (int n = 0; n < count && m_block.isValid(); ++n, m_block = m_block.next()) {
            QString text = m_block.text();
            text.replace(QChar::Nbsp, QLatin1Char(' '));
            for (const QChar end : {QChar(QChar::LineSeparator), QChar(0xFDD0), QChar(0xFDD1)})
                text.replace(end, QLatin1Char('\n'));
            if (text.contains(QLatin1Char('\n')))
                out.append(text.split(QLatin1Char('\n')));
            else
                out << text;
        }
        return true;
    }
    void rewind() override
    {
        if (!m_document)
            return;
        m_revision = m_document->revision();
        m_block = m_document->firstBlock();
    }
    qint64 thousandths() const override
    {
        if (!m_document || !m_block.isValid())
            return 1000;
        return qint64(m_block.blockNumber()) * 1000 / std::max(1, m_document->blockCount());
    }

private:
    QPointer<const QTextDocument> m_document;
    int m_revision = 0;
    QTextBlock m_block;
};

class JoinedLines : public TextLines {
public:
    explicit JoinedLines(QList<TextLinesPtr> parts) : m_parts(std::move(parts)) {}
    bool read(QStringList& out, int count) override
    {
        const qsizetype before = out.size();
        QStringList got;
        while (out.size() - before < count) {
            if (m_part >= m_parts.size()) {
                if (m_held) {
                    out << m_last;
                    m_held = false;
                }
                break;
            }
            got.clear();
            if (!m_parts[m_part]->read(got, count)) {
                // The part's last line goes on in the next part.
                ++m_part;
                m_join = m_held;
                continue;
            }
            for (QString& line : got) {
                if (m_join) {
                    line.prepend(m_last);
                    m_join = false;
                } else if (m_held) {
                    out << m_last;
                }
                m_last = std::move(line);
                m_held = true;
            }
        }
        return out.size() > before;
    }
    void rewind() override
    {
        for (const TextLinesPtr& part : m_parts)
            part->rewind();
        m_part = 0;
        m_held = m_join = false;
        m_last.clear();
    }
    qint64 thousandths() const override
    {
        if (m_part >= m_parts.size())
            return 1000;
        return (m_part * 1000 + m_parts[m_part]->thousandths()) / m_parts.size();
    }

private:
    QList<TextLinesPtr> m_parts;
    qsizetype m_part = 0;
    QString m_last;     // the last line read, held until the next is known
    bool m_held = false;
    bool m_join = false; // the held line begins the next part's first
};

} // namespace

TextLinesPtr textLines(const QString& text, qsizetype from, bool loneCr)
{
    return std::make_shared<StringLines>(text, from, loneCr);
}

TextLinesPtr textLines(const QStringList& lines)
{
    return std::make_shared<ListLines>(lines);
}

TextLinesPtr textLines(const QTextDocument* document)
{
    return std::make_shared<DocumentLines>(document);
}

TextLinesPtr joinedLines(const QList<TextLinesPtr>& parts)
{
    return std::make_shared<JoinedLines>(parts);
}

int textPrintSlice() { return g_slice; }

void setTextPrintSlice(int lines) { g_slice = std::max(1, lines); }

namespace {

// ---- the pages ----------------------------------------------------------------

// A block as it is laid out: its font fitted to the width, and whether
// its lines are still too wide at the least size and are broken.
struct LaidBlock {
    QFont font;
    double lineHeight = 0;
    double width = 0;
    bool breaks = false;
    TextLinesPtr lines;
};

// The lines each page holds, not their drawing: a page is drawn when it
// is shown or printed, and a report of a million lines keeps little more
// than its text.
class TextPages : public PageLayout {
public:
    TextPages(QList<LaidBlock> blocks, double bottom, QColor color)
        : m_blocks(std::move(blocks))
        , m_bottom(bottom)
        , m_color(std::move(color))
    {
        m_pages.append(QList<Run>{});
        if (!m_blocks.isEmpty())
            m_blocks.first().lines->rewind();
    }
    ~TextPages() override
    {
        // Thousands of pages let go on a worker thread, not the window's.
        freeLater(std::move(m_pages));
    }

    // Pages up to the last one with ink; while lines are still coming,
    // only those no line will be added to.
    int pageCount() const override
    {
        const int filled = laidOut() ? int(m_pages.size()) : int(m_pages.size()) - 1;
        return std::min(m_inked + 1, filled);
    }
    PrintPage page(int index) const override
    {
        PrintPage out;
        if (index < 0 || index >= m_pages.size())
            return out;
        double y = 0;
        for (const Run& run : m_pages[index]) {
            const LaidBlock& block = m_blocks[run.block];
            const QString lines = QString::fromUtf8(run.lines);
            qsizetype from = 0;
            for (int n = 0; n < run.count; ++n) {
                qsizetype end = lines.indexOf(QLatin1Char('\n'), from);
                if (end < 0)
                    end = lines.size();
                if (end > from) {
                    PrintItem item;
                    item.kind = PrintItem::Text;
                    item.text = lines.mid(from, end - from);
                    item.textWidth = twipsTextWidth(block.font, item.text);
                    item.rect = QRectF(0, y, item.textWidth, block.lineHeight);
                    item.font = block.font;
                    item.flags = Qt::AlignLeft | Qt::AlignTop;
                    item.color = m_color;
                    out.items.append(std::move(item));
                }
                y += block.lineHeight;
                from = end + 1;
            }
        }
        return out;
    }
    bool laidOut() const override { return m_block >= m_blocks.size(); }
    qint64 thousandths() const override
    {
        if (laidOut())
            return 1000;
        const qint64 done = m_block * 1000 + m_blocks[m_block].lines->thousandths();
        return 500 + done / 2 / m_blocks.size();
    }
    void layOutMore() override
    {
        if (laidOut())
            return;
        LaidBlock& block = m_blocks[m_block];
        m_slice.clear();
        if (!block.lines->read(m_slice, textPrintSlice())) {
            if (++m_block < m_blocks.size())
                m_blocks[m_block].lines->rewind();
            return;
        }
        for (const QString& line : m_slice) {
            if (!block.breaks) {
                place(block, line);
                continue;
            }
            for (const QString& piece : breakToWidth(block.font, line, block.width, block.width))
                place(block, piece);
        }
    }

private:
    // Lines of one block that follow each other on a page, in UTF-8, each
    // ended by a line feed but the last.
    struct Run {
        int block = 0;
        int count = 0;
        QByteArray lines;
    };

    // A line where the printer's print would put it: on the next page
    // when it would pass the bottom.
    void place(const LaidBlock& block, const QString& line)
    {
        if (m_y > 0 && m_y + block.lineHeight > m_bottom) {
            m_pages.append(QList<Run>{});
            m_y = 0;
        }
        QList<Run>& page = m_pages.last();
        if (page.isEmpty() || page.last().block != m_block)
            page.append(Run{int(m_block), 0, {}});
        Run& run = page.last();
        if (run.count++ > 0)
            run.lines += '\n';
        run.lines += line.toUtf8();
        if (!line.isEmpty())
            m_inked = int(m_pages.size()) - 1;
        m_y += block.lineHeight;
    }

    QList<LaidBlock> m_blocks;
    double m_bottom;
    QColor m_color;
    QList<QList<Run>> m_pages;
    qsizetype m_block = 0;
    double m_y = 0;
    int m_inked = -1;
    QStringList m_slice;
};

void setBlockFont(Printer& device, const TextPrintFont& font)
{
    if (!font.name.isEmpty())
        device.setFontName(font.name);
    if (font.size > 0)
        device.setFontSize(font.size);
    if (font.bold >= 0)
        device.setFontBold(font.bold != 0);
}

// The sheet's orientation for one document, given back when it ends.
class SheetTurn {
public:
    explicit SheetTurn(Printer& device)
        : m_device(device)
        , m_orientation(device.orientation())
    {
    }
    ~SheetTurn()
    {
        if (m_device.orientation() != m_orientation)
            ignoreErrors([&] { m_device.setOrientation(m_orientation); });
    }
    SheetTurn(const SheetTurn&) = delete;
    SheetTurn& operator=(const SheetTurn&) = delete;

private:
    Printer& m_device;
    int m_orientation;
};

// The measuring of a text print, each slice of lines a step of its work:
// the first half of its bar, the laying out the second.
class Measuring {
public:
    Measuring(LongWork& work, qsizetype blocks) : m_work(work), m_blocks(std::max<qsizetype>(1, blocks)) {}

    // The widest line of block (blanks at the end print nothing) in font;
    // 0 once the user stopped the work.
    double widest(const QFont& font, qsizetype block, TextLines& lines)
    {
        lines.rewind();
        double widest = 0;
        while (true) {
            m_slice.clear();
            if (!lines.read(m_slice, textPrintSlice()))
                break;
            for (const QString& line : m_slice) {
                // A line measured in a font not yet loaded can take a while.
                LongWork::keepGoing();
                widest = std::max(widest, twipsTextWidth(font, withoutTrailingBlanks(line)));
            }
            if (!m_work.progress((block * 1000 + lines.thousandths()) / 2 / m_blocks))
                return 0;
        }
        return widest;
    }

private:
    LongWork& m_work;
    qsizetype m_blocks;
    QStringList m_slice;
};

// The block's font on the device made small enough for its widest line
// (measured at its own size) to fit width, never larger, not under the
// least size; there its lines too wide are broken.
LaidBlock fitBlock(Printer& device, Measuring& measuring, qsizetype index, const TextLinesPtr& lines, double widest,
                   double width)
{
    LaidBlock block{device.font(), 0, width, false, lines};
    if (widest > width && width > 0) {
        // Quarter points: the sizes a printer font takes.
        const double size = device.fontSize();
        double fitted = std::floor(size * width / widest * 4) / 4;
        bool fits = false;
        while (!fits && fitted >= kLeastPrintSize) {
            device.setFontSize(fitted);
            fits = measuring.widest(device.font(), index, *lines) <= width;
            if (!fits)
                fitted -= 0.25;
        }
        if (!fits) {
            device.setFontSize(std::min(size, kLeastPrintSize));
            block.breaks = true;
        }
        block.font = device.font();
    }
    block.lineHeight = twipsLineHeight(block.font);
    return block;
}

// A document already open on the device goes on where it stands: the
// lines are printed on it.
void printOnOpenDocument(Printer& device, const QList<LaidBlock>& blocks, LongWork& work)
{
    QStringList slice;
    for (const LaidBlock& block : blocks) {
        device.setFont(block.font);
        block.lines->rewind();
        while (!work.stopped()) {
            slice.clear();
            if (!block.lines->read(slice, textPrintSlice()))
                break;
            for (const QString& line : slice)
                for (const QString& piece :
                     block.breaks ? breakToWidth(block.font, line, block.width, block.width) : QStringList{line})
                    device.print(piece);
            work.progress(500 + block.lines->thousandths() / 2);
        }
    }
    if (!work.stopped())
        device.endDoc();
}

} // namespace

// A long text shows its progress in the active window (the one still up
// when none is) and can be stopped there: then the job is dropped whole,
// no page of it printed, and that is no failure to report.
bool printText(const QList<TextPrintSource>& blocks, Printer& device)
{
    SheetTurn turn(device);
    LongWork work(workWindow(), QStringLiteral("Stampa in corso..."));
    work.setTotal(1000);
    Measuring measuring(work, blocks.size());
    const bool ok = ignoreErrors([&] {
        const bool open = device.isPrinting();
        QList<double> widest;
        bool fit = true;
        const double portrait = device.pageSetup().printableTwips().width();
        // Each block in its font as it will print, the printer's font
        // given back for the printing.
        const QFont before = device.font();
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            setBlockFont(device, blocks[i].font);
            widest << measuring.widest(device.font(), i, *blocks[i].lines);
            if (work.stopped())
                return;
            fit = fit && widest.last() <= portrait;
        }
        if (!blocks.isEmpty())
            device.setFont(before);
        // Columns too wide for an upright sheet print across a landscape
        // one at their own size rather than smaller or wrapped.
        if (!open && !fit && device.orientation() == vbPRORPortrait)
            device.setOrientation(vbPRORLandscape);
        const double width = device.pageSetup().printableTwips().width();
        QList<LaidBlock> laid;
        for (qsizetype i = 0; i < blocks.size() && !work.stopped(); ++i) {
            setBlockFont(device, blocks[i].font);
            laid << fitBlock(device, measuring, i, blocks[i].lines, widest[i], width);
        }
        if (work.stopped())
            return;
        if (open) {
            printOnOpenDocument(device, laid, work);
            return;
        }
        auto pages = std::make_shared<TextPages>(laid, device.pageSetup().printableTwips().height(),
                                                 device.foreColor());
        device.endDoc(pages);
    });
    if (!ok || work.stopped())
        device.killDoc();
    return ok || work.stopped();
}

bool printTextBlocks(const QList<TextPrintBlock>& blocks, Printer& device)
{
    QList<TextPrintSource> sources;
    for (const TextPrintBlock& block : blocks)
        sources.append({block.font, textLines(block.lines)});
    return printText(sources, device);
}

bool printTextLines(const QStringList& lines, const TextPrintFont& font, Printer& device)
{
    return printText({{font, textLines(lines)}}, device);
}

bool printPlainText(const QString& text, const TextPrintFont& font, Printer& device)
{
    return printText({{font, textLines(text)}}, device);
}

} // namespace plat
