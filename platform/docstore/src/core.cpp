// Names, identifiers and paths; what a write makes of a document; how a query picks and orders
// documents. The client (client.cpp) and the public classes (api.cpp) build on these.
#include "internal.h"

#include "codec.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace docstore {

// Has no default case, so a value outside the listed codes drops out of the switch and is named
// "unknown".
const char* codeName(Code code) {
    switch (code) {
    case Code::Ok: return "ok";
    case Code::InvalidArgument: return "invalid-argument";
    case Code::NotFound: return "not-found";
    case Code::FailedPrecondition: return "failed-precondition";
    case Code::DeadlineExceeded: return "deadline-exceeded";
    case Code::Unavailable: return "unavailable";
    case Code::PermissionDenied: return "permission-denied";
    case Code::Aborted: return "aborted";
    case Code::Cancelled: return "cancelled";
    case Code::Internal: return "internal";
    }
    return "unknown";
}

// Draws 20 characters, each one of 62, from the system's random source: about 119 bits, so that
// ids made apart without asking each other practically never meet. Letters and digits alone also
// mean that the result passes validateId.
QString autoId() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id(20, Qt::Uninitialized);
    auto* rng = QRandomGenerator::system();
    // bounded(62) gives 0 to 61, which leaves out the terminating zero of alphabet.
    for (int i = 0; i < 20; ++i) id[i] = QLatin1Char(alphabet[rng->bounded(62)]);
    return id;
}

// Checks one path segment; validatePath calls it for each part. The first rule broken decides the
// message, and a default Status means the name is accepted.
Status validateId(const QString& id) {
    if (id.isEmpty()) return {Code::InvalidArgument, QStringLiteral("A document or collection name is empty")};
    if (id.contains(u'/'))
        return {Code::InvalidArgument, QStringLiteral("A document or collection name may not contain \"/\"")};
    if (id == QStringLiteral(".") || id == QStringLiteral(".."))
        return {Code::InvalidArgument, QStringLiteral("\".\" and \"..\" are not valid names")};
    // A surrogate may stand only as a high one directly followed by a low one; the pair is stepped
    // over together. This runs before toUtf8 below, which would silently replace a lone surrogate,
    // so that two different names could end up as the same bytes.
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < id.size() && id.at(i + 1).isLowSurrogate()) { ++i; continue; }
            return {Code::InvalidArgument, QStringLiteral("A name holds an invalid character")};
        }
        if (c.isLowSurrogate()) return {Code::InvalidArgument, QStringLiteral("A name holds an invalid character")};
    }
    // The limit counts UTF-8 bytes, not characters: 500 characters of three bytes each just fit,
    // 501 do not.
    if (id.toUtf8().size() > 1500)
        return {Code::InvalidArgument, QStringLiteral("A document or collection name is longer than 1500 bytes")};
    return {};
}

bool identifierLess(const QString& a, const QString& b) { return detail::idLess(a, b); }

namespace detail {

bool idLess(const QString& a, const QString& b) {
    // UTF-16 order equals code point order except that surrogates (U+D800..DFFF) must
    // sort after U+E000..U+FFFF.
    const qsizetype n = std::min(a.size(), b.size());
    // The first differing unit decides. Example: U+1F600 begins with D83D, which fix turns into
    // F83D, while U+FF5E becomes F75E; so U+FF5E sorts first, as its code point demands, although
    // D83D is the smaller unit.
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x == y) continue;
        auto fix = [](char16_t c) -> std::uint32_t {
            // Surrogates move up to F800..FFFF, and E000..FFFF moves down to D800..F7FF: the two
            // ranges swap places without overlapping, and units below D800 stay as they are.
            if (c >= 0xD800 && c <= 0xDFFF) return c + 0x2000;
            if (c >= 0xE000) return c - 0x800;
            return c;
        };
        return fix(x) < fix(y);
    }
    // One is a prefix of the other, or they are equal: the shorter comes first, and equal strings
    // give false, as a sort's comparison must.
    return a.size() < b.size();
}

