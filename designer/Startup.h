#pragma once
// What the designer's command line tells it: the template folder of the
// document type (part 0) and the model name (part 1).
#include "platform/text/CheckedNumbers.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cmath>

class QWidget;

namespace formaro {

inline const QString kProgramTitle = QStringLiteral("Formaro");

struct StartTexts {
    QString TemplateFolder;
    QString CurrentModel;
    QString ModelFile;  // folder/model.def; "/.def" when started without arguments
};

StartTexts readCommandLine(const QStringList& arguments);

// Text after the last path separator, or the whole path without one.
QString GetFileName(const QString& path);

// The widget's background shaded by amount on each channel, kept within
// 0..255 at both ends.
QColor ShiftSystemColor(const QWidget* control, int amount);

class Form1;
// Loads the main window, opens the model and shows it; deleted on close.
Form1* startDesigner(const QStringList& arguments);

} // namespace formaro
