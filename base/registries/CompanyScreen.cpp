/*
 * Shows the single row of table azienda as an editable card and writes it back. The constructor
 * builds the controls from a layout list, and Form_Load reads the row, fills the boxes and keeps a
 * snapshot of what was stored. "OK" builds one UPDATE from the boxes and lets saveLoaded run it
 * against that snapshot. A flag set only by a complete read, m_read, decides whether saving is
 * allowed at all. Box names link the layout, kCompanyFields and the save order, so they must agree
 * in all three.
 */
#include "base/registries/CompanyScreen.h"

#include "base/registries/LogoFit.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/PictureFiles.h"
#include "base/shared/SaveLoaded.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/StoredValues.h"
#include "platform/work/Guard.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/core/RuntimeError.h"

#include "platform/controls/PictureBox.h"

namespace BRT2Base {

using plat::ignoreErrors;
using K = ControlSpec;

// Pairs each box with its column in azienda. Form_Load fills the boxes from it and Command1_Click
// looks the columns up in it, so a new field needs an entry here, a box in companyLayout and a
// place in the save order.
const CompanyField kCompanyFields[20] = {
    {"RagioneSociale", "Ragione sociale"},
    {"Titolare", "titolare"},
    {"Indirizzo", "Indirizzo"},
    {"CAP", "cap"},
    {"Comune", "comune"},
    {"NCivico", "ncivico"},
    {"Nazione", "Nazione"},
    {"Telefono", "Telefono"},
    {"Telefono2", "Telefono2"},
    {"Fax", "Fax"},
    {"Cellulare", "Cellulare"},
    {"Email", "E-mail"},
    {"PaginaWeb", "Pagina Web"},
    {"CodiceFiscale", "Codice fiscale"},
    {"PartitaIva", "Partita iva"},
    {"NTribunale", "numero iscrizione tribunale"},
    {"TribunaleDi", "tribunale di"},
    {"NCCIAA", "numero di iscrizione alla cciaa"},
    {"CapitaleSociale", "capitale sociale"},
    {"LogoAziendale", "logo aziendale"},
};

namespace {

// Lists the controls in twips, parents before their children. Positions are relative to the parent
// named in the third value; an empty parent means the screen itself.
QList<ControlSpec> companyLayout()
{
    QList<ControlSpec> l;
    l << K{K::Column, "Picture1", "", 0, 0, 2175, 7935, {}}
      << K{K::Band, "Title", "Picture1", -30, -30, 2175, 615, {}}
      << K{K::Title, "Label1", "Title", 120, 0, 1935, 600, "Anagrafica azienda"}
      << K{K::Button, "Command1", "Picture1", 120, 960, 1815, 495, "OK"}
      << K{K::Button, "Command2", "Picture1", 120, 1560, 1815, 495, "Chiudi"};
    auto frame = [&](const QString& name, int left, int top, int width, int height) {
        l << K{K::Frame, name, "", left, top, width, height, {}};
    };
    // Adds a caption and its text box as one row. The caption ends 60 twips before the box: with
    // boxLeft 1440 it starts at 120 and is 1260 wide, ending at 1380. The caption's name is the
    // box's with "Lbl" in front, which the constructor relies on to find LblNCCIAA.
    auto box = [&](const QString& parent, int boxLeft, int top, const QString& caption, const QString& name,
                   int width, int maxLength) {
        l << K{K::Label, "Lbl" + name, parent, 120, top + 30, boxLeft - 180, 255, caption}
          << K{K::Box, name, parent, boxLeft, top, width, 285, {}, maxLength};
    };
    frame("Frame1", 2280, 120, 4455, 1095);
    box("Frame1", 1440, 240, "Denominazione:", "RagioneSociale", 2895, 250);
    box("Frame1", 1440, 720, "Titolare:", "Titolare", 2895, 45);
    frame("Frame2", 2280, 1680, 4455, 2535);
    box("Frame2", 1440, 240, "Indirizzo:", "Indirizzo", 2895, 45);
    box("Frame2", 1440, 720, "C.A.P.:", "CAP", 855, 10);
    box("Frame2", 1440, 1200, "Comune:", "Comune", 2895, 45);
    box("Frame2", 1440, 1680, "Provincia:", "NCivico", 615, 5);
    box("Frame2", 1440, 2160, "Nazione:", "Nazione", 2895, 45);
    frame("Frame3", 2280, 4680, 4455, 3015);
    box("Frame3", 1440, 240, "Telefono 1:", "Telefono", 2895, 45);
    box("Frame3", 1440, 720, "Telefono 2:", "Telefono2", 2895, 45);
    box("Frame3", 1440, 1200, "Fax:", "Fax", 2895, 45);
    box("Frame3", 1440, 1680, "Cellulare:", "Cellulare", 2895, 45);
    box("Frame3", 1440, 2160, "E-mail:", "Email", 2895, 45);
    box("Frame3", 1440, 2640, "Pagina Web:", "PaginaWeb", 2895, 45);
    frame("Frame4", 6960, 120, 4815, 3015);
    box("Frame4", 2280, 240, "Codice fiscale:", "CodiceFiscale", 2415, 18);
    box("Frame4", 2280, 720, "Partita IVA:", "PartitaIva", 2415, 13);
    box("Frame4", 2280, 1200, "N° di iscrizione al tribunale:", "NTribunale", 2415, 30);
    box("Frame4", 2280, 1680, "Tribunale di:", "TribunaleDi", 2415, 45);
    box("Frame4", 2280, 2160, "N° di iscrizione alla C.C.I.A.A.:", "NCCIAA", 2415, 30);
    box("Frame4", 2280, 2640, "Capitale sociale:", "CapitaleSociale", 2415, 45);
    frame("Frame5", 6960, 3480, 4815, 4215);
    box("Frame5", 2280, 240, "Logo azienda:", "LogoAziendale", 2055, 250);
    // The "Immagine" label and the logo are both children of LogoPic and overlap; fitLogo raises
    // the logo above the label once there is a picture.
    l << K{K::Button, "Command3", "Frame5", 4440, 240, 255, 255, "..."}
      << K{K::Picture, "LogoPic", "Frame5", 120, 720, 4575, 3375, {}}
      << K{K::Label, "LblImmagine", "LogoPic", 1800, 1560, 975, 255, "Immagine"}
      << K{K::Image, "LogoImg", "LogoPic", 0, 0, 4575, 3375, {}}
      << K{K::Holder, "Image1", "", 0, 0, 0, 0, {}}
      << K{K::Holder, "Image2", "", 0, 0, 0, 0, {}};
    return l;
}

} // namespace

CompanyScreen::CompanyScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Azienda"));
    setWindowFlags(Qt::FramelessWindowHint);
    buildScreen(this, companyLayout(), 11850, 7860);
    // The longest caption is wider than the room before its box: it takes
    // two lines, between the rows above and below.
    if (auto* longest = findChild<Label*>(QStringLiteral("LblNCCIAA"))) {
        longest->setWordWrap(true);
        // The two lines take 2100 to 2520, between the box above, which ends at 1965, and the one
        // below, which starts at 2640.
        longest->setGeometry(120 / kTwipsPerPixel, 2100 / kTwipsPerPixel, 2100 / kTwipsPerPixel, 420 / kTwipsPerPixel);
    }
    onClick(this, "Command1", [this] { Command1_Click(); });
    onClick(this, "Command2", [this] { Command2_Click(); });
    onClick(this, "Command3", [this] { Command3_Click(); });
}

