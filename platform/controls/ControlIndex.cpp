#include "platform/controls/ControlIndex.h"

namespace plat {

QWidget* ControlIndex::find(const QString& name) const
{
    // A control deleted, renamed or moved away is searched for again.
    if (const auto it = m_known.constFind(name); it != m_known.constEnd()) {
        QWidget* w = it->data();
        if (w && w->objectName() == name && m_root->isAncestorOf(w))
            return w;
    }
    QWidget* w = m_root->findChild<QWidget*>(name);
    if (w)
        m_known.insert(name, w);
    else
        m_known.remove(name);
    return w;
}

} // namespace plat
