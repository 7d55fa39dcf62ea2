#include "codec.h"

#include <cstring>
#include <vector>

namespace docstore::detail {

namespace {

enum Tag : unsigned char { TNull = 0, TFalse = 1, TTrue = 2, TInt = 3, TDouble = 4, TString = 5, TMap = 6, TList = 7 };
constexpr unsigned char kVersion = 1;

void putVarint(QByteArray& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.append(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

void putFixed(QByteArray& out, std::uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    out.append(b, 8);
}

void putString(QByteArray& out, const QString& s) {
    const QByteArray u = s.toUtf8();
    putVarint(out, std::uint64_t(u.size()));
    out.append(u);
}

void putValue(QByteArray& out, const Value& v);

void putMapBody(QByteArray& out, const Map& m) {
    putVarint(out, std::uint64_t(m.size()));
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        putString(out, it.key());
        putValue(out, it.value());
    }
}

void putValue(QByteArray& out, const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::DeleteField: out.append(char(TNull)); break;
    case Value::Type::Bool: out.append(char(v.toBool() ? TTrue : TFalse)); break;
    case Value::Type::Int:
        out.append(char(TInt));
        putFixed(out, std::uint64_t(v.toInt()));
        break;
    case Value::Type::Double: {
        out.append(char(TDouble));
        const double d = v.toDouble();
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        putFixed(out, bits);
        break;
    }
    case Value::Type::String:
        out.append(char(TString));
        putString(out, v.toString());
        break;
    case Value::Type::Map:
        out.append(char(TMap));
        putMapBody(out, v.toMap());
        break;
    case Value::Type::List: {
        out.append(char(TList));
        const List& l = v.toList();
        putVarint(out, std::uint64_t(l.size()));
        for (const Value& x : l) putValue(out, x);
        break;
    }
    }
}

struct Reader {
    const unsigned char* p;
    const unsigned char* end;
    DecodeMemo* memo;
    bool ok = true;
    int depth = 0;

    bool varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) return ok = false;
            const unsigned char b = *p++;
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return ok = false;
    }
    bool fixed(std::uint64_t& v) {
        if (end - p < 8) return ok = false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
        p += 8;
        return true;
    }
    bool string(QString& s) {
        std::uint64_t n;
        if (!varint(n) || std::uint64_t(end - p) < n) return ok = false;
        s = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n));
        p += n;
        return true;
    }
    bool memoString(QString& s, std::vector<std::pair<QByteArray, QString>>& cache, std::size_t at) {
        std::uint64_t n;
        if (!varint(n) || std::uint64_t(end - p) < n) return ok = false;
        if (at < cache.size() && std::uint64_t(cache[at].first.size()) == n &&
            std::memcmp(cache[at].first.constData(), p, n) == 0) {
            s = cache[at].second;
        } else {
            s = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n));
            if (at < 64) {
                if (cache.size() <= at) cache.resize(at + 1);
                cache[at] = {QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)), s};
            }
        }
        p += n;
        return true;
    }
    bool mapBody(Map& m) {
        std::uint64_t n;
        if (!varint(n) || n > std::uint64_t(end - p)) return ok = false;
        if (++depth > 100) return ok = false;
        const bool top = depth == 1 && memo;
        for (std::uint64_t i = 0; i < n; ++i) {
            QString k;
            Value v;
            if (top) {
                if (!memoString(k, memo->keys, i)) return ok = false;
                if (p < end && *p == TString) {
                    ++p;
                    QString text;
                    if (!memoString(text, memo->texts, i)) return ok = false;
                    m.insert(m.cend(), k, Value(std::move(text)));
                    continue;
                }
            } else if (!string(k)) {
                return ok = false;
            }
            if (!value(v)) return ok = false;
            // Keys come in order: append at the end without a search.
            m.insert(m.cend(), k, std::move(v));
        }
        --depth;
        return true;
    }
    bool value(Value& v) {
        if (p >= end) return ok = false;
        const unsigned char tag = *p++;
        switch (tag) {
        case TNull: v = Value(); return true;
        case TFalse: v = Value(false); return true;
        case TTrue: v = Value(true); return true;
        case TInt: {
            std::uint64_t x;
            if (!fixed(x)) return false;
            v = Value(static_cast<long long>(x));
            return true;
        }
        case TDouble: {
            std::uint64_t x;
            if (!fixed(x)) return false;
            double d;
            std::memcpy(&d, &x, 8);
            v = Value(d);
            return true;
        }
        case TString: {
            QString s;
            if (!string(s)) return false;
            v = Value(std::move(s));
            return true;
        }
        case TMap: {
            Map m;
            if (!mapBody(m)) return false;
            v = Value(std::move(m));
            return true;
        }
        case TList: {
            std::uint64_t n;
            if (!varint(n) || n > std::uint64_t(end - p)) return ok = false;
            if (++depth > 100) return ok = false;
            List l;
            l.reserve(qsizetype(n));
            for (std::uint64_t i = 0; i < n; ++i) {
                Value x;
                if (!value(x)) return false;
                l.push_back(std::move(x));
            }
            --depth;
            v = Value(std::move(l));
            return true;
        }
        default: return ok = false;
        }
    }
};

}  // namespace

QByteArray encodeMap(const Map& m) {
    QByteArray out;
    out.reserve(64 + m.size() * 24);
    out.append(char(kVersion));
    putMapBody(out, m);
    return out;
}

std::shared_ptr<const Map> decodeMap(const char* data, std::size_t size, DecodeMemo* memo) {
    if (size < 1 || static_cast<unsigned char>(data[0]) != kVersion) return nullptr;
    Reader r{reinterpret_cast<const unsigned char*>(data) + 1, reinterpret_cast<const unsigned char*>(data) + size, memo};
    auto m = std::make_shared<Map>();
    if (!r.mapBody(*m) || r.p != r.end) return nullptr;
    return m;
}

}  // namespace docstore::detail