CompanyScreen::~CompanyScreen() = default;

// Reads the dynamic "Text" property, so one call serves any kind of box; a name that is not on the
// screen gives an empty string.
QString CompanyScreen::text(const QString& box) const
{
    const QWidget* w = findChild<QWidget*>(box);
    return w ? w->property("Text").toString() : QString();
}

// The steps run in separate ignoreErrors blocks, so a failed appearance, logo or scaling step does
// not keep the card from being filled. The order matters: the row is read first, then the boxes
// are filled, and the logo comes after them because its path is taken from its box.
void CompanyScreen::Form_Load()
{
    Datovia::DbRecordset work;
    ignoreErrors([&] { m_db = std::make_unique<Datovia::DataAccess>(); });
    ignoreErrors([&] {
        m_tile = readAppearance(findChild<QWidget*>(QStringLiteral("Image1")),
                                findChild<QWidget*>(QStringLiteral("Image2")));
    });
    // The card as stored: a database another workstation holds fails the
    // opening; a card that could not be read otherwise is never written
    // over by "OK".
    ignoreErrors([&] {
        m_db->Connect();
        m_db->Execute(QStringLiteral("select * from [azienda];"), true);
        QVariant from = 1, length = 1;
        m_db->GetData(work, from, length);
        // The condition matches every row, just as the UPDATE in Command1_Click has no condition.
        m_stored.takeChildren(*m_db, QStringLiteral("azienda"), QStringLiteral("1 = 1"));
        // Set last, so an error in any step above leaves it false and "OK" will not write.
        m_read = true;
    });
    if (work.RecordsCount() == 0) {
        // No row was read. The early return also leaves m_stretch unset, and resizeEvent then does
        // no scaling or painting.
        ClearForm(this);
        return;
    }
    // Guarded field by field: a column that cannot be read leaves only its own box unfilled.
    for (const CompanyField& f : kCompanyFields)
        ignoreErrors([&] {
            findChild<QWidget*>(QLatin1String(f.box))
                ->setProperty("Text", work.GetFieldValue(0, QString::fromUtf8(f.column)));
        });
    // An unchanged "OK" writes back what was stored ('' and Null apart).
    ignoreErrors([&] {
        const QStringList columns = m_db->TableColumns(QStringLiteral("azienda"));
        const QVariantList stored = m_db->ReadValues(QStringLiteral("select * from [azienda];"));
        // Names and values come from two separate calls and are matched by position, hence the
        // check against both sizes. The name comparison ignores case because the table may spell a
        // column differently from kCompanyFields.
        for (const CompanyField& f : kCompanyFields)
            for (qsizetype i = 0; i < columns.size() && i < stored.size(); ++i)
                if (columns.at(i).compare(QString::fromUtf8(f.column), Qt::CaseInsensitive) == 0)
                    plat::keepStored(findChild<QWidget*>(QLatin1String(f.box)), columns.at(i), stored.at(i));
    });
    ignoreErrors([&] {
        QString error;
        // An empty path means no logo and gives no warning.
        if (!text(QStringLiteral("LogoAziendale")).isEmpty() && !loadLogo(&error))
            warnPicture(error, QStringLiteral("Scegliere il logo con il pulsante \"...\" accanto a \"Logo azienda:\", "
                                              "o svuotare il campo, poi premere \"OK\"."));
        fitLogo();
    });
    ignoreErrors([&] {
        // Created only now, so resize events that arrive earlier stop at the null check in
        // resizeEvent.
        m_stretch = std::make_unique<Datovia::FormStretch>();
        m_stretch->Start(this);
    });
    ignoreErrors([&] { Datovia::Application().SetHelp(helpAddress(QStringLiteral("AAssociazione"))); });
}

