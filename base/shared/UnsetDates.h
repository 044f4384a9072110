#pragma once
// A date picker always shows some date, so a stored date that is empty
// would come back on a save as whatever the picker last showed. The card
// notes the pickers it loaded from an empty date; such a picker is saved
// empty again unless the user changed it.
#include <QSet>

class QDateTimeEdit;

namespace BRT2Base {

class UnsetDates {
public:
    // From now on a change of picker's date (by the user) makes it set.
    void watch(QDateTimeEdit* picker);
    // The card loaded picker from an empty stored date.
    void markUnset(QDateTimeEdit* picker) { m_unset.insert(picker); }
    void clear() { m_unset.clear(); }
    bool unset(const QDateTimeEdit* picker) const { return m_unset.contains(picker); }

private:
    QSet<const QDateTimeEdit*> m_unset;
};

} // namespace BRT2Base
