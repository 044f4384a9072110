#pragma once
// A screen's controls found by name: the first search walks the screen's
// tree, later ones for the same name are a lookup. A card read or shown
// names every box it fills, many times over.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace plat {

class ControlIndex {
public:
    explicit ControlIndex(const QWidget* root)
        : m_root(root)
    {
    }

    // The control named name under the root (what findChild finds); null
    // when there is none.
    QWidget* find(const QString& name) const;

private:
    const QWidget* m_root;
    mutable QHash<QString, QPointer<QWidget>> m_known;
};

} // namespace plat
