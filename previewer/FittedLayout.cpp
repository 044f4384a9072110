#include "previewer/FittedLayout.h"

#include "platform/printing/PrintPage.h"
#include "platform/core/RuntimeError.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>

namespace stampiro {

namespace {

bool printed(const report::TemplateField& f) { return f.Kind == 0 && f.Visible == 1; }

// The least size a value prints at; a font set smaller by its template
// stays as it is.
int leastSize(const report::TemplateField& f) { return qMin(int(f.Font.Size), int(plat::kLeastPrintSize)); }

// A figure is never broken: it prints smaller still, down to this size,
// until it fits its box.
constexpr int kLeastFigureSize = 1;

double refBoxWidth(qint16 w) { return w > 1 ? ref::pageWidth() / (kDesignWidth / (w - 1)) : 0; }
double refBoxHeight(qint16 h) { return h > 1 ? ref::pageHeight() / (kDesignHeight / (h - 1)) : 0; }

// Whether a word stays whole on a line of the box, as the wrapping admits
// characters (room for a "W" after them).
bool wordFits(const QString& word, double boxWidth)
{
    return ref::textWidth(word) + ref::textWidth(QStringLiteral("W")) < std::nearbyint(boxWidth);
}

// A detail column prints smaller while its widest word would be broken.
quint8 columnSize(const report::TemplateField& f, const ReportData& data)
{
    QSet<QString> words;
    for (int row = 0; row < data.rowCount(); ++row) {
        QString cell = data.rowValue(row, f.Name).value_or(QString());
        cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString& w : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words.insert(w);
    }
    if (words.isEmpty())
        return f.Font.Size;
    ref::setFont(f.Font.Name, f.Font.Size);
    // The widest word, and the widest figure, which may print smaller
    // than the least size but is never broken.
    QString widest, widestFigure;
    double widestWidth = -1, figureWidth = -1;
    for (const QString& w : std::as_const(words)) {
        const double width = ref::textWidth(w);
        if (width > widestWidth) {
            widest = w;
            widestWidth = width;
        }
        if (IsFigure(w) && width > figureWidth) {
            widestFigure = w;
            figureWidth = width;
        }
    }
    const double boxWidth = refBoxWidth(f.W);
    int size = f.Font.Size;
    for (; size > qMin(leastSize(f), kLeastFigureSize); --size) {
        ref::setFontSize(size);
        const bool figureWhole = widestFigure.isEmpty() || wordFits(widestFigure, boxWidth);
        if (figureWhole && (size <= leastSize(f) || wordFits(widest, boxWidth)))
            break;
    }
    return quint8(size);
}

struct HeaderFit {
    quint8 size = 0;
    qint16 h = 0;
};

// A header value at the largest size whose wrapped lines fit the box
// under its caption; at the least size, the box as high as they need.
HeaderFit headerFit(const report::TemplateField& f, const QString& value)
{
    HeaderFit fit{f.Font.Size, f.H};
    double capGap = 0;
    if (!f.Caption.isEmpty()) {
        ref::setFont(f.Font.Name, 0.75 * f.Font.Size);
        capGap = 2 * ref::textHeight(QString());
    }
    const int width = int(std::nearbyint(refBoxWidth(f.W)));
    auto room = [&](qint16 h) { return 1.015 * std::nearbyint(refBoxHeight(h) - capGap); };
    double height = 0;
    // Below the least size only for a figure that would not fit whole.
    for (int size = f.Font.Size; size >= qMin(leastSize(f), kLeastFigureSize); --size) {
        ref::setFont(f.Font.Name, size);
        QString text = value;
        FitText(text, width, INT_MAX, true);
        fit.size = quint8(size);
        height = ref::textHeight(text);
        const bool figuresWhole = FiguresFit(value, width);
        if (figuresWhole && (CountLines(text) <= 1 || height <= room(f.H)))
            return fit;
        if (figuresWhole && size <= leastSize(f))
            break;
    }
    // The box grows until the lines fit; a one-line value always does.
    while (fit.h < report::kMaxBoxPixels && height > room(fit.h))
        ++fit.h;
    return fit;
}

// How far each field moves down: below a field that grew (its top at or
// under that field's bottom edge) by what it grew, plus its own move.
void moveBelowGrown(const report::Template& tpl, const QList<int>& part, QList<FieldPlace>& places)
{
    QList<int> order = part;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tpl.Fields[a].Y < tpl.Fields[b].Y; });
    QList<int> shift(tpl.Fields.size(), 0);
    for (int k = 0; k < order.size(); ++k) {
        const report::TemplateField& f = tpl.Fields[order[k]];
        for (int j = 0; j < k; ++j) {
            const report::TemplateField& g = tpl.Fields[order[j]];
            const int grown = places[order[j]].H - g.H;
            if (grown > 0 || shift[order[j]] > 0)
                if (g.Y + g.H - 1 <= f.Y)
                    shift[order[k]] = qMax(shift[order[k]], shift[order[j]] + grown);
        }
    }
    for (int i : part)
        places[i].Y = qint16(places[i].Y + shift[i]);
}