// Loads the picture named in the LogoAziendale box. On failure it returns false and leaves the
// picture already shown in place; error is filled only when loading raised a RuntimeError, not
// when the result was merely a null image.
bool CompanyScreen::loadLogo(QString* error)
{
    try {
        const QImage picture = plat::LoadPicture(text(QStringLiteral("LogoAziendale")));
        if (picture.isNull())
            return false;
        setImage(findChild<QWidget*>(QStringLiteral("LogoImg")), picture);
        return true;
    } catch (const plat::RuntimeError& e) {
        if (error)
            *error = e.description();
        return false;
    }
}

void CompanyScreen::fitLogo()
{
    QWidget* box = findChild<QWidget*>(QStringLiteral("LogoPic"));
    QWidget* logo = findChild<QWidget*>(QStringLiteral("LogoImg"));
    const QSize natural = imageSize(logo);
    if (!box || !logo || natural.isEmpty())
        return;
    // Computed from the picture's own size, not from the widget's current one, so repeated
    // resizing does not add up rounding or distortion.
    logo->setGeometry(fitPicture(box->contentsRect().size(), natural));
    logo->raise();
}

// Builds the SET list from the boxes, then goes through three gates: a database object must exist,
// the card must have been read, and saveLoaded must accept the write. Only then does the screen
// close.
void CompanyScreen::Command1_Click()
{
    // Each name must also stand in kCompanyFields, because the search result below is dereferenced
    // without a check for "not found".
    const char* order[] = {"RagioneSociale", "Titolare", "Indirizzo", "NCivico", "CAP", "Comune", "Nazione",
                           "Telefono", "Telefono2", "Fax", "Cellulare", "Email", "PaginaWeb", "CodiceFiscale",
                           "PartitaIva", "NTribunale", "TribunaleDi", "NCCIAA", "CapitaleSociale",
                           "LogoAziendale"};
    QStringList sets;
    for (const char* box : order) {
        QString value = text(QLatin1String(box));
        value = Datovia::DataAccess::quote(value);
        const auto* f = std::find_if(std::begin(kCompanyFields), std::end(kCompanyFields),
                                     [&](const CompanyField& c) { return qstrcmp(c.box, box) == 0; });
        const QString column = QString::fromUtf8(f->column);
        const auto kept = plat::keptStored(findChild<QWidget*>(QLatin1String(box)), column);
        // A box with a kept value writes that stored literal, so an untouched Null stays Null;
        // otherwise the text goes in as a quoted string, a typed 12 giving [Fax]='12'. Passing
        // both values to one arg call matters: a "%1" typed into a box is not replaced a second
        // time.
        sets << QStringLiteral("[%1]=%2").arg(column, kept ? Datovia::RowSnapshot::storedLiteral(*kept)
                                                           : QLatin1Char('\'') + value + QLatin1Char('\''));
    }
    // One row: the statement has no condition. A refused update, or a
    // row another workstation changed since the card was filled, keeps
    // the screen open with what was typed.
    if (!m_db)
        return;
    if (!m_read) {
        // A card never read is not written over: why it could not be read
        // is told instead.
        plat::reported([&] {
            // Repeated only so that its error reaches the user. Even if it succeeds now, m_read
            // stays false and nothing is saved until Form_Load has read the card.
            m_db->Connect();
            m_db->Execute(QStringLiteral("select * from [azienda];"), true);
        });
        return;
    }
    const bool saved = saveLoaded(
        *m_db, m_stored,
        [&] { return m_db->Execute(QStringLiteral("UPDATE Azienda SET ") + sets.join(QStringLiteral(", ")), false); },
        kMsgTitle);
    if (saved) {
        // The screen is only hidden, not destroyed, so the snapshot is brought up to the row just
        // written; a later save would otherwise be compared with the old one.
        m_stored.retake(*m_db);
        unload();
    }
}

