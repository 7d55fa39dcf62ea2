/*
 * Reads and writes preferences in one INI file through QSettings. Each access opens its own
 * QSettings on filePath(), so no state is held here and a changed environment variable takes
 * effect at the next call.
 */
#include "prefs/prefs.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace prefs {

QString filePath() {
    // A variable set to an empty text counts as unset.
    const QString env = qEnvironmentVariable("QUARNEL_PREFS_FILE");
    if (!env.isEmpty()) return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + "/.config";
    return dir + "/quarnel/preferences.ini";
}

namespace {
QSettings store() { return QSettings(filePath(), QSettings::IniFormat); }
}  // namespace

QString getString(const QString& key, const QString& fallback) {
    const QVariant v = store().value(key);
    return v.isValid() ? v.toString() : fallback;
}

bool setString(const QString& key, const QString& value) {
    QSettings s = store();
    s.setValue(key, value);
    // setValue() alone may leave the write for later; without sync() the status could not tell of
    // a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool getBool(const QString& key, bool fallback) {
    const QVariant v = store().value(key);
    return v.isValid() ? v.toBool() : fallback;
}

bool setBool(const QString& key, bool value) {
    QSettings s = store();
    s.setValue(key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool contains(const QString& key) { return store().contains(key); }

void remove(const QString& key) {
    QSettings s = store();
    s.remove(key);
    s.sync();
}

}  // namespace prefs
