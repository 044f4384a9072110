#pragma once
// Formaro's main window: the field tree on the left, the A4 sheet with the
// field boxes, the tool strip and the menus; the property window beside it.
#include "designer/Startup.h"
#include "shared/TemplateFile.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QScrollBar;
class QTextEdit;
class QToolButton;

namespace formaro {

class FieldBox;
class Form2;

// Sheet pixels <-> centimetres on the 21 x 29.75 cm page.
QString centimetres(double pixels, double drawingSize, double pageCm);
bool pixelsFromCentimetres(const QString& text, double drawingSize, double pageCm, double& pixels, bool& computed);

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(const StartTexts& start, QWidget* parent = nullptr);
    ~Form1() override;

    const StartTexts& start() const { return m_start; }
    QString currentModel() const { return m_currentModel; }

    // Document commands.
    void Nuovo();
    void Apri();
    void SalvaConNome();
    // Opens a template; a file refused (its message shown) changes
    // nothing. False when nothing was opened.
    bool LoadDocument(const QString& path);

    // Sheet.
    void zoom(int percent);
    void DispField();
    // The parts of a field's place the user changed on the sheet (a drag,
    // a value typed in the property window) stored over the zoom; the
    // other parts keep what the template holds.
    enum GeometryPart { PartX = 1, PartY = 2, PartW = 4, PartH = 8 };
    void storeGeometry(int index, int parts);
    void layoutWindow();
    void optionPress();
    void optionMenu(const QString& entry);

    // Tree.
    void ClearFields();
    void LoadFields(const QString& name, int dispLevel);
    void LoadGroup(const QString& name, int dispLevel);
    void fieldContResize();

    void RefreshField(int index);
    int fieldIndexOf(const QString& name) const;

    report::Template& tpl() { return m_tpl; }
    const report::TemplateField& currentField() const { return m_currentField; }
    FieldBox* box(int i) const { return i >= 0 && i < m_boxes.size() ? m_boxes[i] : nullptr; }
    QCheckBox* check(int i) const { return i >= 0 && i < m_checks.size() ? m_checks[i] : nullptr; }
    int boxCount() const { return int(m_boxes.size()); }
    Form2* propertyWindow() const { return m_form2; }
    QWidget* sheet() const { return m_sheet; }
    QWidget* sheetArea() const { return m_area; }
    QWidget* fieldList() const { return m_fieldList; }
    QScrollBar* fieldScroll() const { return m_vscroll2; }
    QList<QLabel*> groupLabels() const { return m_groups; }
    QToolButton* zoomButton() const { return m_zoomButton; }
    const QPixmap& sheetImage() const { return m_sheetImage; }

    int ZoomPercent = 100;
    int LayoutZoom = 50;
    int GridStep = 10;
    int GripSize = 13;
    bool FieldFocused = false;
    int NextTop = -17;

    int drawingWidth() const;
    int drawingHeight() const;
    void setPropertyCheck(bool checked);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    // The window emptied and titled with the program's name alone.
    void clearDocument();
    void buildPieces();
    void placePropertyWindow();
    void DrawGrid(int step);
    void checkClicked(int k);
    void drawGroupRules();

    StartTexts m_start;
    QString m_currentModel;
    QString m_lastFileName;
    report::Template m_tpl;
    report::TemplateField m_currentField;

    Form2* m_form2 = nullptr;
    QWidget* m_central = nullptr;
    QWidget* m_coolBar = nullptr;
    QToolButton* m_zoomButton = nullptr;
    QFrame* m_fieldCont = nullptr;
    QLabel* m_docName = nullptr;
    QWidget* m_fieldList = nullptr;
    QScrollBar* m_vscroll2 = nullptr;
    QWidget* m_sheet = nullptr;
    QWidget* m_area = nullptr;  // the sheet inside its frame; the boxes live here
    QPixmap m_sheetImage;
    QScrollBar* m_hscroll = nullptr;
    QScrollBar* m_vscroll = nullptr;
    QTextEdit* m_text1 = nullptr;
    QAction* m_fprop = nullptr;
    QList<QAction*> m_zoomItems;
    int m_x1 = 264;
    int m_y1 = 40;

    QList<FieldBox*> m_boxes;    // 0: the hidden model
    QList<QCheckBox*> m_checks;  // 0: the hidden model
    QList<QLabel*> m_groups;     // 0: the hidden model
    QList<QLabel*> m_folders;    // 0: the hidden model
};

} // namespace formaro
