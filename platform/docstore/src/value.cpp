#include "docstore/value.h"

#include <cmath>
#include <charconv>

namespace docstore {

namespace {
const Map& emptyMap() {
    static const Map m;
    return m;
}
const List& emptyList() {
    static const List l;
    return l;
}
}  // namespace

Value::Value(const QString& s) : type_(Type::String), s_(std::make_shared<const QString>(s)) {}
Value::Value(QString&& s) : type_(Type::String), s_(std::make_shared<const QString>(std::move(s))) {}
Value::Value(const char* utf8) : type_(Type::String), s_(std::make_shared<const QString>(QString::fromUtf8(utf8))) {}
Value::Value(const Map& m) : type_(Type::Map), m_(std::make_shared<const Map>(m)) {}
Value::Value(Map&& m) : type_(Type::Map), m_(std::make_shared<const Map>(std::move(m))) {}
Value::Value(const List& l) : type_(Type::List), l_(std::make_shared<const List>(l)) {}
Value::Value(List&& l) : type_(Type::List), l_(std::make_shared<const List>(std::move(l))) {}

Value Value::deleteField() {
    Value v;
    v.type_ = Type::DeleteField;
    return v;
}

double Value::toDouble(double def) const {
    if (isDouble()) return d_;
    if (isInt()) return static_cast<double>(i_);
    return def;
}

QString Value::toString(const QString& def) const { return isString() ? *s_ : def; }
const Map& Value::toMap() const { return isMap() ? *m_ : emptyMap(); }
const List& Value::toList() const { return isList() ? *l_ : emptyList(); }

bool operator==(const Value& a, const Value& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case Value::Type::Null:
    case Value::Type::DeleteField: return true;
    case Value::Type::Bool: return a.b_ == b.b_;
    case Value::Type::Int: return a.i_ == b.i_;
    case Value::Type::Double:
        return a.d_ == b.d_ ? std::signbit(a.d_) == std::signbit(b.d_) : (std::isnan(a.d_) && std::isnan(b.d_));
    case Value::Type::String: return a.s_ == b.s_ || *a.s_ == *b.s_;
    case Value::Type::Map: return a.m_ == b.m_ || sameData(*a.m_, *b.m_);
    case Value::Type::List: {
        if (a.l_ == b.l_) return true;
        if (a.l_->size() != b.l_->size()) return false;
        for (qsizetype i = 0; i < a.l_->size(); ++i)
            if (!(a.l_->at(i) == b.l_->at(i))) return false;
        return true;
    }
    }
    return false;
}

bool sameData(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if (ia.key() != ib.key() || !(ia.value() == ib.value())) return false;
    }
    return true;
}

QString Value::debugString() const {
    switch (type_) {
    case Type::Null: return QStringLiteral("null");
    case Type::DeleteField: return QStringLiteral("<delete>");
    case Type::Bool: return b_ ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int: return QString::number(i_);
    case Type::Double: {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d_);
        QString s = QString::fromLatin1(buf, r.ptr - buf);
        if (std::isfinite(d_) && !s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
        return s;
    }
    case Type::String: return u'"' + *s_ + u'"';
    case Type::Map: {
        QString out = QStringLiteral("{");
        bool first = true;
        for (auto it = m_->cbegin(); it != m_->cend(); ++it) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += it.key() + QStringLiteral(": ") + it.value().debugString();
        }
        return out + u'}';
    }
    case Type::List: {
        QString out = QStringLiteral("[");
        for (qsizetype i = 0; i < l_->size(); ++i) {
            if (i) out += QStringLiteral(", ");
            out += l_->at(i).debugString();
        }
        return out + u']';
    }
    }
    return {};
}

}  // namespace docstore
