/*
 * Gives the screens thin functions over the platform's dialogs, settings, links and pictures.
 * Appearance passes through here in two steps: readAppearance leaves an image in each holder's
 * Picture property and returns the tile mode, and paintHolder later draws that property on a
 * target. The picture viewer is one object shared by its callers in the process. Several functions
 * take an owner widget and do not use it.
 */
#include "base/shared/BaseLibrary.h"

#include "base/shared/PictureFiles.h"
#include "base/shared/ScreenBuilder.h"

#include "base/printing/LabelDialog.h"

#include "framework/app/Application.h"
#include "framework/stretch/FormStretch.h"
#include "platform/work/Clock.h"
#include "platform/system/Desktop.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/objects/Factory.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/objects/LateBinding.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/PictureViewer.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/text/StoredNumbers.h"

#include <QPointer>
#include <QWidget>

namespace BRT2Base {

QString helpAddress(const QString& page)
{
    return Datovia::Application::HelpAddress(page);
}

namespace {

QImage readPicture(const QString& file)
{
    // Read as every picture is (a pipe in its place never waited on);
    // one that cannot be read leaves the screen without it.
    if (!file.isEmpty())
        try {
            return plat::LoadPicture(file);
        } catch (const plat::RuntimeError&) {
        }
    // An empty path and an unreadable file both end here, with a null image that replaces whatever
    // the holder had before.
    return {};
}

} // namespace

bool readAppearance(QWidget* background, QWidget* toolbar)
{
    const QString app = plat::kAppName, section = QStringLiteral("Generale");
    if (background)
        background->setProperty("Picture", readPicture(plat::GetSetting(app, section, QStringLiteral("Sfondo"))));
    if (toolbar)
        toolbar->setProperty("Picture", readPicture(plat::GetSetting(app, section, QStringLiteral("ToolBar"))));
    const QString mode = plat::GetSetting(app, section, QStringLiteral("Mode")).trimmed();
    if (mode.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || mode.compare(QLatin1String("vero"), Qt::CaseInsensitive) == 0)
        return true;
    // The words are settled above; here a number other than zero, such as -1, means tile, while 0
    // or text that gives no number does not.
    const auto n = plat::readCNumber(mode);
    return n && *n != 0;
}

void paintHolder(QWidget* holder, QWidget* target, bool tile)
{
    if (!holder || !target)
        return;
    Datovia::FormStretch::PaintPicture(target, holder->property("Picture").value<QImage>(), tile);
}

QString runFilter(QWidget*, const QList<FilterField>& fields)
{
    plat::FilterBuilder filter;
    filter.setKeyField(QStringLiteral("Codice"));
    filter.Clear();
    // A field without choices passes 0 in their place. The type is cast by its number, so the
    // types in FilterField and the builder's FieldType must keep matching values.
    for (const FilterField& f : fields)
        filter.AddField(f.caption, f.column, f.choices.isEmpty() ? QVariant(0) : QVariant(f.choices),
                        plat::FilterBuilder::FieldType(f.type));
    filter.Show();
    return filter.Result();
}

// The name is written only once a nation is chosen, so a cancel leaves the caller's text as it
// was. The unique_ptr deletes the picker on each way out, exceptions included.
bool pickNation(QString& name)
{
    QObject* picker = plat::createObject(QStringLiteral("TabelleBRT2.TNazioni"));
    std::unique_ptr<QObject> owner(picker);
    if (!plat::callByName(picker, "ShowSelectDialog").toBool())
        return false;
    name = plat::getProperty(picker, "Nome").toString();
    return true;
}

QString chooseImage(QWidget*, const QString& title)
{
    return plat::GetOpenFileName(title.isEmpty() ? QStringLiteral("Selezionare un'immagine") : title, kImageFilter);
}

void warnPicture(const QString& problem, const QString& action)
{
    plat::MsgBox(problem + QLatin1Char('\n') + action, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
}

namespace {

// The library's picture viewer, one per process.
plat::PictureViewer& VImg()
{
    // QPointer turns null when the viewer is destroyed, so the next call makes a new one instead
    // of using a dead pointer.
    static QPointer<plat::PictureViewer> viewer;
    if (!viewer) {
        viewer = new plat::PictureViewer;
        viewer->setObjectName(QStringLiteral("VImg"));
    }
    return *viewer;
}

} // namespace

bool showPicture(QWidget* owner, const QString& file)
{
    return showPicture(owner, file, nullptr);
}

bool showPicture(QWidget*, const QString& file, QString* problem)
{
    plat::PictureViewer& viewer = VImg();
    try {
        // Raised so that a blank name takes the same way out as a file that cannot be loaded.
        if (file.trimmed().isEmpty())
            plat::raise(plat::ErrFileNotFound, QStringLiteral("Nessun file immagine indicato."));
        // LoadPicture runs before setPicture, so when it throws the viewer keeps its earlier
        // picture.
        viewer.Picture1()->setPicture(plat::LoadPicture(file));
    } catch (const plat::RuntimeError& e) {
        if (problem)
            *problem = e.description();
        return false;
    }
    viewer.Show();
    return true;
}

void openMail(QWidget*, const QString& address)
{
    // An empty address still opens an empty new mail.
    if (address.trimmed().isEmpty())
        plat::openUrl(QUrl(QStringLiteral("mailto:")));
    else if (!plat::mailUrl(address))
        // Refused by the link rule: say so rather than do nothing.
        plat::MsgBox(QStringLiteral("L'indirizzo e-mail \"%1\" non è valido.\n"
                                    "Correggere il campo \"E-mail:\" con un indirizzo come nome@esempio.it.")
                         .arg(address.trimmed()),
                     plat::vbExclamation | plat::vbOKOnly, kMsgTitle);
    else
        plat::openMail(address);
}

void openWebPage(QWidget*, const QString& page)
{
    plat::openWebPage(page);
}

void showLabels(QWidget*, const QString& kind)
{
    showLabelDialog(kind);
}

} // namespace BRT2Base

namespace BRT2Base {

void sizeToScreen(QWidget* dialog, const QSize& design, const QSize& designScreen)
{
    // Width and height scale separately, so the dialog follows the screen's shape: 400 x 300
    // designed for 800 x 600 becomes 800 x 450 on a screen of 1600 x 900.
    const QSize screen = plat::screenSize();
    dialog->setFixedSize(qRound(double(design.width()) * screen.width() / designScreen.width()),
                         qRound(double(design.height()) * screen.height() / designScreen.height()));
}

void setCardLocked(QWidget* form, bool locked)
{
    // findChildren searches at every depth, so controls inside nested frames are reached too,
    // though the form itself is not.
    for (QWidget* c : form->findChildren<QWidget*>())
        setLocked(c, locked);
}

} // namespace BRT2Base
