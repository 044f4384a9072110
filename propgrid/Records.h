#pragma once
// The records the property grid publishes: the item records its methods
// take, the font block they share with the report templates, and the
// storage records behind them. Gadgets, so a late-bound caller reaches
// their fields by name.
#include <QMetaType>
#include <QObject>
#include <QString>

namespace quadrel {
Q_NAMESPACE_EXPORT(Q_DECL_EXPORT)

enum ItemType { StringValue = 0, BooleanValue = 1, FontValue = 2 };
Q_ENUM_NS(ItemType)

struct FontType {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(quint8 Size MEMBER Size)
    Q_PROPERTY(qint32 Color MEMBER Color)
    Q_PROPERTY(bool Bold MEMBER Bold)
    Q_PROPERTY(bool Underline MEMBER Underline)
    Q_PROPERTY(bool Italic MEMBER Italic)
    Q_PROPERTY(bool StrikeThru MEMBER StrikeThru)
public:
    QString Name;
    quint8 Size = 0;     // points
    qint32 Color = 0;    // a Windows colour value: red in the low byte
    bool Bold = false;
    bool Underline = false;
    bool Italic = false;
    bool StrikeThru = false;

    friend bool operator==(const FontType&, const FontType&) = default;
};

struct StringItem {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString ParentGroup MEMBER ParentGroup)
    Q_PROPERTY(QString Value MEMBER Value)
public:
    QString Name;
    QString ParentGroup;
    QString Value;

    friend bool operator==(const StringItem&, const StringItem&) = default;
};

struct BooleanItem {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString ParentGroup MEMBER ParentGroup)
    Q_PROPERTY(bool Value MEMBER Value)
public:
    QString Name;
    QString ParentGroup;
    bool Value = false;

    friend bool operator==(const BooleanItem&, const BooleanItem&) = default;
};

struct FontItem {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString ParentGroup MEMBER ParentGroup)
    Q_PROPERTY(quadrel::FontType Font MEMBER Font)
public:
    QString Name;
    QString ParentGroup;
    FontType Font;

    friend bool operator==(const FontItem&, const FontItem&) = default;
};

// Storage: groups in the order they were added, items of every group
// together, every value held as text.
struct Group {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(qint32 ItemCount MEMBER ItemCount)
public:
    QString Name;
    qint32 ItemCount = 0;  // published but never filled

    friend bool operator==(const Group&, const Group&) = default;
};

struct ValueList {
    Q_GADGET
    Q_PROPERTY(QString Value MEMBER Value)
    Q_PROPERTY(QString Value1 MEMBER Value1)
    Q_PROPERTY(QString Value2 MEMBER Value2)
    Q_PROPERTY(QString Value3 MEMBER Value3)
    Q_PROPERTY(QString Value4 MEMBER Value4)
    Q_PROPERTY(QString Value5 MEMBER Value5)
    Q_PROPERTY(QString Value6 MEMBER Value6)
public:
    QString Value;
    QString Value1;
    QString Value2;
    QString Value3;
    QString Value4;
    QString Value5;
    QString Value6;

    friend bool operator==(const ValueList&, const ValueList&) = default;
};

struct Item {
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString ParentGroup MEMBER ParentGroup)
    Q_PROPERTY(quadrel::ValueList Values MEMBER Values)
    Q_PROPERTY(quadrel::ItemType ItemType MEMBER Type)
public:
    QString Name;
    QString ParentGroup;
    ValueList Values;
    ItemType Type = StringValue;

    friend bool operator==(const Item&, const Item&) = default;
};

} // namespace quadrel

Q_DECLARE_METATYPE(quadrel::FontType)
Q_DECLARE_METATYPE(quadrel::StringItem)
Q_DECLARE_METATYPE(quadrel::BooleanItem)
Q_DECLARE_METATYPE(quadrel::FontItem)
Q_DECLARE_METATYPE(quadrel::Group)
Q_DECLARE_METATYPE(quadrel::ValueList)
Q_DECLARE_METATYPE(quadrel::Item)
