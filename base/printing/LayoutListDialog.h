#pragma once
// A small modal dialog listing the names of the stored page layouts of
// one document (table stampa): the letterhead dialog FCartaIntestata and
// the print-model list SelezionaStampa. Sized in proportion to an
// 800 x 600 screen, with the background picture painted behind it.
#include <QDialog>
#include <memory>

namespace Datovia {
class FormStretch;
}

namespace plat {
class ListView;
}

namespace BRT2Base {

class LayoutListDialog : public QDialog {
    Q_OBJECT
public:
    struct Design {
        QString formName;
        QString caption;
        int width = 0;  // pixels as drawn
        int height = 0;
        QString document; // documento of the listed layouts
    };

    explicit LayoutListDialog(Design design, QWidget* parent = nullptr);
    ~LayoutListDialog() override;

    plat::ListView* list() const;
    // The name of the selected layout; "" when none is selected.
    QString selectedName() const;

    // Appearance, scaling, and the list of names; false (the user told
    // why) when the names could not be read.
    bool Form_Load();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillList();

    Design m_design;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
    bool m_tile = false;
};

} // namespace BRT2Base