// The least height a detail box holds its caption and one row in, design
// units.
int leastListHeight(const report::TemplateField& f, quint8 size)
{
    ref::setFont(f.Font.Name, f.Font.Size);
    const double caption = ref::textHeight(QStringLiteral("\r\n"));
    ref::setFontSize(size != 0 ? size : f.Font.Size);
    const double row = ref::textHeight(QString());
    return int(std::ceil((caption + row) * kDesignHeight / ref::pageHeight())) + 1;
}

// Whether the placed boxes may stand: every field on its page, and every
// detail box with room left for a row.
bool placesHold(const report::Template& tpl, const QList<int>& list, const QList<FieldPlace>& places)
{
    for (int i = 1; i <= tpl.count(); ++i) {
        if (!printed(tpl.Fields[i]))
            continue;
        if (places[i].Y < 0 || places[i].Y + places[i].H > int(kDesignHeight))
            return false;
    }
    for (int i : list) {
        const report::TemplateField& f = tpl.Fields[i];
        int least = 0;
        attempt([&] { least = leastListHeight(f, places[i].Size); });
        if (places[i].H < qMin(int(f.H), least))
            return false;
    }
    return true;
}

// Every box back in the place its template gives it; the sizes the
// values print at stay.
void keepPlaces(const report::Template& tpl, QList<FieldPlace>& places)
{
    for (int i = 1; i <= tpl.count(); ++i) {
        places[i].Y = tpl.Fields[i].Y;
        places[i].H = tpl.Fields[i].H;
    }
}

} // namespace

QList<FieldPlace> FitFields(const report::Template& tpl, const ReportData& data)
{
    QList<FieldPlace> places(tpl.Fields.size());
    QList<int> list, above, below;
    int listTop = INT_MAX, listBottom = INT_MIN;
    for (int i = 1; i <= tpl.count(); ++i) {
        const report::TemplateField& f = tpl.Fields[i];
        places[i] = {f.Y, f.H, f.Font.Size};
        if (printed(f) && f.List == 1) {
            list << i;
            listTop = qMin(listTop, int(f.Y));
            listBottom = qMax(listBottom, f.Y + f.H - 1);
        }
    }
    for (int i = 1; i <= tpl.count(); ++i) {
        const report::TemplateField& f = tpl.Fields[i];
        if (!printed(f) || f.List == 1)
            continue;
        (!list.isEmpty() && f.Y >= listBottom ? below : above) << i;
    }

    for (int i : list)
        attempt([&] { places[i].Size = columnSize(tpl.Fields[i], data); });
    for (const QList<int>* part : {&above, &below})
        for (int i : *part) {
            const report::TemplateField& f = tpl.Fields[i];
            if (f.Image != 0 || f.Numbering == 1)
                continue;
            const QString value = data.GetRecordValue(f.Name);
            if (value.isEmpty())
                continue;
            attempt([&] {
                const HeaderFit fit = headerFit(f, value);
                places[i].Size = fit.size;
                places[i].H = fit.h;
            });
        }
    // Only the lines can give a grown box its room: without them, or
    // when the room is not there, every field keeps its place and a value
    // taller than its box loses whole lines from its end.
    if (list.isEmpty()) {
        keepPlaces(tpl, places);
        return places;
    }
    moveBelowGrown(tpl, above, places);
    moveBelowGrown(tpl, below, places);

    // The lines start below what the part above them needs and end where
    // the part below them must start to stay on the page.
    int top = listTop;
    for (int i : above) {
        const report::TemplateField& f = tpl.Fields[i];
        if (f.Y + f.H - 1 <= listTop)
            top = qMax(top, listTop + (places[i].Y - f.Y) + (places[i].H - f.H));
    }
    int overflow = 0;
    for (int i : below)
        overflow = qMax(overflow, places[i].Y + places[i].H - int(kDesignHeight));
    for (int i : below)
        places[i].Y = qint16(places[i].Y - overflow);
    for (int i : list) {
        const report::TemplateField& f = tpl.Fields[i];
        const int bottom = f.Y + f.H - overflow;
        places[i].Y = qint16(qMax(int(f.Y), top));
        places[i].H = qint16(qMax(2, bottom - places[i].Y));
    }
    if (!placesHold(tpl, list, places))
        keepPlaces(tpl, places);
    return places;
}

report::Template PlacedTemplate(const report::Template& tpl, const QList<FieldPlace>& places)
{
    report::Template placed = tpl;
    for (int i = 1; i <= placed.count() && i < places.size(); ++i) {
        placed.Fields[i].Y = places[i].Y;
        placed.Fields[i].H = places[i].H;
    }
    return placed;
}

} // namespace stampiro
