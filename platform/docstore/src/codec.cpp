/*
 * Turns a Map into a compact byte string and back, and reads single values out of such bytes
 * without building the whole Map. The bytes are a version byte, then the outer map's entry count
 * and entries, with a tag in front of each value and variable-length counts. Writing goes through
 * mutually recursive put functions; Reader mirrors them to build values, while Walker passes over
 * the same layout and just checks or skips. In-place lookup has a fixed order: scanMap first
 * validates the bytes and fills Entries, then findValue or findText uses that result on the same
 * bytes. Per-thread memos let repeated keys and texts be reused between documents.
 */
#include "codec.h"

#include "per_thread.h"

#include <cstring>
#include <vector>

namespace docstore::detail {

namespace {

// These numbers stand in the encoded bytes, so changing one makes existing encodings read as
// something else. A new kind needs a new number and a case in putValue, Reader::value and
// Walker::value.
enum Tag : unsigned char { TNull = 0, TFalse = 1, TTrue = 2, TInt = 3, TDouble = 4, TString = 5, TMap = 6, TList = 7 };
constexpr unsigned char kVersion = 1;

// Seven bits per byte, lowest group first, with the high bit set while more follow. 300 becomes
// 0xAC 0x02: the low seven bits 0x2C with the high bit set, then 300 >> 7 = 2. Zero still takes
// one byte.
void putVarint(QByteArray& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.append(char((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// The bytes are taken out by shifts, lowest first, so the result does not depend on the machine's
// byte order.
void putFixed(QByteArray& out, std::uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    out.append(b, 8);
}

void putString(QByteArray& out, const QString& s) {
    // The length written is that of the UTF-8 bytes, not of the UTF-16 text, because readers use
    // it to skip bytes.
    const QByteArray u = s.toUtf8();
    putVarint(out, std::uint64_t(u.size()));
    out.append(u);
}

// Declared ahead because maps and values write each other recursively.
void putValue(QByteArray& out, const Value& v);

// Writes no tag: putValue adds TMap for a nested map, while the outermost one follows the version
// byte directly. Entries go out in the map's own iteration order, which scanMap and the decoder's
// append at the end rely on.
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
    case Value::Type::DeleteField:
    // DeleteField and Increment have no encoding of their own and come back as null, so a caller
    // that needs their meaning must apply them before encoding.
    case Value::Type::Increment: out.append(char(TNull)); break;
    case Value::Type::Bool: out.append(char(v.toBool() ? TTrue : TFalse)); break;
    case Value::Type::Int:
        out.append(char(TInt));
        putFixed(out, std::uint64_t(v.toInt()));
        break;
    case Value::Type::Double: {
        out.append(char(TDouble));
        const double d = v.toDouble();
        std::uint64_t bits;
        // Copying the bit pattern keeps the exact double, including negative zero and NaN, where a
        // numeric conversion would not.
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

// A cursor over borrowed bytes that builds values. A false return leaves p, depth and the output
// part way through, so the whole read must be given up rather than resumed.
struct Reader {
    const unsigned char* p;
    const unsigned char* end;
    bool ok = true;
    int depth = 0;

    bool varint(std::uint64_t& v) {
        v = 0;
        // The shift runs from 0 to 63 in sevens, so ten bytes are read at most. A tenth byte that
        // still asks for more is refused, which also keeps the shift below the width of the type.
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
        // The length is compared with the bytes left before p moves. Adding an unchecked length to
        // p could already run past the buffer.
        if (!varint(n) || std::uint64_t(end - p) < n) return ok = false;
        s = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n));
        p += n;
        return true;
    }
    // Documents of one collection mostly repeat their keys and many of their texts: the
    // previous document's top-level strings are reused instead of allocated again.
    struct Memo {
        // Both are indexed by an entry's position in the outer map and pair the stored bytes with
        // the text made from them. The two lists are separate because a key and its text share a
        // position.
        std::vector<std::pair<QByteArray, QString>> keys, texts;
    };
    static Memo& memo() { return perThread<Memo>(); }
    bool memoString(QString& s, std::vector<std::pair<QByteArray, QString>>& cache, std::size_t at) {
        std::uint64_t n;
        if (!varint(n) || std::uint64_t(end - p) < n) return ok = false;
        // Comparing raw bytes first means a hit needs no UTF-8 decoding and shares the earlier
        // QString. Slots that resize has merely created pair empty bytes with empty text, so they
        // match a zero length correctly.
        if (at < cache.size() && std::uint64_t(cache[at].first.size()) == n &&
            std::memcmp(cache[at].first.constData(), p, n) == 0) {
            s = cache[at].second;
        } else {
            s = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n));
            // Positions from 64 on are decoded anew, which bounds what a thread keeps. A miss
            // below that replaces the slot, so the cache follows the latest document.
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
        // An entry takes at least two bytes, a key length and a tag, so a count above the bytes
        // left cannot be right. Refusing it here avoids a long loop on a damaged count.
        if (!varint(n) || n > std::uint64_t(end - p)) return ok = false;
        if (++depth > kMaxDepth) return ok = false;
        // decodeMap starts at depth 0, so its outer map has depth 1 here. findValue starts at 1,
        // which puts maps under it at 2 or more and keeps them out of the memo, whose positions
        // mean top-level entries.
        const bool top = depth == 1;
        Memo& mm = memo();
        for (std::uint64_t i = 0; i < n; ++i) {
            QString k;
            Value v;
            if (top) {
                if (!memoString(k, mm.keys, i)) return ok = false;
                // The tag is just looked at: p moves past it for a string, while other kinds leave
                // it for value() to read.
                if (p < end && *p == TString) {
                    ++p;
                    QString text;
                    if (!memoString(text, mm.texts, i)) return ok = false;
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
            // The cast restores the sign: -1 was written as eight 0xFF bytes and comes back as -1.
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
            // A list item takes at least one byte, its tag, so this check also caps the reserve
            // below by the size of the input.
            if (!varint(n) || n > std::uint64_t(end - p)) return ok = false;
            if (++depth > kMaxDepth) return ok = false;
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

// Walks an encoding without building anything: checks it and finds where things stand.
struct Walker {
    const unsigned char* p;
    const unsigned char* end;
    int depth = 0;

    bool varint(std::uint64_t& v) {
        // Lengths and counts below 128 fit in one byte, so this common case skips the loop.
        if (p < end && *p < 0x80) {
            v = *p++;
            return true;
        }
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) return false;
            const unsigned char b = *p++;
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // Steps over a length-prefixed run, be it a key or a text, and hands its length back in n. On
    // success p stands just after the run.
    bool bytes(std::uint64_t& n) {
        if (!varint(n) || std::uint64_t(end - p) < n) return false;
        p += n;
        return true;
    }
    // Expects p on a tag and leaves it just after the value, nested contents included, which is
    // what lets lookups step from entry to entry.
    bool value() {
        if (p >= end) return false;
        switch (*p++) {
        case TNull:
        case TFalse:
        case TTrue: return true;
        case TInt:
        case TDouble:
            if (end - p < 8) return false;
            p += 8;
            return true;
        case TString: {
            std::uint64_t n;
            return bytes(n);
        }
        case TMap: {
            std::uint64_t n;
            if (!varint(n) || n > std::uint64_t(end - p) || ++depth > kMaxDepth) return false;
            for (std::uint64_t i = 0; i < n; ++i) {
                std::uint64_t keyLen;
                if (!bytes(keyLen) || !value()) return false;
            }
            --depth;
            return true;
        }
        case TList: {
            std::uint64_t n;
            if (!varint(n) || n > std::uint64_t(end - p) || ++depth > kMaxDepth) return false;
            for (std::uint64_t i = 0; i < n; ++i)
                if (!value()) return false;
            --depth;
            return true;
        }
        default: return false;
        }
    }
};

// Ors the bytes together eight at a time and tests the high bits once at the end. The memcpy
// allows for p not being aligned. Leftover bytes land in the lowest byte of the same word, which
// the mask covers too; an empty key counts as ASCII.
bool isAscii(const unsigned char* p, std::size_t n) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        high |= w;
    }
    for (; i < n; ++i) high |= p[i];
    return (high & 0x8080808080808080ull) == 0;
}

// A key held as UTF-16 and an ASCII key as stored: the same text.
bool sameKey(QStringView key, const unsigned char* k, std::size_t n) {
    if (std::size_t(key.size()) != n) return false;
    const char16_t* u = key.utf16();
    unsigned diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= unsigned(u[i]) ^ k[i];
    return diff == 0;
}

// A key held as UTF-16 against an ASCII key as stored, in the order of UTF-16 code units.
int compareKey(QStringView key, const unsigned char* k, std::size_t n) {
    const std::size_t m = std::min<std::size_t>(std::size_t(key.size()), n);
    for (std::size_t i = 0; i < m; ++i) {
        const char16_t a = key[qsizetype(i)].unicode(), b = k[i];
        if (a != b) return a < b ? -1 : 1;
    }
    return std::size_t(key.size()) < n ? -1 : std::size_t(key.size()) > n ? 1 : 0;
}

// What a thread keeps while it reads documents in place, reached once per lookup.
struct ReadMemo {
    // Where a key (by the address of its characters: mostly literals) stood in the last document
    // read: documents of one collection mostly share their layout, and callers ask for the same
    // keys in turn.
    struct Hint {
        // The address is just a guess at the text, since memory can be reused for another key.
        // locateValue therefore compares the characters before it trusts entry, which also covers
        // the null key of an unused hint.
        const void* key = nullptr;
        int entry = 0;
    };
    static constexpr std::size_t kHints = 256;
    Hint hints[kHints];
    // Top-level texts: documents of one collection mostly repeat them (a code, a machine, a
    // user), so the texts last read at each entry are kept, a few per entry by a hash of their
    // bytes, and one already made is handed out again instead of being made anew.
    static constexpr std::size_t kEntries = 64, kSlots = 64;
    std::vector<QString> texts = std::vector<QString>(kEntries * kSlots);

    Hint& hint(const void* key) {
        // Keeping the top 8 bits of the 64-bit product gives 0 to 255, exactly the range of hints.
        // Two addresses that share a slot overwrite each other, which costs a search and not a
        // wrong answer.
        return hints[(std::uintptr_t(key) * 0x9E3779B97F4A7C15ull) >> 56];
    }
    bool text(std::size_t entry, const unsigned char* p, std::size_t n, QString& out) {
        // False means the text is not handled here and the caller must make it itself. The limits
        // on position and length bound the memory a thread holds.
        if (entry >= kEntries || n > 64) return false;
        std::uint32_t h = 2166136261u;
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
        // The low six bits of the hash choose one of the entry's 64 slots: entry 2 with low bits 5
        // uses slot 2 * 64 + 5 = 133. A collision replaces the text kept there.
        QString& t = texts[entry * kSlots + (h & (kSlots - 1))];
        // ASCII text compares unit by unit with its bytes; any other is simply made again.
        bool same = std::size_t(t.size()) == n;
        const char16_t* u = same ? reinterpret_cast<const char16_t*>(t.constData()) : nullptr;
        for (std::size_t i = 0; same && i < n; ++i) same = p[i] < 0x80 && u[i] == p[i];
        if (!same) t = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n));
        out = t;
        return true;
    }
};
// hint() shifts by 56 to get 8 bits, so the table size and that shift have to change together.
static_assert((ReadMemo::kHints & (ReadMemo::kHints - 1)) == 0 && ReadMemo::kHints == 256);

ReadMemo& readMemo() { return perThread<ReadMemo>(); }

// limit is the number of container levels still allowed at v. Plain values use none, and a
// container met at 0 is already too deep, so the recursion stops there.
bool valueDeeperThan(const Value& v, int limit) {
    if (!v.isMap() && !v.isList()) return false;
    if (limit <= 0) return true;
    if (v.isMap()) {
        for (const Value& x : v.toMap())
            if (valueDeeperThan(x, limit - 1)) return true;
    } else {
        for (const Value& x : v.toList())
            if (valueDeeperThan(x, limit - 1)) return true;
    }
    return false;
}

}  // namespace

// Validates the whole encoding and notes where keys stand. count, indexed and step are set only
// after everything has passed; after a false return, out may hold some offsets and must not be
// used for lookups.
bool scanMap(const char* data, std::size_t size, Entries& out) {
    out = Entries();
    if (size < 1 || static_cast<unsigned char>(data[0]) != kVersion) return false;
    const auto* base = reinterpret_cast<const unsigned char*>(data);
    // The document's own map is the first level, as the decoder counts.
    Walker w{base + 1, base + size, 1};
    std::uint64_t n;
    if (!w.varint(n) || n > std::uint64_t(w.end - w.p)) return false;
    // Rounds n / kIndexed up, so that one offset per step entries fits the array. For 2 * kIndexed
    // + 1 entries the step is 3.
    const std::uint64_t step = std::max<std::uint64_t>(1, (n + Entries::kIndexed - 1) / Entries::kIndexed);
    bool plain = true;
    const unsigned char* prev = nullptr;
    std::size_t prevLen = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const unsigned char* at = w.p;
        std::uint64_t len;
        if (!w.varint(len) || std::uint64_t(w.end - w.p) < len) return false;
        const unsigned char* key = w.p;
        w.p += len;
        // Once a key is not ASCII or not in order, plain stays false and the key checks stop, but
        // the walk goes on because the rest still has to be validated.
        if (plain) {
            plain = isAscii(key, std::size_t(len));
            // ASCII keys in strictly increasing byte order are in code unit order too (keys
            // mostly differ within their first bytes).
            if (plain && prev) {
                // Compares at the first differing byte, or by length when one key starts with the
                // other. "a" then "ab" passes; a repeated "a" fails because the lengths are equal,
                // so duplicates also clear plain.
                const std::size_t m = std::min<std::size_t>(prevLen, std::size_t(len));
                std::size_t j = 0;
                while (j < m && prev[j] == key[j]) ++j;
                plain = j < m ? prev[j] < key[j] : prevLen < len;
            }
            // The offset points at the key's length byte, counted from the version byte. It may be
            // cut to 16 bits in a large document, but indexed is then false and the offsets go
            // unused.
            if (plain && i % step == 0 && step <= 255) out.at[i / step] = std::uint16_t(at - base);
            prev = key;
            prevLen = std::size_t(len);
        }
        // The kinds most values are, walked here; maps and lists by the walker.
        if (w.p >= w.end) return false;
        switch (*w.p) {
        case TNull:
        case TFalse:
        case TTrue: ++w.p; break;
        case TInt:
        case TDouble:
            // Nine bytes are the tag, not yet passed here, and its eight-byte number.
            if (w.end - w.p < 9) return false;
            w.p += 9;
            break;
        case TString: {
            ++w.p;
            std::uint64_t bytes;
            if (!w.bytes(bytes)) return false;
            break;
        }
        default:
            // The tag is still unread, as value() expects. Unknown tags end up here as well and
            // are refused.
            if (!w.value()) return false;
        }
    }
    // Leftover bytes after the last entry make the encoding invalid, as in decodeMap.
    if (w.p != w.end) return false;
    // A count of -1 marks keys that cannot be compared byte by byte in order. locateValue finds
    // nothing in such a document, so a caller must tell this apart from an absent key.
    out.count = plain ? int(n) : -1;
    out.indexed = plain && step <= 255 && size < 65536;
    out.step = std::uint8_t(out.indexed ? step : 1);
    return true;
}

namespace {
// Where the value of a top-level key stands in a scanned encoding (null: absent), and the
// entry's position.
const unsigned char* locateValue(const char* data, std::size_t size, const Entries& e, QStringView key, std::size_t& entry,
                                 ReadMemo& memo) {
    if (e.count <= 0) return nullptr;
    const auto* base = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = base + size;
    // The entry's key at p: its bytes, and p moved past it.
    auto keyAt = [&](const unsigned char*& p, std::size_t& n) {
        Walker w{p, end};
        std::uint64_t len = 0;
        w.varint(len);
        n = std::size_t(len);
        const unsigned char* k = w.p;
        p = w.p + len;
        return k;
    };
    if (e.indexed) {
        const int step = e.step;
        // The entry i: from the offset kept for it or the one before it, walked on.
        auto entryAt = [&](int i) {
            Walker w{base + e.at[i / step], end};
            // With step 3, entry 7 starts from offset 2, which is entry 6, and skips one entry.
            for (int k = i % step; k > 0; --k) {
                std::uint64_t len = 0;
                w.bytes(len);
                w.value();
            }
            return w.p;
        };
        ReadMemo::Hint& hint = memo.hint(key.utf16());
        // The hint may come from a longer document, so its entry is checked against this one's
        // count before an offset is read.
        if (hint.key == key.utf16() && hint.entry < e.count) {
            const unsigned char* p = step == 1 ? base + e.at[hint.entry] : entryAt(hint.entry);
            std::size_t n;
            const unsigned char* k = keyAt(p, n);
            if (sameKey(key, k, n)) {
                entry = std::size_t(hint.entry);
                return p;
            }
        }
        // The last entry with an offset kept whose key is not after the key, then the entries
        // up to the next one kept.
        int lo = 0, hi = (e.count + step - 1) / step;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const unsigned char* p = base + e.at[mid];
            std::size_t n;
            const unsigned char* k = keyAt(p, n);
            const int c = compareKey(key, k, n);
            if (c == 0) {
                entry = std::size_t(mid * step);
                hint = {key.utf16(), mid * step};
                return p;
            }
            if (c < 0) hi = mid;
            else lo = mid + 1;
        }
        // The key sorts before the first entry, so there is no block to walk.
        if (lo == 0) return nullptr;
        // The block's first key was already compared in the search, so it is skipped. With 10
        // entries, step 3 and lo = 2, the walk starts at entry 3 and tests entries 4 and 5.
        Walker w{base + e.at[lo - 1], end};
        std::uint64_t len = 0;
        w.bytes(len);
        w.value();
        for (int i = (lo - 1) * step + 1; i < std::min(e.count, lo * step); ++i) {
            std::size_t n;
            const unsigned char* k = keyAt(w.p, n);
            const int c = compareKey(key, k, n);
            if (c == 0) {
                entry = std::size_t(i);
                hint = {key.utf16(), i};
                return w.p;
            }
            // Keys increase, so once one sorts after the wanted key the rest do too.
            if (c < 0) return nullptr;
            w.value();
        }
        return nullptr;
    }
    // Reached when the keys are plain but the document is too large for 16-bit offsets or has too
    // many entries for an 8-bit step. Entries are tried from the start, without hints.
    Walker w{base + 1, end};
    std::uint64_t count;
    w.varint(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::size_t n;
        const unsigned char* k = keyAt(w.p, n);
        if (compareKey(key, k, n) == 0) {
            entry = std::size_t(i);
            return w.p;
        }
        w.value();
    }
    return nullptr;
}
}  // namespace

bool findValue(const char* data, std::size_t size, const Entries& e, QStringView key, Value& out) {
    ReadMemo& memo = readMemo();
    std::size_t entry = 0;
    const unsigned char* valueAt = locateValue(data, size, e, key, entry, memo);
    if (!valueAt) return false;
    const unsigned char* end = reinterpret_cast<const unsigned char*>(data) + size;
    // Strings go through the thread's text memo by entry position; other kinds are built by Reader
    // from the tag on.
    if (*valueAt == TString) {
        Walker w{valueAt + 1, end};
        std::uint64_t n = 0;
        w.varint(n);
        QString text;
        if (!memo.text(entry, w.p, std::size_t(n), text)) text = QString::fromUtf8(reinterpret_cast<const char*>(w.p), qsizetype(n));
        out = Value(std::move(text));
        return true;
    }
    Reader r{valueAt, end};
    // The value lies inside the outer map, so that level is counted beforehand. Nested values then
    // meet the same depth limit as in decodeMap.
    r.depth = 1;
    return r.value(out);
}

// Copies out the stored UTF-8 bytes without making a QString. An absent key and a value of another
// kind both give a default QByteArray, so the result does not tell them apart.
QByteArray findText(const char* data, std::size_t size, const Entries& e, QStringView key) {
    std::size_t entry = 0;
    const unsigned char* valueAt = locateValue(data, size, e, key, entry, readMemo());
    if (!valueAt || *valueAt != TString) return {};
    Walker w{valueAt + 1, reinterpret_cast<const unsigned char*>(data) + size};
    std::uint64_t n = 0;
    w.varint(n);
    return QByteArray(reinterpret_cast<const char*>(w.p), qsizetype(n));
}

// The map itself uses one level: with limit 1 a flat map passes and one holding a list does not.
// With kMaxDepth as limit, true means decodeMap would refuse the map's encoding.
bool deeperThan(const Map& m, int limit) {
    if (limit <= 0) return true;
    for (const Value& x : m)
        if (valueDeeperThan(x, limit - 1)) return true;
    return false;
}

// A map holding "a" as true becomes the bytes 1, 1, 1, 0x61, 2: version, entry count, key length,
// key, TTrue. Depth is not checked here, so a map beyond kMaxDepth is encoded but cannot be
// decoded again; deeperThan tells beforehand.
QByteArray encodeMap(const Map& m) {
    QByteArray out;
    // An estimate to save regrowth; longer content still fits because the array grows as needed.
    out.reserve(64 + m.size() * 24);
    out.append(char(kVersion));
    putMapBody(out, m);
    return out;
}

std::shared_ptr<const Map> decodeMap(const char* data, std::size_t size) {
    if (size < 1 || static_cast<unsigned char>(data[0]) != kVersion) return nullptr;
    Reader r{reinterpret_cast<const unsigned char*>(data) + 1, reinterpret_cast<const unsigned char*>(data) + size};
    auto m = std::make_shared<Map>();
    // Null is returned for a malformed body and also for bytes left after it, so a caller gets a
    // complete map or nothing.
    if (!r.mapBody(*m) || r.p != r.end) return nullptr;
    return m;
}

}  // namespace docstore::detail
