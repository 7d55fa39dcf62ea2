#pragma once
// The per-user key-value preference store.
#include <QString>

namespace prefs {

// Texts and truth values kept per user between runs. The file lives in the user's
// configuration folder, or where QUARNEL_PREFS_FILE points (tests, several profiles).
QString filePath();
QString getString(const QString& key, const QString& fallback = {});
// The setters write through to the file and tell whether it was stored.
bool setString(const QString& key, const QString& value);
bool getBool(const QString& key, bool fallback = false);
bool setBool(const QString& key, bool value);
bool contains(const QString& key);
void remove(const QString& key);

}  // namespace prefs
