#include "codec.h"
#include "internal.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace docstore;

namespace {

Value randomValue(QRandomGenerator& rng, int depth) {
    switch (rng.bounded(depth > 2 ? 6 : 8)) {
    case 0: return Value();
    case 1: return Value(rng.bounded(2) == 1);
    case 2: return Value(static_cast<long long>(rng.generate64()));
    case 3: return Value(double(rng.generateDouble() * 1e6 - 5e5));
    case 4: return Value(100.0);
    case 5: {
        QString s;
        for (int i = 0, n = rng.bounded(12); i < n; ++i) s += QChar(char16_t(rng.bounded(1, 0xD7FF)));
        return Value(s);
    }
    case 6: {
        Map m;
        for (int i = 0, n = rng.bounded(5); i < n; ++i) m.insert(QString::number(rng.bounded(100)), randomValue(rng, depth + 1));
        return Value(m);
    }
    default: {
        List l;
        for (int i = 0, n = rng.bounded(5); i < n; ++i) l.push_back(randomValue(rng, depth + 1));
        return Value(l);
    }
    }
}

TEST(Codec, RoundTripsEveryTypeAndRefusesDamagedBytes) {
    QRandomGenerator rng(42);
    for (int round = 0; round < 300; ++round) {
        Map m;
        for (int i = 0, n = rng.bounded(15); i < n; ++i) m.insert(QStringLiteral("k%1").arg(i), randomValue(rng, 0));
        const QByteArray bytes = detail::encodeMap(m);
        auto back = detail::decodeMap(bytes.constData(), std::size_t(bytes.size()));
        ASSERT_TRUE(back);
        EXPECT_TRUE(sameData(*back, m));
        // Every cut-off prefix is refused rather than read as something else.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
            EXPECT_FALSE(detail::decodeMap(bytes.constData(), std::size_t(cut)));
    }
    EXPECT_FALSE(detail::decodeMap("\x09\x00", 2));
}

// A stored document keeps its block and reads values from it in place: every key gives what a
// full decode gives, an absent key stays absent, and keys that cannot be looked up in place
// (not ASCII, out of order, many, a large document) still read right.
TEST(Codec, ValuesReadInPlaceMatchTheDecodedDocument) {
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        Map m;
        const int n = round % 10 == 0 ? 40 : round % 10 == 5 ? 150 : rng.bounded(20);
        for (int i = 0; i < n; ++i) m.insert(QStringLiteral("k%1").arg(rng.bounded(n > 40 ? 200 : 60)), randomValue(rng, 0));
        if (round % 7 == 0) m.insert(QStringLiteral("cl\u00e9"), Value(1));
        if (round % 11 == 0) m.insert(QStringLiteral("big"), Value(QString(70000, u'x')));
        const detail::Body b = detail::Body::fromEncoded(detail::encodeMap(m));
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            Value v;
            ASSERT_TRUE(b.find(it.key(), v)) << qPrintable(it.key());
            EXPECT_EQ(v, it.value()) << qPrintable(it.key());
            EXPECT_EQ(b.utf8(it.key()), it.value().isString() ? it.value().toString().toUtf8() : QByteArray());
        }
        // Again from the last key: where each key stood last is looked at first.
        for (auto it = m.cend(); it != m.cbegin();) {
            --it;
            Value v;
            ASSERT_TRUE(b.find(it.key(), v)) << qPrintable(it.key());
            EXPECT_EQ(v, it.value()) << qPrintable(it.key());
        }
        Value none;
        for (int i = 0; i < 200; ++i) {
            if (!m.contains(QStringLiteral("k%1").arg(i))) {
                EXPECT_FALSE(b.find(QStringLiteral("k%1").arg(i), none)) << i;
            }
        }
        EXPECT_FALSE(b.find(QStringLiteral("k"), none));
        EXPECT_FALSE(b.find(QStringLiteral("k999"), none));
        EXPECT_FALSE(b.contains(QStringLiteral("\u00e9")));
        EXPECT_TRUE(sameData(b.map(), m));
    }
    // Keys out of order (not written by this encoder, still a valid encoding).
    const QByteArray unordered("\x01\x02\x01" "b" "\x03\x02\x00\x00\x00\x00\x00\x00\x00" "\x01" "a" "\x02", 16);
    const detail::Body b = detail::Body::fromEncoded(unordered);
    Value v;
    ASSERT_TRUE(b.find(QStringLiteral("b"), v));
    EXPECT_EQ(v, Value(2));
    ASSERT_TRUE(b.find(QStringLiteral("a"), v));
    EXPECT_EQ(v, Value(true));
    // A damaged block reads as an empty document.
    EXPECT_TRUE(detail::Body::fromEncoded(QByteArray("\x01\x05", 2)).map().isEmpty());
}

// The writers' check, the decoder and the reading in place agree on the depth limit, maps and
// lists alike.
TEST(Codec, DepthLimitIsTheSameForWritersAndTheDecoder) {
    for (bool lists : {false, true}) {
        for (int depth : {1, 2, detail::kMaxDepth - 1, detail::kMaxDepth, detail::kMaxDepth + 1, detail::kMaxDepth + 40}) {
            SCOPED_TRACE(::testing::Message() << "depth " << depth << (lists ? " with lists" : ""));
            Value inner("leaf");
            for (int level = 1; level < depth; ++level)
                inner = lists && level % 2 ? Value(List{Value(1), inner}) : Value(Map{{QStringLiteral("k"), inner}});
            const Map m{{QStringLiteral("a"), Value(1)}, {QStringLiteral("k"), inner}};
            const QByteArray bytes = detail::encodeMap(m);
            const bool fits = depth <= detail::kMaxDepth;
            EXPECT_EQ(detail::deeperThan(m, detail::kMaxDepth), !fits);
            EXPECT_EQ(bool(detail::decodeMap(bytes.constData(), std::size_t(bytes.size()))), fits);
            detail::Entries e;
            EXPECT_EQ(detail::scanMap(bytes.constData(), std::size_t(bytes.size()), e), fits);
        }
    }
    EXPECT_FALSE(detail::deeperThan(Map{}, 1));
    EXPECT_TRUE(detail::deeperThan(Map{{QStringLiteral("e"), Value(List{})}}, 1));
}

TEST(Values, IntegerAndDoubleStayApart) {
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_TRUE(Value(100.0).isDouble());
    EXPECT_TRUE(Value(150).isInt());
    EXPECT_EQ(Value(150).toDouble(), 150.0);
    EXPECT_EQ(Value(1.5).toInt(7), 7);
    EXPECT_TRUE(Value("text").isString());
    EXPECT_NE(Value(), Value(false));
    EXPECT_TRUE(Value::deleteField().isDeleteField());
}

}  // namespace
