#pragma once
// What a PDF's bytes are made of: its pages' content streams, its fonts
// (the embedded font programs, their widths and text maps), its images and
// the rest (cross-references, page objects), read from the file's objects.
// Two PDFs of the same pages that differ in size say here why.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <cstdio>

namespace bench {

struct PdfParts {
    qint64 total = 0, content = 0, fonts = 0, images = 0, other = 0;
    qint64 contentStreams = 0, fontPrograms = 0, imageCount = 0, pages = 0;
    bool compressed = true; // every content stream deflated
};

inline PdfParts pdfParts(const QString& path)
{
    PdfParts parts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return parts;
    const QByteArray pdf = file.readAll();
    parts.total = pdf.size();
    struct Object {
        QByteArray head; // the dictionary before its stream
        qint64 bytes = 0;
    };
    QHash<int, Object> objects;
    // Each "N 0 obj" at the start of a line, to its "endobj" (after its
    // stream's "endstream" when it has one).
    for (qsizetype at = 0;;) {
        const qsizetype mark = pdf.indexOf(" 0 obj", at);
        if (mark < 0)
            break;
        qsizetype head = mark;
        while (head > 0 && pdf[head - 1] >= '0' && pdf[head - 1] <= '9')
            --head;
        if (head == mark || (head > 0 && pdf[head - 1] != '\n' && pdf[head - 1] != '\r')) {
            at = mark + 6;
            continue;
        }
        const qsizetype stream = pdf.indexOf("stream", mark);
        const qsizetype plain = pdf.indexOf("endobj", mark);
        if (plain < 0)
            break;
        const bool hasStream = stream >= 0 && stream < plain;
        const qsizetype end = hasStream ? pdf.indexOf("endobj", pdf.indexOf("endstream", stream)) : plain;
        if (end < 0)
            break;
        Object o;
        o.head = pdf.mid(head, (hasStream ? stream : end) - head);
        o.bytes = end + 6 - head;
        objects.insert(pdf.mid(head, mark - head).toInt(), o);
        at = end + 6;
    }
    const auto refs = [&](const char* key) {
        QSet<int> ids;
        const QRegularExpression ref(QStringLiteral("/%1 (\\d+) 0 R").arg(QLatin1String(key)));
        for (const Object& o : std::as_const(objects))
            for (auto it = ref.globalMatch(QString::fromLatin1(o.head)); it.hasNext();)
                ids.insert(it.next().captured(1).toInt());
        return ids;
    };
    const QSet<int> contents = refs("Contents");
    QSet<int> fontParts = refs("FontFile2") + refs("FontFile3") + refs("FontFile");
    parts.fontPrograms = fontParts.size();
    fontParts += refs("ToUnicode") + refs("CIDToGIDMap") + refs("FontDescriptor") + refs("DescendantFonts");
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const Object& o = it.value();
        if (contents.contains(it.key())) {
            parts.content += o.bytes;
            ++parts.contentStreams;
            parts.compressed = parts.compressed && o.head.contains("/FlateDecode");
        } else if (fontParts.contains(it.key()) || o.head.contains("/Type /Font") ||
                   o.head.contains("/Type/Font")) {
            parts.fonts += o.bytes;
        } else if (o.head.contains("/Subtype /Image") || o.head.contains("/Subtype/Image")) {
            parts.images += o.bytes;
            ++parts.imageCount;
        } else {
            if (o.head.contains("/Type /Page") && !o.head.contains("/Type /Pages"))
                ++parts.pages;
        }
    }
    // Page objects, cross-references, the document's information.
    parts.other = parts.total - parts.content - parts.fonts - parts.images;
    return parts;
}

inline QByteArray megabytes(qint64 bytes) { return QByteArray::number(bytes / 1048576.0, 'f', 2); }

// One line of what the file is made of.
inline QByteArray describe(const PdfParts& p)
{
    return megabytes(p.total) + " MB: page contents " + megabytes(p.content) + " MB in " +
           QByteArray::number(p.contentStreams) + " streams (" + (p.compressed ? "deflated" : "NOT deflated") +
           "), fonts " + megabytes(p.fonts) + " MB (" + QByteArray::number(p.fontPrograms) +
           " embedded font programs), images " + megabytes(p.images) + " MB (" + QByteArray::number(p.imageCount) +
           "), the rest " + megabytes(p.other) + " MB";
}

} // namespace bench
