// mkmodel <source.txt> <output>
// Turns the readable description of a report template into the binary
// template file the designer and the previewer read. The description is
// one record a line:
//
//   model <document type>            the model name the file carries
//   include <file>                   the lines of another description
//   group <label>                    a heading of the field tree; the
//                                    fields after it are its children
//   field <name> | <caption> | <x> <y> <w> <h> | <flags> | <font>
//                                    a field: the report-data column that
//                                    fills it, its printed label, its box
//                                    in design pixels (646 x 913 a page),
//                                    flags among border, list, image,
//                                    right, numbering, hidden, and a font
//                                    "<family> <points> [bold] [italic]
//                                    [underline] [strike] [#rrggbb]"
//   hide <name> / show <name>        the field's visibility
//   place <name> | <x> <y> <w> <h>   moves and sizes a field
//   caption <name> | <caption>       changes a field's label
//
// Blank lines and lines starting with "#" are ignored. Any other line is
// an error: the build stops rather than ship a broken template.
#include "shared/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

struct Builder {
    report::Template tpl;
    bool inGroup = false;
    QString error;

    report::TemplateField* find(const QString& name)
    {
        for (int i = 1; i < tpl.Fields.size(); ++i)
            if (tpl.Fields[i].Kind != 1 && tpl.Fields[i].Name == name)
                return &tpl.Fields[i];
        return nullptr;
    }

    bool box(const QString& text, report::TemplateField& f)
    {
        const QStringList n = text.simplified().split(QLatin1Char(' '));
        if (n.size() != 4)
            return false;
        bool ok[4];
        f.X = qint16(n[0].toInt(&ok[0]));
        f.Y = qint16(n[1].toInt(&ok[1]));
        f.W = qint16(n[2].toInt(&ok[2]));
        f.H = qint16(n[3].toInt(&ok[3]));
        return ok[0] && ok[1] && ok[2] && ok[3] && f.W > 0 && f.H > 0;
    }

    bool font(const QString& text, report::FontType& font)
    {
        const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList family;
        bool sized = false;
        for (const QString& w : words) {
            bool isNumber = false;
            const int size = w.toInt(&isNumber);
            if (isNumber && size > 0 && size < 256) {
                font.Size = quint8(size);
                sized = true;
            } else if (w == QLatin1String("bold"))
                font.Bold = true;
            else if (w == QLatin1String("italic"))
                font.Italic = true;
            else if (w == QLatin1String("underline"))
                font.Underline = true;
            else if (w == QLatin1String("strike"))
                font.StrikeThru = true;
            else if (w.startsWith(QLatin1Char('#')) && w.size() == 7) {
                bool ok = false;
                const uint rgb = w.mid(1).toUInt(&ok, 16);
                if (!ok)
                    return false;
                // Stored with red in the low byte.
                font.Color = qint32(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
            } else if (!sized)
                family << w;
            else
                return false;
        }
        font.Name = family.join(QLatin1Char(' '));
        return sized && !font.Name.isEmpty();
    }

    bool flags(const QString& text, report::TemplateField& f)
    {
        f.Visible = 1;
        for (const QString& w : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (w == QLatin1String("border"))
                f.Border = 1;
            else if (w == QLatin1String("list"))
                f.List = 1;
            else if (w == QLatin1String("image"))
                f.Image = 1;
            else if (w == QLatin1String("right"))
                f.Right = 1;
            else if (w == QLatin1String("numbering"))
                f.Numbering = 1;
            else if (w == QLatin1String("hidden"))
                f.Visible = 0;
            else
                return false;
        }
        return true;
    }

    bool line(const QString& raw, const QDir& here)
    {
        const QString text = raw.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            return true;
        const int space = int(text.indexOf(QLatin1Char(' ')));
        const QString word = space < 0 ? text : text.left(space);
        const QString rest = space < 0 ? QString() : text.mid(space + 1).trimmed();
        const QStringList parts = rest.split(QLatin1Char('|'));
        auto part = [&](int i) { return parts.value(i).trimmed(); };
        if (word == QLatin1String("model")) {
            tpl.Header.ModelName = rest;
            return !rest.isEmpty();
        }
        if (word == QLatin1String("include"))
            return load(here.filePath(rest));
        if (word == QLatin1String("group")) {
            report::TemplateField g;
            g.Name = rest;
            g.Kind = 1;
            g.Visible = 1;
            g.Font.Name = QStringLiteral("Arial");
            g.Font.Size = 8;
            tpl.Fields << g;
            inGroup = true;
            return !rest.isEmpty();
        }
        if (word == QLatin1String("field")) {
            report::TemplateField f;
            f.Name = part(0);
            f.Caption = part(1);
            f.Level = inGroup ? 1 : 0;
            if (parts.size() != 5 || f.Name.isEmpty() || find(f.Name) || !box(part(2), f) || !flags(part(3), f)
                || !font(part(4), f.Font))
                return false;
            tpl.Fields << f;
            return true;
        }
        report::TemplateField* f = find(part(0));
        if (!f)
            return false;
        if (word == QLatin1String("hide") || word == QLatin1String("show")) {
            f->Visible = word == QLatin1String("show") ? 1 : 0;
            return parts.size() == 1;
        }
        if (word == QLatin1String("place"))
            return parts.size() == 2 && box(part(1), *f);
        if (word == QLatin1String("caption")) {
            f->Caption = part(1);
            return parts.size() == 2;
        }
        return false;
    }

    bool load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            error = QStringLiteral("%1: cannot read").arg(path);
            return false;
        }
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        const QDir here = QFileInfo(path).absoluteDir();
        for (int n = 1; !in.atEnd(); ++n) {
            const QString text = in.readLine();
            if (!line(text, here)) {
                if (error.isEmpty())
                    error = QStringLiteral("%1:%2: %3").arg(path).arg(n).arg(text);
                return false;
            }
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkmodel <source.txt> <output>\n");
        return 2;
    }
    Builder b;
    if (!b.load(QString::fromLocal8Bit(argv[1])) || b.tpl.Header.ModelName.isEmpty()) {
        std::fprintf(stderr, "mkmodel: %s\n",
                     qPrintable(b.error.isEmpty() ? QStringLiteral("no model name") : b.error));
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (const QString error = report::writeTemplateFile(out, b.tpl); !error.isEmpty()) {
        std::fprintf(stderr, "mkmodel: cannot write %s: %s\n", argv[2], qPrintable(error));
        return 1;
    }
    return 0;
}