void CompanyScreen::Command2_Click()
{
    unload();
}

void CompanyScreen::Command3_Click()
{
    ignoreErrors([&] {
        const QString file = chooseImage(this, QStringLiteral("Selezionare il logo dell'azienda"));
        // An empty name means nothing was chosen, and the current logo stays.
        if (file.isEmpty())
            return;
        // Set before loading because loadLogo takes the path from this box. Only the path changes
        // here; the table is written on "OK".
        findChild<QWidget*>(QStringLiteral("LogoAziendale"))->setProperty("Text", file);
        if (loadLogo())
            fitLogo();
    });
}

// Hides the screen and announces it; what happens to the object afterwards is left to whoever
// receives the signal.
void CompanyScreen::unload()
{
    hide();
    emit unloaded();
}

void CompanyScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_stretch)
        return;
    // Controls are scaled first, so the backgrounds and the logo below are fitted to the new
    // sizes. PaintAllTransparent comes last, once the backgrounds have been painted.
    ignoreErrors([&] { m_stretch->Resize(this); });
    ignoreErrors([&] {
        paintHolder(findChild<QWidget*>(QStringLiteral("Image1")), this, m_tile);
        paintHolder(findChild<QWidget*>(QStringLiteral("Image2")), findChild<QWidget*>(QStringLiteral("Picture1")),
                    m_tile);
    });
    ignoreErrors([&] {
        // The logo is loaded from its file again at every resize; no error text is requested, so a
        // missing file gives no message here.
        if (loadLogo())
            fitLogo();
    });
    ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

} // namespace BRT2Base
