#include "codec.h"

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

// The writers' check and the decoder agree on the depth limit, maps and lists alike.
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
