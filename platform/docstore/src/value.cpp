/*
 * Builds, reads, compares and prints the values that documents are made of. A value is a type tag
 * with a variant beside it, and the tag decides how the variant is read. Maps and lists are held
 * through shared pointers to const data, so comparing can begin with their addresses. The delete
 * and increment markers are ordinary values under tags of their own.
 */
#include "docstore/value.h"

#include <cmath>
#include <charconv>

namespace docstore {

namespace {
// toMap() returns a reference, so a value of another type needs an empty map that outlives the
// call.
const Map& emptyMap() {
    static const Map m;
    return m;
}
const List& emptyList() {
    static const List l;
    return l;
}
}  // namespace

Value::Value(const Map& m) : type_(Type::Map), v_(std::make_shared<const Map>(m)) {}
Value::Value(Map&& m) : type_(Type::Map), v_(std::make_shared<const Map>(std::move(m))) {}
Value::Value(const List& l) : type_(Type::List), v_(std::make_shared<const List>(l)) {}
Value::Value(List&& l) : type_(Type::List), v_(std::make_shared<const List>(std::move(l))) {}

Value Value::deleteField() {
    Value v;
    v.type_ = Type::DeleteField;
    return v;
}

Value Value::increment(long long by) {
    Value v(by);
    v.type_ = Type::Increment;
    return v;
}

Value Value::increment(double by) {
    Value v(by);
    v.type_ = Type::Increment;
    return v;
}

// The tag no longer tells integer from double, so the variant is asked. The result is a plain
// number, or a null value when this is no increment.
Value Value::incrementBy() const {
    if (!isIncrement()) return {};
    if (std::holds_alternative<double>(v_)) return Value(std::get<double>(v_));
    return Value(static_cast<long long>(std::get<std::int64_t>(v_)));
}

// Integers beyond 2^53 may be rounded. Other types, increments among them, give def.
double Value::toDouble(double def) const {
    if (isDouble()) return std::get<double>(v_);
    if (isInt()) return static_cast<double>(std::get<std::int64_t>(v_));
    return def;
}

const Map& Value::toMap() const { return isMap() ? *std::get<std::shared_ptr<const Map>>(v_) : emptyMap(); }
const List& Value::toList() const { return isList() ? *std::get<std::shared_ptr<const List>>(v_) : emptyList(); }

bool operator==(const Value& a, const Value& b) {
    // Tags must match first, so the integer 1 and the double 1.0 are different values.
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case Value::Type::Null:
    case Value::Type::DeleteField: return true;
    case Value::Type::Bool: return a.toBool() == b.toBool();
    case Value::Type::Int: return a.toInt() == b.toInt();
    case Value::Type::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Stricter than == for zeros, as 0.0 and -0.0 differ, and looser for NaN, which equals NaN
        // here. Otherwise a document holding a NaN would differ from its own copy.
        return x == y ? std::signbit(x) == std::signbit(y) : (std::isnan(x) && std::isnan(y));
    }
    case Value::Type::String: return a.toString() == b.toString();
    case Value::Type::Increment: return a.incrementBy() == b.incrementBy();
    case Value::Type::Map: return &a.toMap() == &b.toMap() || sameData(a.toMap(), b.toMap());
    case Value::Type::List: {
        const List &x = a.toList(), &y = b.toList();
        if (&x == &y) return true;
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!(x.at(i) == y.at(i))) return false;
        return true;
    }
    }
    return false;
}

// Pairs entries by position, so equal maps must iterate in the same order. The size check keeps ib
// from running past its end.
bool sameData(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if (ia.key() != ib.key() || !(ia.value() == ib.value())) return false;
    }
    return true;
}

// For people to read, not to parse back: quotes inside strings are not escaped.
QString Value::debugString() const {
    switch (type_) {
    case Type::Null: return QStringLiteral("null");
    case Type::DeleteField: return QStringLiteral("<delete>");
    case Type::Increment: return QStringLiteral("<+") + incrementBy().debugString() + u'>';
    case Type::Bool: return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int: return QString::number(toInt());
    case Type::Double: {
        const double d_ = toDouble();
        char buf[64];
        // to_chars writes the shortest digits that read back as the same double, with no
        // terminating zero, so the length comes from r.ptr.
        auto r = std::to_chars(buf, buf + sizeof buf, d_);
        QString s = QString::fromLatin1(buf, r.ptr - buf);
        // Keeps doubles apart from integers: 3.0 is written as "3" and becomes "3.0", while 1e+30,
        // inf and nan stay as they are.
        if (std::isfinite(d_) && !s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
        return s;
    }
    case Type::String: return u'"' + toString() + u'"';
    case Type::Map: {
        QString out = QStringLiteral("{");
        bool first = true;
        const Map& m = toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += it.key() + QStringLiteral(": ") + it.value().debugString();
        }
        return out + u'}';
    }
    case Type::List: {
        QString out = QStringLiteral("[");
        const List& l = toList();
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i) out += QStringLiteral(", ");
            out += l.at(i).debugString();
        }
        return out + u']';
    }
    }
    return {};
}

}  // namespace docstore
