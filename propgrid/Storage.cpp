// The storage behind the grid: groups and items in the order added, every
// value as text, every lookup a full scan; and the methods that rebuild
// the rows from it.
#include "propgrid/Shared.h"

#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QComboBox>

namespace quadrel {

using namespace detail;

// ---- Storage -------------------------------------------------------------------

template <typename Visit>
void Quadrel::forEachMatch(const QString& parentGroup, const QString& name, Visit visit) const
{
    // Names must match exactly, including case. The walk goes on after a match, so duplicates are
    // visited in the order they were added.
    for (const Item& it : m_items)
        if (it.ParentGroup == parentGroup && it.Name == name)
            visit(it);
}

// The writable twin, used by the Edit methods. A visitor must not add items, because a growing
// table would invalidate the loop.
template <typename Visit>
void Quadrel::forEachMatch(const QString& parentGroup, const QString& name, Visit visit)
{
    for (Item& it : m_items)
        if (it.ParentGroup == parentGroup && it.Name == name)
            visit(it);
}

// The reference holds until the next item is added, when the table may move; callers fill it at
// once.
Item& Quadrel::newItem(const QString& name, const QString& parentGroup, ItemType type)
{
    Item& it = m_items.emplace_back();
    it.Name = name;
    it.ParentGroup = parentGroup;
    it.Type = type;
    return it;
}

void Quadrel::AddGroup(const QString& Name)
{
    // The table and the combo receive the same names in the same order, so an index from
    // GetGroupIndex also fits the combo.
    m_groups.push_back({Name, 0});
    // Adding leaves the selection as it was, also on an empty list (where
    // the combo would select its first entry by itself).
    const int selected = m_pobject->currentIndex();
    m_pobject->addItem(Name);
    // On an empty list the index goes from -1 to 0 with the first entry and is set back to -1
    // here.
    if (m_pobject->currentIndex() != selected)
        m_pobject->setCurrentIndex(selected);
}

// Like the other Add methods, this touches storage alone; the row appears at the next Refresh.
void Quadrel::AddStringItem(const StringItem& Item)
{
    newItem(Item.Name, Item.ParentGroup, StringValue).Values.Value = Item.Value;
}

void Quadrel::AddBooleanItem(const BooleanItem& Item)
{
    newItem(Item.Name, Item.ParentGroup, BooleanValue).Values.Value = boolText(Item.Value);
}

void Quadrel::AddFontItem(const FontItem& Item)
{
    // Qualified because the parameter Item hides the type of that name.
    quadrel::Item& it = newItem(Item.Name, Item.ParentGroup, FontValue);
    // Stored exactly as EditFontItemValue writes it.
    const FontType& f = Item.Font;
    // The slots run bold, italic, underline, strike-through, unlike the fields of FontType, and
    // GetFontItemValue reads them in this order. Size 10 and colour 255 are held as "10" and
    // "255".
    it.Values = {f.Name, QString::number(f.Size), QString::number(f.Color), boolText(f.Bold),
                 boolText(f.Italic), boolText(f.Underline), boolText(f.StrikeThru)};
}

ItemType Quadrel::GetItemType(const QString& ParentGroup, const QString& Name) const
{
    // An unknown name counts as a string; among duplicates the last one added decides.
    ItemType type = StringValue;
    forEachMatch(ParentGroup, Name, [&](const quadrel::Item& it) { type = it.Type; });
    return type;
}

// A reader walks with the names the record came with and fills it from
// every match, so the last match's values stay.
template <typename Record, typename Fill>
void Quadrel::readInto(Record& record, Fill fill) const
{
    // Without a match the record stays as the caller passed it, and no error is raised.
    const QString group = record.ParentGroup;
    const QString name = record.Name;
    forEachMatch(group, name, [&](const quadrel::Item& it) {
        record.Name = it.Name;
        record.ParentGroup = it.ParentGroup;
        fill(it.Values);
    });
}

void Quadrel::GetStringItemValue(StringItem& Item) const
{
    readInto(Item, [&](const ValueList& v) { Item.Value = v.Value; });
}

void Quadrel::GetBooleanItemValue(BooleanItem& Item) const
{
    // The item's type is not checked; what counts is whether its text reads as a boolean,
    // otherwise readBool raises a type mismatch.
    readInto(Item, [&](const ValueList& v) { Item.Value = readBool(v.Value); });
}

void Quadrel::GetFontItemValue(FontItem& Item) const
{
    readInto(Item, [&](const ValueList& v) {
        FontType& f = Item.Font;
        f.Name = v.Value;
        // The conversions run in sequence: if one raises, the fields before it are already
        // overwritten and those after it keep their old values.
        f.Size = readByte(v.Value1);
        f.Color = plat::CLng(v.Value2);
        f.Bold = readBool(v.Value3);
        f.Italic = readBool(v.Value4);
        f.Underline = readBool(v.Value5);
        f.StrikeThru = readBool(v.Value6);
    });
}

// An unknown name gives the number of groups, not -1: with three groups it returns 3, which
// SelectGroup refuses as a position.
qint32 Quadrel::GetGroupIndex(const QString& Name) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].Name == Name)
            return qint32(i);
    return qint32(m_groups.size());
}

