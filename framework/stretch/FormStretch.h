#pragma once
// FormStretch: keeps a screen in proportion when its window changes size,
// gives the flat-look controls their shading, and offers drawing helpers
// for a layout editor and for printing. One instance serves one screen.
// Member order is the published interface's.
//
// A screen and its controls are reached by name at run time: controls are
// found by class name and their properties through the meta-object
// system; a control that lacks a property, or refuses a value, is passed
// over. Positions are the widgets' geometry in pixels.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class QWidget;

namespace plat {
class Surface;
}

namespace Datovia {

class FormStretch : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 Pix1 MEMBER Pix1)
    Q_PROPERTY(qint32 Pix2 MEMBER Pix2)
    Q_PROPERTY(QVariant PixX MEMBER PixX)
    Q_PROPERTY(QVariant PixY MEMBER PixY)
    Q_PROPERTY(QVariant PixH MEMBER PixH)
    Q_PROPERTY(QVariant PixW MEMBER PixW)
    Q_PROPERTY(qint16 SourceWidth MEMBER SourceWidth)
    Q_PROPERTY(qint16 SourceHeight MEMBER SourceHeight)
public:
    explicit FormStretch(QObject* parent = nullptr);

    // 1-20: fields the caller sets and reads; the class never writes them.
    qint32 Pix1 = 0;
    qint32 Pix2 = 0;
    QVariant PixX; // pointer position at the press that starts a drag
    QVariant PixY;
    QVariant PixH; // the dragged box's height and width at that press
    QVariant PixW;
    qint16 SourceWidth = 0; // the design page the print helpers scale from
    qint16 SourceHeight = 0;

    // 21-23: scaling.
    Q_INVOKABLE void Start(QWidget* Form);
    Q_INVOKABLE void Resize(QWidget* Form);
    Q_INVOKABLE void Update(QWidget* Form);
    // 24-27: appearance (settings "Tessaro"/"Generale").
    Q_INVOKABLE void PaintAllTransparent(QWidget* Form);
    Q_INVOKABLE QString GetBackgroundImage();
    Q_INVOKABLE QString GetToolbarImage();
    Q_INVOKABLE qint16 GetDispMode();
    // 28-31: layout editing. Form and Label are drawing surfaces (a
    // picture box); Label is also placed through its geometry.
    Q_INVOKABLE void Grid(QObject* Form, qint16 Size);
    Q_INVOKABLE void DrawRBox(QObject* Label, qint16 Size);
    Q_INVOKABLE void MoveLabel(QObject* Label, float X, float Y);
    Q_INVOKABLE void ResizeLabel(QObject* Label, float X, float Y);
    // 32-36: printing on the system printer. DrawField and DrawPicture
    // write the printer values back into their arguments.
    void DrawField(qint16& X, qint16& Y, qint16& W, qint16& H, QString& Caption, QString& Text, bool List,
                   bool Right);
    Q_INVOKABLE void StartPrint();
    void DrawPicture(qint16& X, qint16& Y, qint16& W, qint16& H, const QImage& Picture);
    Q_INVOKABLE void NewPage();
    QString CutText(const QString& Text, qint32 Width, const plat::Surface* Device);

    // The same printing helpers on any drawing surface.
    void DrawFieldOn(plat::Surface& device, qint16& X, qint16& Y, qint16& W, qint16& H, QString& Caption,
                     QString& Text, bool List, bool Right);
    void DrawPictureOn(plat::Surface& device, qint16& X, qint16& Y, qint16& W, qint16& H, const QImage& Picture);

    // The controls of a screen in collection order: its child widgets,
    // depth first, descending into containers (plain widgets, frames,
    // group boxes, FFrame, PictureBox) but not into the insides of other
    // controls.
    static QList<QWidget*> Controls(QWidget* Form);

    // Paints a picture over a whole widget: the background picture over a
    // screen, the toolbar picture over its button column. Tiled from the
    // top left corner in steps of the picture's size when tile is true,
    // stretched over the widget otherwise. On a picture box it is drawn
    // into what the box keeps (call again after each resize, as the
    // screens' resize handlers do); on any other widget it is painted
    // behind the widget's own painting at every paint until a null
    // picture takes it away.
    static void PaintPicture(QWidget* target, const QImage& picture, bool tile);

    // The grid step and grip size of the layout helpers.
    qint16 gridStep() const { return m_gridStep; }
    qint16 gripSize() const { return m_gripSize; }

private:
    struct Layout {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int fontSize = 0;
    };
    qint32 m_width = 0; // recorded inner size; 0 before Start
    qint32 m_height = 0;
    QVector<Layout> m_layout;
    qint16 m_gridStep = 0;
    qint16 m_gripSize = 0;
};

} // namespace Datovia