// Cuts at the last slash: "rooms/a/msgs/b" gives "rooms/a/msgs" and "b". The path should already
// be a valid document path, since nothing is checked here.
void splitDocPath(const QString& path, QString& collection, QString& id) {
    const qsizetype slash = path.lastIndexOf(u'/');
    collection = path.left(slash);
    id = path.mid(slash + 1);
}

Status validatePath(const QString& path, bool wantDocument) {
    if (path.isEmpty()) return {Code::InvalidArgument, QStringLiteral("The path is empty")};
    // Empty parts are kept, so a leading, trailing or doubled slash yields an empty name, which
    // validateId refuses.
    const QStringList parts = path.split(u'/');
    for (const QString& p : parts) {
        Status s = validateId(p);
        if (!s.ok()) return s;
    }
    // Collections and documents alternate, starting with a collection: "rooms" has one part and
    // names a collection, "rooms/a" has two and names a document.
    const bool isDocument = parts.size() % 2 == 0;
    if (isDocument != wantDocument)
        return {Code::InvalidArgument, wantDocument ? QStringLiteral("The path does not name a document")
                                                    : QStringLiteral("The path does not name a collection")};
    return {};
}

namespace {
// Declared ahead because fieldsMatch uses both before their definitions further down.
int compareValues(const Value& a, const Value& b);
int compareNumbers(const Value& a, const Value& b);
}  // namespace

// Adds the amount to the stored number, taking anything that is not a number as 0. Two integers
// give an integer (5 and 3 give 8); a double on either side gives a double (5 and 0.5 give 5.5).
Value incremented(const Value& stored, const Value& increment) {
    const Value by = increment.incrementBy();
    const Value base = stored.isNumber() ? stored : Value(0);
    if (base.isInt() && by.isInt()) {
        std::int64_t sum = 0;
        // Past the range of an integer the sum goes on as a double rather than wrapping round.
        if (!__builtin_add_overflow(base.toInt(), by.toInt(), &sum)) return Value(static_cast<long long>(sum));
    }
    return Value(base.toDouble() + by.toDouble());
}

// True for the codes that applyWrite and checkWriteData give when the write itself cannot stand,
// plus Aborted. Others, such as Unavailable or DeadlineExceeded, give false.
bool refusedWrite(const Status& s) {
    switch (s.code()) {
    case Code::NotFound:
    case Code::FailedPrecondition:
    case Code::InvalidArgument:
    case Code::Aborted: return true;
    default: return false;
    }
}

// Looks only at the fields named in expected: further stored fields do not matter, and an empty
// expected matches any document. An expected 0 matches a field that is absent or holds text,
// whereas an expected null needs a stored null.
bool fieldsMatch(const Map& stored, const Map& expected) {
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const Value& want = it.value();
        const auto at = stored.constFind(it.key());
        if (want.isNumber()) {
            // As an increment counts it: a missing or non-numeric field is 0.
            const Value have = at != stored.cend() && at->isNumber() ? *at : Value(0);
            if (compareNumbers(have, want) != 0) return false;
        } else if (at == stored.cend() || compareValues(*at, want) != 0) {
            return false;
        }
    }
    return true;
}

namespace {

// A field deletion or an increment: a value that says what to do with the stored one.
bool isMarker(const Value& v) { return v.isDeleteField() || v.isIncrement(); }

// Searches maps and lists at every depth and stops at the first marker found.
bool holdsMarker(const Value& v) {
    if (isMarker(v)) return true;
    if (v.isMap())
        for (const Value& x : v.toMap())
            if (holdsMarker(x)) return true;
    if (v.isList())
        for (const Value& x : v.toList())
            if (holdsMarker(x)) return true;
    return false;
}

// Prepares a merged value that has no stored map to merge with: {b: delete, c: increment by 2}
// becomes {c: 2}. A map left without entries stays as an empty map. A deletion passed in directly
// comes back unchanged, so callers deal with that case first.
Value stripMarkers(const Value& v) {
    if (v.isIncrement()) return v.incrementBy();  // onto nothing: 0 plus the amount
    if (!v.isMap()) return v;
    Map out;
    const Map& m = v.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (!it.value().isDeleteField()) out.insert(it.key(), stripMarkers(it.value()));
    return Value(std::move(out));
}

// Merges map into map, field by field: {a: {x: 1}} merged with {a: {y: 2}} gives {a: {x: 1, y:
// 2}}. Fields that data does not name keep their value, and lists are replaced whole.
void mergeInto(Map& target, const Map& data) {
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const Value& v = it.value();
        if (v.isDeleteField()) {
            target.remove(it.key());
        } else if (v.isIncrement()) {
            // An absent key yields a default Value, which incremented counts as 0.
            target.insert(it.key(), incremented(target.value(it.key()), v));
        } else if (v.isMap() && target.value(it.key()).isMap()) {
            Map inner = target.value(it.key()).toMap();
            mergeInto(inner, v.toMap());
            target.insert(it.key(), Value(std::move(inner)));
        } else {
            // Reached when either side is not a map, so the stored value is replaced; markers must
            // be resolved here, as no later step does it.
            target.insert(it.key(), stripMarkers(v));
        }
    }
}

}  // namespace

