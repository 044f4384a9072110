// Which handler runs on which event of the document screen, and the
// scaling and painting on resize.
#include "base/documents/FFatture.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/text/Numbers.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QApplication>
#include <QEvent>

namespace BRT2Base {

using plat::ignoreErrors;

// Ties the signals of the screen's controls to the methods that answer them. Each control is
// looked up by the object name buildLayout gives it, so the controls must exist before this runs.
// A change to a quantity, a discount or a charge leads to CalcIva, which goes on through
// CalcImposta to CalcTot. The event filter installed here later hides the numbering panel, and a
// resize stretches the controls first, then sizes the columns and paints the pictures to match.
void FFatture::connectHandlers()
{
    plat::on(findChild<TabStrip*>(QStringLiteral("TabStrip1")), &TabStrip::Click, this, [this] { TabStrip1_Click(); });
    plat::on(list("ListView1"), &plat::ListView::itemClick, this, [this](int row) { ListView1_Click(row); });
    plat::on(list("ListView1"), &plat::ListView::itemDblClick, this, [this](int) { ListView1_DblClick(); });
    plat::on(list("ListView2"), &plat::ListView::itemClick, this, [this](int row) { ListView2_Click(row); });
    // Pairs of control name and member function; a new button needs its row here and a control of
    // the same name in the layout. "Label27" is a caption, not a button: clicking it runs CalcTot
    // again from the boxes as they stand.
    const std::pair<const char*, void (FFatture::*)()> clicks[] = {
        {"BtnNuovo", &FFatture::BtnNuovo_Click},
        {"BtnModifica", &FFatture::BtnModifica_Click},
        {"BtnSalva", &FFatture::BtnSalva_Click},
        {"BtnAnnulla", &FFatture::BtnAnnulla_Click},
        {"BtnElimina", &FFatture::BtnElimina_Click},
        {"Command4", &FFatture::Command4_Click},
        {"BtnCerca", &FFatture::BtnCerca_Click},
        {"BtnNumerazione", &FFatture::BtnNumerazione_Click},
        {"BtnChiudi", &FFatture::BtnChiudi_Click},
        {"FCommand13", &FFatture::FCommand13_Click},
        {"Command1", &FFatture::Command1_Click},
        {"Command2", &FFatture::Command2_Click},
        {"FCommand9", &FFatture::FCommand9_Click},
        {"FCommand12", &FFatture::FCommand12_Click},
        {"FCommand1", &FFatture::FCommand1_Click},
        {"FCommand5", &FFatture::FCommand5_Click},
        {"FCommand2", &FFatture::FCommand2_Click},
        {"FCommand11", &FFatture::FCommand11_Click},
        {"FCommand3", &FFatture::FCommand3_Click},
        {"FCommand14", &FFatture::FCommand14_Click},
        {"FCommand4", &FFatture::FCommand4_Click},
        {"FCommand10", &FFatture::FCommand10_Click},
        {"IAnnulla", &FFatture::IAnnulla_Click},
        {"Label27", &FFatture::CalcTot},
    };
    // The lambda copies the member pointer, since the array is gone once this method returns.
    for (const auto& [name, handler] : clicks)
        onClick(this, name, [this, handler] { (this->*handler)(); });
    const std::pair<const char*, const char*> flags[] = {
        {"FCommand6", "Emesso"}, {"FCommand7", "Annullato"}, {"FCommand8", "Pagato"}};
    // Both captured pointers are to string literals, which outlive the connection. A click on
    // "FCommand8", for example, calls setFlag with the column "Pagato" and the toggle's own name.
    for (const auto& [toggle, column] : flags)
        onClick(this, toggle, [this, toggle, column] { setFlag(column, QLatin1String(toggle)); });

    auto* qt = findChild<FText*>(QStringLiteral("TxtQT"));
    plat::on(qt, &FText::Change, this, [this] { TxtQT_Change(); });
    plat::on(findChild<FText*>(QStringLiteral("TxtSC")), &FText::Change, this, [this] { TxtSC_Change(); });
    // These three boxes feed the totals directly. The boxes CalcIva and its followers write are
    // not connected to it here, so a recalculation does not start another through them.
    for (const char* typed : {"TxtSconto", "TxtSBanca", "TxtSpTrasporto"})
        plat::on(findChild<FText*>(QLatin1String(typed)), &FText::Change, this, [this] { CalcIva(); });
    // Only what still reads as a number may be typed.
    for (const auto& [typed, field] : {std::pair{"TxtQT", "Quantità"}, std::pair{"TxtSC", "Sconto %"},
                                       std::pair{"TxtSconto", "Sconto %"}, std::pair{"TxtSBanca", "Spese bancarie"},
                                       std::pair{"TxtSpTrasporto", "Spese trasporto"},
                                       std::pair{"QPagata", "Quota pagata"}})
        findChild<FText*>(QLatin1String(typed))->setNumberInput(QString::fromUtf8(field));
    // A number in another form ("12.50") stays for "Salva" to refuse.
    for (const char* charge : {"TxtSBanca", "TxtSpTrasporto", "TxtTotSpese"}) {
        // Rewrites the text when the box is left rather than at each key, so a half-typed number
        // is not reshaped under the cursor.
        auto* box = findChild<FText*>(QLatin1String(charge));
        plat::on(box, &FText::Validate, this, [box](bool&) { box->setText(plat::numberOnLeaving(box->text())); });
    }
    auto* paid = findChild<FText*>(QStringLiteral("QPagata"));
    // Hooked to the key press, not to Change: a value put in the box by code is not a key press
    // and does not switch "FCommand9" on.
    plat::on(paid, &FText::KeyPress, this, [this](int&) { setOn(QStringLiteral("FCommand9"), true); });
    // The numbering panel hides when the focus leaves it.
    for (QWidget* w : ctl(QStringLiteral("Picture1"))->findChildren<QWidget*>())
        w->installEventFilter(this);
    list("ListView1")->viewport()->installEventFilter(this);
}

// Hides the numbering panel once the focus has moved from one of its children to a widget outside
// it. Moving from "FText2" to its "OK" button keeps it open, because both lie inside.
bool FFatture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        QWidget* panel = ctl(QStringLiteral("Picture1"));
        auto* w = qobject_cast<QWidget*>(watched);
        if (panel && w && panel->isAncestorOf(w) && panel->isVisible()) {
            // Qt has already set the new focus widget when FocusOut arrives. It is null when no
            // widget of the application has the focus, as after a switch to another program, and
            // the panel then stays.
            QWidget* now = QApplication::focusWidget();
            if (now && !panel->isAncestorOf(now))
                panel->setVisible(false);
        }
    }
    // The event is passed on in every case, so the watched widgets still handle their own focus
    // change.
    return QWidget::eventFilter(watched, event);
}

// The three pages share the picture of "Image1" and the button column has that of "Image2"; m_tile
// is handed to each call.
void FFatture::paintPictures()
{
    QWidget* background = ctl(QStringLiteral("Image1"));
    for (const char* page : {"Cont1", "Cont2", "Cont3"})
        paintHolder(background, ctl(QLatin1String(page)), m_tile);
    paintHolder(ctl(QStringLiteral("Image2")), ctl(QStringLiteral("ToolBar")), m_tile);
}

void FFatture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt can send a resize before m_stretch is set; there is nothing to scale with then.
    if (!m_stretch)
        return;
    // A size that m_resizes does not admit ends here, before the costly scaling and painting.
    if (!m_resizes.admit(size()))
        return;
    // Each step has its own guard, so a failure in one does not keep the next from running. The
    // order counts: columns and pictures are fitted to the sizes the controls have after Resize.
    ignoreErrors([&] { m_stretch->Resize(this); });
    ignoreErrors([&] { sizeColumns(); });
    ignoreErrors([&] { paintPictures(); });
    ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

} // namespace BRT2Base
