#include "base/documents/FattLinee.h"

#include "base/documents/FFatture.h"
#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/controls/FieldChecks.h"
#include "platform/controls/StoredValues.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QPointer>

namespace BRT2Base {

namespace {

using K = ControlSpec;

using plat::NumberField;
using plat::NumberRule;
// The number boxes, with the field each is named by and what it may hold.
const NumberField kNumbers[] = {
    {"Quantita", "Quantità", NumberRule::amount()},
    {"Iva", "% Iva", NumberRule::percent()},
    {"Sconto", "% Sconto", NumberRule::percent()},
    {"Prezzo", "Prezzo", NumberRule::amount()},
};

QList<ControlSpec> lineLayout()
{
    return {
        K{K::Label, "Label1", "", 120, 150, 1200, 255, "Codice:"},
        K{K::Box, "Codice", "", 1320, 120, 3000, 285, {}},
        K{K::Label, "Label2", "", 120, 495, 1200, 255, "Descrizione:"},
        K{K::Box, "Descrizione", "", 1320, 465, 3000, 285, {}, 255},
        K{K::Label, "Label3", "", 120, 840, 1200, 255, "Prezzo:"},
        K{K::Box, "Prezzo", "", 1320, 810, 1200, 285, {}},
        K{K::Label, "Label4", "", 2640, 840, 900, 255, "% Iva:"},
        K{K::Box, "Iva", "", 3600, 810, 720, 285, {}, 2},
        K{K::Label, "Label5", "", 120, 1185, 1200, 255, "Unità di misura:"},
        K{K::Box, "UM", "", 1320, 1155, 1200, 285, {}, 10},
        K{K::Label, "Label6", "", 2640, 1185, 900, 255, "Quantità:"},
        K{K::Box, "Quantita", "", 3600, 1155, 720, 285, {}, 10},
        K{K::Label, "Label7", "", 120, 1530, 1200, 255, "% Sconto:"},
        K{K::Box, "Sconto", "", 1320, 1500, 720, 285, {}, 2},
        K{K::Frame, "FFrame1", "", 120, 1860, 4320, 60, {}},
        K{K::Button, "FCommand1", "", 2040, 2100, 1140, 375, "OK"},
        K{K::Button, "FCommand2", "", 3300, 2100, 1140, 375, "Annulla"},
        K{K::Holder, "Image2", "", 0, 0, 0, 0, {}},
    };
}

} // namespace

FattLinee::FattLinee(FFatture* screen)
    : m_screen(screen)
{
    setObjectName(QStringLiteral("FattLinee"));
    setWindowTitle(QStringLiteral("Aggiungi riga"));
    buildScreen(this, lineLayout(), 4560, 2625);
    auto* note = new FCheck(this);
    note->setObjectName(QStringLiteral("FCheck1"));
    note->setText(QStringLiteral("Nota"));
    note->setGeometry(120 / 15, 2160 / 15, 1200 / 15, 255 / 15);
    plat::on(note, &FCheck::Click, this, [this] { FCheck1_Click(); });
    onClick(this, "FCommand1", [this] { FCommand1_Click(); });
    onClick(this, "FCommand2", [this] { reject(); });
    findChild<QWidget*>(QStringLiteral("FCommand2"))->setProperty("CausesValidation", false);
    // Only what still reads as a number may be typed; a box left with no
    // digit is 0, a number in another form ("12.50") stays for "OK" to
    // refuse.
    for (const NumberField& f : kNumbers) {
        auto* box = findChild<FText*>(QLatin1String(f.control));
        box->setNumberInput(QString::fromUtf8(f.field));
        plat::on(box, &FText::Validate, this, [this, box](bool&) { leave(box); });
    }
    plat::ignoreErrors([&] { m_tile = readAppearance(findChild<QWidget*>(QStringLiteral("Image2")), nullptr); });
    plat::ignoreErrors([&] {
        m_stretch = std::make_unique<Datovia::FormStretch>();
        m_stretch->Start(this);
    });
    // Drawn for a screen of 800 x 600.
    plat::ignoreErrors([&] { sizeToScreen(this, QSize(4560 / 15, 2625 / 15), QSize(800, 600)); });
    reset();
}

FattLinee::~FattLinee() = default;

void FattLinee::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_stretch)
        return;
    plat::ignoreErrors([&] { m_stretch->Resize(this); });
    plat::ignoreErrors([&] { paintHolder(findChild<QWidget*>(QStringLiteral("Image2")), this, m_tile); });
    plat::ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

