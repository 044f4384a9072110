#pragma once
// The report template file: a header (signature, version, model name)
// and the field records, read by the previewer and written by the
// designer. Texts are Windows-1252, numbers little-endian.
#include "propgrid/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace report {

using quadrel::FontType;

struct TemplateHeader {
    QString Signature = QStringLiteral("TV");
    QString Version = QStringLiteral("1.00");
    QString ModelName;

    friend bool operator==(const TemplateHeader&, const TemplateHeader&) = default;
};

struct TemplateField {
    QString Name;      // the report-data column, or a group's label
    quint8 Level = 0;
    quint8 Kind = 0;   // 1 group, otherwise a field
    QString Caption;
    qint16 X = 0, Y = 0, W = 0, H = 0;  // design pixels
    quint8 Border = 0;
    quint8 Visible = 0;
    quint8 List = 0;
    quint8 Image = 0;
    quint8 Right = 0;
    quint8 Numbering = 0;
    FontType Font;

    friend bool operator==(const TemplateField&, const TemplateField&) = default;
};

// Element 0 of Fields stays empty; records are 1 to count.
struct Template {
    TemplateHeader Header;
    QList<TemplateField> Fields{TemplateField{}};

    int count() const { return int(Fields.size()) - 1; }
    void clear() { Fields = {TemplateField{}}; }
};

enum class ReadStatus { Ok, Invalid, WrongModel, Damaged };

// Bounds of what a template may hold: fields, and a box's place and size
// in design pixels (an A4 sheet is about 800 x 1130).
inline constexpr int kMaxFields = 2000;
inline constexpr int kMaxBoxPixels = 4000;

struct ReadResult {
    ReadStatus status = ReadStatus::Invalid;
    // Records read before a damaged one.
    Template read;
    // Why the file was refused, as the message goes on after the file's
    // name ("non esiste", ...); empty when it was read.
    QString reason;
    // What stands under the name is no file (a link, a pipe, a folder, put
    // there by someone): removing it is what to do, never a reinstall.
    bool notAFile = false;
};

// Reads the file with the header, model and record checks; no messages.
// An empty expected model skips the model check.
ReadResult readTemplateFile(const QString& path, const QString& expectedModel);
QByteArray encodeTemplate(const Template& tpl);
// The message of a refused read: what is wrong with which file, and what
// to do. expectedModel is the model the caller wanted.
QString readFailureMessage(const ReadResult& result, const QString& path, const QString& expectedModel);
// Written to a temporary file and renamed over the old one, so a failed
// write keeps the previous file; false when it failed.
// Empty on success, otherwise why the file could not be written (the old
// file stays).
QString writeTemplateFile(const QString& path, const Template& tpl);

// The reader as the report programs run it: its messages in error boxes
// (an invalid or damaged file titled fileTitle, a template of another
// model titled modelTitle). 0 = accepted, tpl replaced; 1 = refused,
// tpl left as it was.
int ReadTemplate(const QString& path, Template& tpl, const QString& expectedModel, const QString& fileTitle,
                 const QString& modelTitle);

// Windows-1252 both ways; characters it lacks are written as "?".
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

} // namespace report
