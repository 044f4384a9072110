#pragma once
// The settings file's text read as Qt's settings store reads its INI files
// (the other programs of the suite write the same file through it): each
// key ("section/key"), its value as the store gives it. No store object is
// made: a store of the file takes locks the store's writes hold while they
// wait for the file's lock and sync it.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <map>

namespace plat {

std::map<QString, QVariant> readSettingsText(const QByteArray& text);

// A key as the store spells it: no empty parts, no slash at either end
// ("/a//b/" is "a/b").
QString settingsKey(const QString& key);

} // namespace plat