// Computes the document after the write. A null pointer stands for a document that does not exist,
// both in current and in the result. *current is never altered: changes go into a copy, so others
// holding the old map still see the old data.
Result<std::shared_ptr<const Map>> applyWrite(const Write& w, const std::shared_ptr<const Map>& current) {
    switch (w.kind) {
    // Deleting a document that is already absent succeeds as well.
    case Write::Kind::Delete: return std::shared_ptr<const Map>();
    case Write::Kind::Set:
        // Stores the data exactly as given, so it must hold no markers; checkWriteData refuses
        // them for this kind.
        return std::make_shared<const Map>(w.data);
    case Write::Kind::Merge: {
        Map m = current ? *current : Map();
        mergeInto(m, w.data);
        return std::make_shared<const Map>(std::move(m));
    }
    case Write::Kind::Update: {
        if (!current)
            return Status(Code::NotFound, QStringLiteral("The document to update does not exist"));
        Map m = *current;
        // Replaces whole top-level values, unlike a merge: {a: {x: 1}} updated with {a: {y: 2}}
        // gives {a: {y: 2}}. Markers are looked for at this level only.
        for (auto it = w.data.cbegin(); it != w.data.cend(); ++it) {
            if (it.value().isDeleteField()) m.remove(it.key());
            else if (it.value().isIncrement()) m.insert(it.key(), incremented(m.value(it.key()), it.value()));
            else m.insert(it.key(), it.value());
        }
        return std::make_shared<const Map>(std::move(m));
    }
    case Write::Kind::Require: {
        if (!current) return Status(Code::NotFound, QStringLiteral("The document no longer exists"));
        if (!fieldsMatch(*current, w.data))
            return Status(Code::FailedPrecondition, QStringLiteral("The document was changed meanwhile"));
        // A condition only: the same map is handed back, uncopied.
        return current;
    }
    }
    return Status(Code::Internal, QStringLiteral("Unknown write"));
}

// Refuses data whose markers applyWrite would not resolve for this kind. The depth check comes
// first, which also bounds the recursion of holdsMarker.
Status checkWriteData(Write::Kind kind, const Map& data) {
    // Refused now rather than stored as something that could never be read back.
    if (deeperThan(data, kMaxDocumentDepth))
        return {Code::InvalidArgument, QStringLiteral("A document may nest maps and lists at most %1 levels deep").arg(kMaxDocumentDepth)};
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const Value& v = it.value();
        if ((kind == Write::Kind::Set || kind == Write::Kind::Require) && holdsMarker(v))
            return {Code::InvalidArgument, QStringLiteral("A field can only be deleted or incremented by a merge or an update")};
        // A marker may be the field's value itself, but not sit inside a map there, since an
        // update does not descend into maps.
        if (kind == Write::Kind::Update && !isMarker(v) && holdsMarker(v))
            return {Code::InvalidArgument, QStringLiteral("A field deletion or increment can only stand at the top of an update")};
        if (v.isList())
            for (const Value& x : v.toList())
                if (holdsMarker(x))
                    return {Code::InvalidArgument, QStringLiteral("A field deletion or increment cannot stand inside a list")};
        if (v.isIncrement()) {
            const Value by = v.incrementBy();
            // One infinite amount would leave the field infinite, and adding the opposite infinity
            // would then make it NaN; no later increment could bring it back.
            if (by.isDouble() && !std::isfinite(by.toDouble()))
                return {Code::InvalidArgument, QStringLiteral("An increment must be a finite number")};
        }
    }
    return {};
}

