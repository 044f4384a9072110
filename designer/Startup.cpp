/*
 * Turns the command line into a template folder, a model name and the model's path, then builds
 * the main window from them, loads that path and shows the window. Two helpers serve the rest of
 * the program: one cuts the file name from a path, the other shades a widget's background.
 */
#include "designer/Startup.h"

#include "designer/Form1.h"
#include "platform/files/ProgramFolder.h"
#include "shared/CommandLine.h"

#include <QWidget>
#include <algorithm>

namespace formaro {

StartTexts readCommandLine(const QStringList& arguments)
{
    StartTexts t;
    t.TemplateFolder = report::GetCommandPart(arguments, 0);
    t.CurrentModel = report::GetCommandPart(arguments, 1);
    t.ModelFile = t.TemplateFolder + QStringLiteral("/") + t.CurrentModel + QStringLiteral(".def");
    return t;
}

QString GetFileName(const QString& path)
{
    // The later separator of either kind wins; with neither, both searches give -1 and the whole
    // path is the name.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

QColor ShiftSystemColor(const QWidget* control, int amount)
{
    const QColor c = control->palette().color(control->backgroundRole());
    auto shift = [amount](int channel) { return std::clamp(channel + amount, 0, 255); };
    return QColor(shift(c.red()), shift(c.green()), shift(c.blue()));
}

Form1* startDesigner(const QStringList& arguments)
{
    // An installed program gets its templates on its first start.
    plat::placeDeliveredFiles(QStringLiteral("ComponenteStampa/Report"));
    auto* form = new Form1(readCommandLine(arguments));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->LoadDocument(form->start().ModelFile);
    form->show();
    return form;
}

} // namespace formaro
