#pragma once
// The library's modal dialogs (the text print preview, the members'
// multi-select, the events wizard): built from their layout in twips, the
// "Sfondo" picture and "Mode" read at load, the client area sized from a
// design screen of 800 x 600 and the controls scaled to it; each resize
// paints the background and the flat controls. Closed only by their own
// buttons.
#include "platform/controls/ControlIndex.h"
#include "base/registries/PersonRegistryConfig.h"
#include "base/shared/Appearance.h"

#include <QDialog>

namespace BRT2Funzioni {

class ModalForm : public QDialog {
    Q_OBJECT
public:
    QWidget* ctl(const QString& name) const;

protected:
    ModalForm(const QString& name, const QString& caption, const QList<BRT2Base::ControlSpec>& layout,
              int designWidth, int designHeight, QWidget* parent);

    // The load's appearance steps; failures leave the dialog as drawn.
    void startLook();
    // After the scaling of a resize: the dialog's own column widths.
    virtual void afterResize() {}

    QString text(const QString& name) const;
    void setText(const QString& name, const QString& value);

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Set by the dialog's own buttons before they close it.
    bool m_closing = false;

private:
    BRT2Base::Appearance m_look;

private:
    plat::ControlIndex m_controls{this};
};

} // namespace BRT2Funzioni
