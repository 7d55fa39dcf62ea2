#pragma once
#include <QString>

namespace xlsx::detail {

// Built-in number formats that show a date or a time.
bool isBuiltinDateFormat(int id);
// A format code shows a date or a time when its first section holds a date or time letter
// outside quotes, escapes and brackets, or an elapsed-time bracket such as [h].
bool isDateFormatCode(const QString& code);

}  // namespace xlsx::detail