QString FattLinee::field(const char* name) const
{
    return controlText(findChild<QWidget*>(QLatin1String(name)));
}

void FattLinee::setField(const char* name, const QString& value)
{
    setControlText(findChild<QWidget*>(QLatin1String(name)), value);
}

void FattLinee::reset()
{
    ClearForm(this);
    setField("Prezzo", plat::formatNumber(0));
    for (const char* name : {"Iva", "Sconto", "Quantita"})
        setField(name, QStringLiteral("0"));
    FCheck1_Click();
}

void FattLinee::fill(const QStringList& line)
{
    const char* fields[] = {"Codice", "Descrizione", "UM", "Quantita", "Prezzo", "Sconto", nullptr, "Iva"};
    for (int c = 0; c < 8 && c < line.size(); ++c)
        if (fields[c]) {
            setField(fields[c], line.at(c));
            // What the line shows goes back to it as it was unless changed.
            plat::keepStored(findChild<QWidget*>(QLatin1String(fields[c])), QLatin1String(fields[c]), line.at(c));
        }
}

void FattLinee::FCheck1_Click()
{
    const bool note = findChild<QWidget*>(QStringLiteral("FCheck1"))->property("Value").toBool();
    for (const char* name : {"Codice", "Prezzo", "Iva", "UM", "Quantita", "Sconto"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(!note);
}

// Leaving a number box: no number at all reads 0, the price is
// formatted; a number in another form stays as typed.
void FattLinee::leave(FText* box)
{
    box->settleNumber();
    if (box->objectName() == QLatin1String("Prezzo"))
        box->setText(plat::numberOnLeaving(box->text()));
    else if (box->text().trimmed().isEmpty())
        box->setText(QStringLiteral("0"));
}

void FattLinee::FCommand1_Click()
{
    auto* lines = m_screen->findChild<plat::ListView*>(QStringLiteral("ListView2"));
    const bool note = findChild<QWidget*>(QStringLiteral("FCheck1"))->property("Value").toBool();
    if (!note) {
        // "OK" by Enter leaves no box: each reads as when left, and a value
        // the card cannot reckon with is refused before the line is written.
        // A box still showing the line's value as it was (stored '', more
        // decimals than a box shows) is no value typed: its cell keeps it.
        for (const NumberField& f : kNumbers) {
            auto* box = findChild<FText*>(QLatin1String(f.control));
            if (!plat::showsStoredValue(box))
                leave(box);
        }
        for (const NumberField& f : kNumbers) {
            auto* box = findChild<FText*>(QLatin1String(f.control));
            if (!plat::showsStoredValue(box) && !plat::checkNumber(box, QString::fromUtf8(f.field), f.rule, kMsgTitle))
                return;
        }
    }
    QStringList line;
    if (note)
        line = QStringList{QString(), field("Descrizione"), {}, {}, {}, {}, {}, {}};
    else // a code with blanks around it would find no article at the stock update
        line = QStringList{field("Codice").trimmed(), field("Descrizione"), field("UM"),     Edit ? field("Quantita") : "1",
                           field("Prezzo"),   field("Sconto"),      field("Prezzo"), field("Iva")};
    int row = lines->selectedIndex();
    if (Edit == 0) {
        lines->addRows({line});
        row = lines->itemCount();
    } else if (row >= 1) {
        // The amount is the card's to work out from the rest: a line it
        // cannot work out (no quantity) keeps its own.
        for (int c = 0; c < 8; ++c)
            if (c != 6 || note)
                lines->setItemText(row, c, line.at(c));
    } else {
        // Nothing selected to change.
        accept();
        return;
    }
    lines->selectIndex(row);
    setControlText(m_screen->findChild<QWidget*>(QStringLiteral("TxtQT")), note ? QString() : field("Quantita"));
    setControlText(m_screen->findChild<QWidget*>(QStringLiteral("TxtSC")), note ? QString() : field("Sconto"));
    accept();
}

FattLinee& lineDialog(FFatture* screen)
{
    static QPointer<FattLinee> dialog;
    if (!dialog || dialog->parent() != screen) {
        delete dialog.data();
        dialog = new FattLinee(screen);
        dialog->setParent(screen, Qt::Dialog);
    }
    return *dialog;
}

} // namespace BRT2Base