// Writes to every match and does nothing without one. The rows on show keep the old text until
// Refresh.
void Quadrel::EditStringItemValue(const StringItem& Item)
{
    forEachMatch(Item.ParentGroup, Item.Name, [&](quadrel::Item& it) { it.Values.Value = Item.Value; });
}

void Quadrel::EditBooleanItemValue(const BooleanItem& Item)
{
    forEachMatch(Item.ParentGroup, Item.Name, [&](quadrel::Item& it) { it.Values.Value = boolText(Item.Value); });
}

void Quadrel::EditFontItemValue(const FontItem& Item)
{
    const FontType& f = Item.Font;
    // The slot order must stay that of AddFontItem and GetFontItemValue, or italic and underline
    // would change places.
    forEachMatch(Item.ParentGroup, Item.Name, [&](quadrel::Item& it) {
        it.Values.Value = f.Name;
        it.Values.Value1 = QString::number(f.Size);
        it.Values.Value2 = QString::number(f.Color);
        it.Values.Value3 = boolText(f.Bold);
        it.Values.Value4 = boolText(f.Italic);
        it.Values.Value5 = boolText(f.Underline);
        it.Values.Value6 = boolText(f.StrikeThru);
    });
}

// ---- Showing the rows -------------------------------------------------------------

QString Quadrel::selectedGroupText() const
{
    // No selection gives an empty text, which could also be a group's name, so Refresh tests the
    // index itself.
    const int i = m_pobject->currentIndex();
    return i >= 0 ? m_pobject->itemText(i) : QString();
}

// Rebuilds the rows from storage and selects row 0, so an earlier selection is not kept.
void Quadrel::Refresh()
{
    ClearRows();
    // With no group selected no row is shown.
    if (m_pobject->currentIndex() >= 0) {
        const QString group = selectedGroupText();
        for (size_t i = 0; i < m_items.size(); ++i) {
            const quadrel::Item& it = m_items[i];
            if (it.ParentGroup != group)
                continue;
            // Booleans are shown as Sì or No whatever text is stored; a font row shows just the
            // font's name, its first slot.
            const QString value = it.Type == BooleanValue ? (readBool(it.Values.Value) ? yesText() : noText()) : it.Values.Value;
            AddRow(it.Name, value);
        }
    }
    // Called for an empty group as well, since it also hides the editor of the former row.
    SelectRow(0);
}

void Quadrel::Clear()
{
    // One entry stays, because AddRow and ClearRows use the front of the pool.
    m_names.resize(1);
    m_values.resize(1);
    m_pobject->clear();
    m_nextRowTop = 0;
    m_rowCount = 0;
    m_groups = {};
    m_items = {};
    m_picture2->update();
}

void Quadrel::SelectGroup(const QVariant& GroupNameOrIndex)
{
    // A numeric argument is a position, anything else a name. With three groups -1 to 2 are
    // accepted, and -1 deselects, which leaves the grid without rows.
    if (plat::IsNumeric(GroupNameOrIndex)) {
        const qint16 position = plat::CInt(GroupNameOrIndex);
        if (position < -1 || position >= m_pobject->count())
            plat::raise(plat::ErrInvalidCall);
        m_pobject->setCurrentIndex(position);
        // setCurrentIndex does not emit activated, so the event and the rebuild are started by
        // hand.
        groupChange();
    } else {
        const QString name = GroupNameOrIndex.toString();
        for (int i = 0; i < m_pobject->count(); ++i) {
            // The first group of that name wins. An unknown name raises neither error nor event.
            if (m_pobject->itemText(i) == name) {
                m_pobject->setCurrentIndex(i);
                groupChange();
                break;
            }
        }
    }
    // Also reached when no name matched, so the rows are rebuilt from storage in that case too.
    Refresh();
}

void Quadrel::groupChange()
{
    // The event goes out before the rows change.
    emit QuadrelEvents::SelectGroup(selectedGroupText());
    // A directly connected handler has finished by now, so items it added or edited already show
    // in these rows.
    Refresh();
}

} // namespace quadrel