namespace {

// Orders values of different types. Integers and doubles share a rank so that they compare by
// amount: 1 equals 1.0, and 1.5 falls between 1 and 2.
int typeRank(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return 1;
    case Value::Type::Int:
    case Value::Type::Double: return 2;
    case Value::Type::String: return 3;
    case Value::Type::List: return 4;
    case Value::Type::Map: return 5;
    case Value::Type::DeleteField:
    case Value::Type::Increment: return 6;
    }
    return 7;
}

int compareNumbers(const Value& a, const Value& b) {
    // Two integers are compared as such, since beyond 2^53 neighbouring integers can become the
    // same double.
    if (a.isInt() && b.isInt()) return a.toInt() < b.toInt() ? -1 : a.toInt() > b.toInt() ? 1 : 0;
    const double x = a.toDouble(), y = b.toDouble();
    // NaN equals itself and comes before every other number. Without this it would compare equal
    // to everything, and std::stable_sort in runQuery would lack a consistent order.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
    if (x < y) return -1;
    if (x > y) return 1;
    // Equal as doubles: decide exactly when one is a large integer.
    if (a.isInt() != b.isInt()) {
        // Example: the integer 9007199254740993 turns into the double 9007199254740992 and seems
        // equal to it; compared as integers, it is greater by one.
        const std::int64_t i = a.isInt() ? a.toInt() : b.toInt();
        const double d = a.isInt() ? b.toDouble() : a.toDouble();
        // 2^63 does not fit in an int64, so casting it would be undefined. The largest integers
        // round up to it as doubles, yet any integer is smaller.
        if (d >= 9223372036854775808.0) return a.isInt() ? -1 : 1;
        const auto di = static_cast<std::int64_t>(d);
        const int c = i < di ? -1 : i > di ? 1 : 0;
        // c compares the integer with the double, so its sign is turned when the integer is b.
        return a.isInt() ? c : -c;
    }
    return 0;
}

// Gives a total order by type first, then by content, and returns a negative number, 0 or a
// positive one. Filters, sorting and fieldsMatch share it, so they agree on what is equal.
int compareValues(const Value& a, const Value& b) {
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (a.type()) {
    case Value::Type::Bool: return int(a.toBool()) - int(b.toBool());
    case Value::Type::Int:
    case Value::Type::Double: return compareNumbers(a, b);
    case Value::Type::String: {
        const QString x = a.toString(), y = b.toString();
        return idLess(x, y) ? -1 : idLess(y, x) ? 1 : 0;
    }
    case Value::Type::List: {
        const List &x = a.toList(), &y = b.toList();
        // The first unequal element decides, and then the length: [1, 9] comes before [2], and [1]
        // before [1, 0].
        for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
            if (int c = compareValues(x[i], y[i])) return c;
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    case Value::Type::Map: {
        const Map &x = a.toMap(), &y = b.toMap();
        auto ix = x.cbegin(), iy = y.cbegin();
        for (; ix != x.cend() && iy != y.cend(); ++ix, ++iy) {
            // At each position the key counts before the value: {a: 5} comes before {b: 1}. When
            // one map runs out first, it is the smaller.
            if (ix.key() != iy.key()) return idLess(ix.key(), iy.key()) ? -1 : 1;
            if (int c = compareValues(ix.value(), iy.value())) return c;
        }
        return ix != x.cend() ? 1 : iy != y.cend() ? -1 : 0;
    }
    // Equal ranks with nothing further to compare, such as two nulls.
    default: return 0;
    }
}

}  // namespace

