#pragma once
// Typed document values: null, bool, 64-bit integer, double, string, map, list.
// An integer and a double never turn into each other; null is a value of its own,
// distinct from a key that is absent.
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

namespace docstore {

class Value;
// Keys in code-unit order; the order carries no meaning for documents.
using Map = QMap<QString, Value>;
using List = QList<Value>;

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Map, List, DeleteField, Increment };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : type_(Type::Bool), v_(b) {}
    Value(int i) : type_(Type::Int), v_(std::int64_t(i)) {}
    Value(long i) : type_(Type::Int), v_(std::int64_t(i)) {}
    Value(long long i) : type_(Type::Int), v_(std::int64_t(i)) {}
    Value(unsigned i) : type_(Type::Int), v_(std::int64_t(i)) {}
    Value(unsigned long i) : type_(Type::Int), v_(std::int64_t(i)) {}       // above 2^63-1: wraps
    Value(unsigned long long i) : type_(Type::Int), v_(std::int64_t(i)) {}  // above 2^63-1: wraps
    Value(double d) : type_(Type::Double), v_(d) {}
    Value(const QString& s) : type_(Type::String), v_(s) {}
    Value(QString&& s) : type_(Type::String), v_(std::move(s)) {}
    Value(const char* utf8) : type_(Type::String), v_(QString::fromUtf8(utf8)) {}
    Value(const Map& m);
    Value(Map&& m);
    Value(const List& l);
    Value(List&& l);

    // In set with merge and in update: removes the key from the stored document.
    static Value deleteField();
    // In set with merge and in update: the stored number plus by, worked out by the server in
    // the write's own transaction (a missing or non-numeric field counts as 0). An integer added
    // to an integer stays one; a double on either side gives a double.
    static Value increment(int by) { return increment(static_cast<long long>(by)); }
    static Value increment(long by) { return increment(static_cast<long long>(by)); }
    static Value increment(long long by);
    static Value increment(double by);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInt() const { return type_ == Type::Int; }
    bool isDouble() const { return type_ == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type_ == Type::String; }
    bool isMap() const { return type_ == Type::Map; }
    bool isList() const { return type_ == Type::List; }
    bool isDeleteField() const { return type_ == Type::DeleteField; }
    bool isIncrement() const { return type_ == Type::Increment; }
    // What an increment adds (an integer or a double); null for any other value.
    Value incrementBy() const;

    // Strict accessors: the value of that type, else the given default.
    bool toBool(bool def = false) const { return isBool() ? std::get<bool>(v_) : def; }
    std::int64_t toInt(std::int64_t def = 0) const { return isInt() ? std::get<std::int64_t>(v_) : def; }
    // A double, or an integer widened to double.
    double toDouble(double def = 0) const;
    QString toString(const QString& def = {}) const& { return isString() ? std::get<QString>(v_) : def; }
    // From a value about to go: the text is moved out, not shared.
    QString toString(const QString& def = {}) && { return isString() ? std::get<QString>(std::move(v_)) : def; }
    const Map& toMap() const;    // empty map unless a map
    const List& toList() const;  // empty list unless a list

    // Same type and same content (1 and 1.0 differ; NaN equals NaN).
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    // A short readable form for logs and test output (strings quoted, maps in braces).
    QString debugString() const;

private:
    Type type_ = Type::Null;
    // Maps and lists are shared and never changed after construction: copies are cheap.
    std::variant<std::monostate, bool, std::int64_t, double, QString, std::shared_ptr<const Map>,
                 std::shared_ptr<const List>>
        v_;
};

// Deep equality of two maps with the same rules as Value's.
bool sameData(const Map& a, const Map& b);

}  // namespace docstore