// Drops documents that do not exist, then filters, sorts and cuts, in that order. Without an
// ordering key the results keep the order of docs. fromCache comes from the query's meta, while
// pending is each document's own.
std::vector<DocumentSnapshot> runQuery(const QueryDef& q, const std::vector<DocPtr>& docs, SnapshotMetadata meta) {
    // Nothing to pick or sort: one pass is enough, without reading any document's body.
    if (!q.filterKey && !q.orderKey && q.limit < 0) {
        std::vector<DocumentSnapshot> out;
        out.reserve(docs.size());
        for (const DocPtr& d : docs)
            if (d->exists) out.push_back(Access::doc(d, SnapshotMetadata{meta.fromCache, d->pending}));
        return out;
    }
    // Each document's ordering value is read once, not at every comparison.
    struct Pick {
        // Points into docs, which outlives the picks, so sorting moves a plain pointer.
        const DocPtr* doc;
        Value order;
    };
    std::vector<Pick> picked;
    picked.reserve(docs.size());
    for (const DocPtr& d : docs) {
        if (!d->exists) continue;
        if (q.filterKey) {
            Value v;
            // A document without the field never matches, not even a filter for null.
            if (!d->body().find(*q.filterKey, v) || compareValues(v, q.filterValue) != 0) continue;
        }
        Pick p{&d, {}};
        // Ordering by a field also leaves out the documents that lack it; a stored null stays in
        // and sorts first.
        if (q.orderKey && !d->body().find(*q.orderKey, p.order)) continue;
        picked.push_back(std::move(p));
    }
    if (q.orderKey) {
        const bool desc = q.descending;
        std::stable_sort(picked.begin(), picked.end(), [&](const Pick& a, const Pick& b) {
            int c = compareValues(a.order, b.order);
            // Ties are settled by id, so the order, and with it what a limit cuts off, does not
            // depend on the order of docs. Descending turns this around too: equal values then
            // come with the greater id first.
            if (c == 0) c = idLess((*a.doc)->id, (*b.doc)->id) ? -1 : idLess((*b.doc)->id, (*a.doc)->id) ? 1 : 0;
            return desc ? c > 0 : c < 0;
        });
    }
    // Must follow the sort, so that a limit of 2 keeps the first two in order and not just any
    // two. A limit of 0 gives an empty result, a negative one means no limit.
    if (q.limit >= 0 && picked.size() > std::size_t(q.limit)) picked.resize(q.limit);
    std::vector<DocumentSnapshot> out;
    out.reserve(picked.size());
    for (const Pick& p : picked) out.push_back(Access::doc(*p.doc, SnapshotMetadata{meta.fromCache, (*p.doc)->pending}));
    return out;
}

// Runs fn later from the event loop of the target's thread, never inside this call, even on the
// same thread. Qt drops the call if the target is destroyed before then.
void post(QObject* context, std::function<void()> fn) {
    QObject* target = context ? context : QCoreApplication::instance();
    // Without a context or an application object there is no event loop to run in, so fn is
    // dropped.
    if (!target) return;
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

// The first result stands; later calls do nothing. done and status are set before the waiters run,
// so these already see the outcome.
void PendingWrite::finish(Status s) {
    if (done) return;
    done = true;
    status = std::move(s);
    // The list is taken out first, so a waiter that touches waiters does not disturb the loop. The
    // clear is needed because a moved-from vector may hold anything.
    auto w = std::move(waiters);
    waiters.clear();
    for (auto& f : w) f();
}

// Copies the query's private settings into the plain form runQuery takes. Without a filter,
// filterKey stays unset, which runQuery reads as no filter.
QueryDef Access::def(const Query& q) {
    QueryDef d;
    if (q.filter_) {
        d.filterKey = q.filter_->key;
        d.filterValue = q.filter_->value;
    }
    d.orderKey = q.orderKey_;
    d.descending = q.descending_;
    d.limit = q.limit_;
    return d;
}

// Always returns a reference, even for a bad path; the problem is kept in error_. An error passed
// in wins over the path's own check, so the first cause is the one kept.
CollectionReference Access::collection(std::shared_ptr<Client> c, const QString& path, Status err) {
    CollectionReference r;
    r.client_ = std::move(c);
    r.path_ = path;
    r.error_ = err.ok() ? validatePath(path, false) : err;
    return r;
}

DocumentReference Access::document(std::shared_ptr<Client> c, const QString& path, Status err) {
    DocumentReference r;
    r.client_ = std::move(c);
    r.path_ = path;
    r.error_ = err.ok() ? validatePath(path, true) : err;
    return r;
}

}  // namespace detail

}  // namespace docstore
