#include "Models/OrderedJSON.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace zoradur {
void PrintTo(const OrderedJSON &value, std::ostream *out)
{
    *out << value.serialized().toStdString();
}
} // namespace zoradur

namespace {

OrderedJSON parsed(QByteArrayView text)
{
    auto result = OrderedJSON::parse(text);
    if (const auto *error = std::get_if<OrderedJSON::ParseError>(&result)) {
        ADD_FAILURE() << "parse failed at offset " << error->offset;
        return {};
    }
    return std::get<OrderedJSON>(std::move(result));
}

std::optional<qsizetype> failureOffset(QByteArrayView text)
{
    const auto result = OrderedJSON::parse(text);
    if (const auto *error = std::get_if<OrderedJSON::ParseError>(&result))
        return error->offset;
    return std::nullopt;
}

OrderedJSON number(const char *text)
{
    return OrderedJSON::number(QString::fromLatin1(text));
}

const QString replacement = u"\uFFFD"_s;

} // namespace

TEST(OrderedJSON, KeepsDuplicateMembersAndEditsOnlyTheFirst)
{
    OrderedJSON document = parsed(R"({"b": 1, "a": 2, "b": 3})");
    ASSERT_TRUE(document.isObject());
    ASSERT_EQ(document.members()->size(), 3);
    EXPECT_EQ(document.member(u"b"), number("1"));

    document.setMember(u"b", OrderedJSON::string(u"x"_s));
    EXPECT_EQ(document, parsed(R"({"b": "x", "a": 2, "b": 3})"));

    document.setMember(u"b", std::nullopt);
    EXPECT_EQ(document, parsed(R"({"a": 2, "b": 3})"));
}

TEST(OrderedJSON, PrintsWithTwoSpaceIndentationAndFinalLineFeed)
{
    const OrderedJSON document = OrderedJSON::object({
        {u"a"_s, OrderedJSON::array({number("1"), number("2")})},
        {u"b"_s, OrderedJSON::object({})},
    });
    EXPECT_EQ(document.serialized(),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    2\n"
              "  ],\n"
              "  \"b\": {}\n"
              "}\n"_ba);
}

TEST(OrderedJSON, PrintsAParsedDocumentInItsOwnLayoutUnchanged)
{
    const QByteArray text = "{\n"
                            "  \"hooks\": {\n"
                            "    \"PreToolUse\": [\n"
                            "      {\n"
                            "        \"matcher\": \"*\",\n"
                            "        \"timeout\": 1.50,\n"
                            "        \"enabled\": true,\n"
                            "        \"matcher\": null\n"
                            "      },\n"
                            "      []\n"
                            "    ]\n"
                            "  },\n"
                            "  \"version\": -0,\n"
                            "  \"empty\": \"\"\n"
                            "}\n"_ba;
    EXPECT_EQ(parsed(text).serialized(), text);
}

TEST(OrderedJSON, KeepsNumberTextsAsWritten)
{
    for (const char *text : {"1.50", "1E3", "-0", "-5", "+5", "05", ".5", "5.", "-.5", "1e+5",
                             "2E-07", "1e999", "00"}) {
        SCOPED_TRACE(text);
        const OrderedJSON value = parsed(text);
        ASSERT_NE(value.numberText(), nullptr);
        EXPECT_EQ(*value.numberText(), QString::fromLatin1(text));
        EXPECT_EQ(value.serialized(), QByteArray(text) + '\n');
    }
    EXPECT_NE(parsed(R"({"a": 1.0})"), parsed(R"({"a": 1})"));
}

TEST(OrderedJSON, ReportsTheByteOffsetOfAFailure)
{
    const struct
    {
        const char *name;
        QByteArray text;
        qsizetype offset;
    } rows[] = {
        {"EmptyText", ""_ba, 0},
        {"OnlyWhitespace", " \n"_ba, 2},
        {"CommaBeforeClosingBrace", R"({"a": 1,})"_ba, 8},
        {"CommaBeforeClosingBracket", "[1, 2,]"_ba, 6},
        {"KeyWithoutColon", R"({"a" 1})"_ba, 5},
        {"ElementsSeparatedBySpace", "[1 2]"_ba, 3},
        {"KeyNotAString", "{1: 2}"_ba, 1},
        {"MemberWithoutValue", R"({"a":})"_ba, 5},
        {"EndAfterKey", R"({"a")"_ba, 4},
        {"EndInsideObject", R"({"a": 1)"_ba, 7},
        {"EndInsideArray", "[1, 2"_ba, 5},
        {"ByteOrderMark", "\xEF\xBB\xBFnull"_ba, 0},
        {"FormFeedBetweenTokens", "[1,\f2]"_ba, 3},
        {"SecondTopLevelValue", "1 2"_ba, 2},
        {"TrueFollowedByLetter", "truex"_ba, 4},
        {"PartialLiteral", "[tru]"_ba, 1},
        {"LiteralCutByEnd", "fals"_ba, 0},
        {"CapitalisedLiteral", "True"_ba, 0},
        {"LoneMinus", "[-]"_ba, 1},
        {"LonePlus", "[+]"_ba, 1},
        {"LonePoint", "[.]"_ba, 1},
        {"LoneE", "[e]"_ba, 1},
        {"TwoSigns", "--5"_ba, 0},
        {"ExponentWithoutDigits", "[1e]"_ba, 1},
        {"TwoPoints", "1.2.3"_ba, 0},
        {"NonAsciiOutsideString", "[\xC3\xA9]"_ba, 1},
        {"UnknownEscape", R"("a\qb")"_ba, 3},
        {"UnknownEscapeAfterMultibyte", "\"\xC3\xA9\\q\""_ba, 4},
        {"BackslashAtEnd", R"("a\)"_ba, 3},
        {"UnterminatedString", R"("abc)"_ba, 4},
        {"RawTabInString", "\"a\tb\""_ba, 2},
        {"ControlByteInKey", "{\"a\x01\": 1}"_ba, 3},
        {"ShortUnicodeEscape", R"("\u12")"_ba, 3},
        {"NonHexUnicodeEscape", R"("\u12g4")"_ba, 3},
        {"SignedUnicodeEscape", R"("\u+123")"_ba, 3},
        {"BadDigitsAfterHighSurrogate", R"("\ud83d\u12x4")"_ba, 9},
        {"ShortEscapeAfterHighSurrogate", R"("\ud83d\u12)"_ba, 9},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOffset(row.text), row.offset);
    }

    // A text counts in UTF-8 bytes too, not in UTF-16 units.
    const auto fromText = OrderedJSON::parse(u"\"\u00E9\\q\""_s);
    ASSERT_TRUE(std::holds_alternative<OrderedJSON::ParseError>(fromText));
    EXPECT_EQ(std::get<OrderedJSON::ParseError>(fromText).offset, 4);
}

TEST(OrderedJSON, SkipsOnlySpaceTabLineFeedAndCarriageReturn)
{
    EXPECT_EQ(parsed(" null "), OrderedJSON::null());
    EXPECT_EQ(parsed("\t\r\n[ 1 ,\n2 ]\r\n"), OrderedJSON::array({number("1"), number("2")}));
}

TEST(OrderedJSON, LetsContainersNest256Deep)
{
    const auto nested = [](const char *open, const char *inner, const char *close, int count) {
        return QByteArray(QByteArray(open).repeated(count) + inner
                          + QByteArray(close).repeated(count));
    };
    EXPECT_EQ(failureOffset(nested("[", "", "]", 256)), std::nullopt);
    EXPECT_EQ(failureOffset(nested("[", "", "]", 257)), 256);
    EXPECT_EQ(failureOffset(nested("[", "1", "]", 256)), 256);
    EXPECT_EQ(failureOffset(nested("{\"k\":", "{}", "}", 255)), std::nullopt);
    EXPECT_EQ(failureOffset(nested("{\"k\":", "1", "}", 256)), 5 * 256);
}

TEST(OrderedJSON, DecodesEscapes)
{
    const struct
    {
        const char *name;
        QByteArray text;
        QString expected;
    } rows[] = {
        {"Simple", R"("\"\\\/\b\f\n\r\t")"_ba, u"\"\\/\b\f\n\r\t"_s},
        {"FourDigitsEitherCase", R"("\u00e9\u00C9")"_ba, u"éÉ"_s},
        {"Nul", R"("\u0000")"_ba, QString(1, QChar(0))},
        {"SurrogatePair", R"("\uD83D\uDE00")"_ba, u"\U0001F600"_s},
        {"LowerCaseSurrogatePair", R"("\ud83d\ude00")"_ba, u"\U0001F600"_s},
        {"LoneHighSurrogate", R"("\uD83D")"_ba, replacement},
        {"HighSurrogateThenText", R"("\uD83Dx")"_ba, replacement + u"x"_s},
        {"HighSurrogateThenLetterEscape", R"("\uD83D\u0041")"_ba, replacement + u"A"_s},
        {"HighSurrogateThenOtherEscape", R"("\uD83D\n")"_ba, replacement + u"\n"_s},
        {"HighSurrogateThenPair", R"("\uD83D\uD83D\uDE00")"_ba, replacement + u"\U0001F600"_s},
        {"LoneLowSurrogate", R"("\uDE00")"_ba, replacement},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const OrderedJSON value = parsed(row.text);
        ASSERT_NE(value.stringValue(), nullptr);
        EXPECT_EQ(*value.stringValue(), row.expected);
    }
}

TEST(OrderedJSON, ReplacesIllFormedUtf8)
{
    const struct
    {
        const char *name;
        QByteArray text;
        QString expected;
    } rows[] = {
        {"WellFormed", "\"\xC3\xA9\xF0\x9F\x98\x80\""_ba, u"é\U0001F600"_s},
        {"TruncatedBeforeQuote", "\"a\xC3\""_ba, u"a"_s + replacement},
        {"TruncatedBeforeLetter", "\"\xE2\x82\x41\""_ba, replacement + u"A"_s},
        {"TruncatedBeforeEscape", "\"\xF0\x9F\x98\\u0041\""_ba, replacement + u"A"_s},
        {"Overlong", "\"\xC0\x80\""_ba, replacement.repeated(2)},
        {"EncodedSurrogate", "\"\xED\xA0\x80\""_ba, replacement.repeated(3)},
        {"BeyondUnicode", "\"\xF4\x90\x80\x80\""_ba, replacement.repeated(4)},
        {"StrayContinuation", "\"\x80x\xFF\""_ba, replacement + u"x"_s + replacement},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const OrderedJSON value = parsed(row.text);
        ASSERT_NE(value.stringValue(), nullptr);
        EXPECT_EQ(*value.stringValue(), row.expected);
    }
}

TEST(OrderedJSON, EscapesOnlyQuoteBackslashAndControlCharacters)
{
    const QString text = u"\"\\\b\t\n\f\r"_s + QChar(0) + u"\u0001\u001F/\u007Fé\U0001F600"_s;
    EXPECT_EQ(OrderedJSON::string(text).serialized(),
              "\"\\\"\\\\\\b\\t\\n\\f\\r\\u0000\\u0001\\u001f/\x7F\xC3\xA9\xF0\x9F\x98\x80\"\n"_ba);
    EXPECT_EQ(OrderedJSON::object({{u"a\"b"_s, OrderedJSON::null()}}).serialized(),
              "{\n  \"a\\\"b\": null\n}\n"_ba);
    // Escaped input comes back out as plain characters.
    EXPECT_EQ(parsed(R"("\u00e9\/")").serialized(), "\"\xC3\xA9/\"\n"_ba);
}

TEST(OrderedJSON, ComparesKindsInOrderAndTextsUnderCanonicalEquivalence)
{
    EXPECT_NE(number("1"), OrderedJSON::string(u"1"_s));
    EXPECT_NE(OrderedJSON::boolean(true), OrderedJSON::boolean(false));
    EXPECT_EQ(OrderedJSON::null(), parsed("null"));
    EXPECT_NE(parsed("[1, 2]"), parsed("[2, 1]"));
    EXPECT_NE(parsed("[1]"), parsed("[1, 1]"));
    EXPECT_NE(parsed(R"({"a": 1, "b": 2})"), parsed(R"({"b": 2, "a": 1})"));

    const QString composed = u"caf\u00E9"_s;
    const QString decomposed = u"cafe\u0301"_s;
    EXPECT_EQ(OrderedJSON::string(composed), OrderedJSON::string(decomposed));
    EXPECT_EQ(OrderedJSON::string(u"\u212B"_s), OrderedJSON::string(u"\u00C5"_s));
    EXPECT_NE(OrderedJSON::string(composed), OrderedJSON::string(u"cafe"_s));

    const OrderedJSON document = OrderedJSON::object({{composed, number("1")}});
    EXPECT_EQ(document, OrderedJSON::object({{decomposed, number("1")}}));
    EXPECT_EQ(document.member(decomposed), number("1"));
}

TEST(OrderedJSON, SetMemberChangesOnlyObjects)
{
    for (const OrderedJSON &original :
         {parsed("[1]"), OrderedJSON::string(u"a"_s), OrderedJSON::null(), number("1")}) {
        OrderedJSON value = original;
        value.setMember(u"a", number("2"));
        value.setMember(u"a", std::nullopt);
        EXPECT_EQ(value, original);
        EXPECT_EQ(value.member(u"a"), std::nullopt);
    }

    OrderedJSON object = OrderedJSON::object({});
    object.setMember(u"z", std::nullopt);
    EXPECT_EQ(object, OrderedJSON::object({}));
    object.setMember(u"z", number("1"));
    EXPECT_EQ(object, OrderedJSON::object({{u"z"_s, number("1")}}));
    object.setMember(u"a", number("2"));
    EXPECT_EQ(object, parsed(R"({"z": 1, "a": 2})"));
}

TEST(OrderedJSON, ReplacedMemberKeepsItsOwnKeyText)
{
    OrderedJSON document = OrderedJSON::object({{u"caf\u00E9"_s, number("1")}});
    document.setMember(u"cafe\u0301", number("2"));
    ASSERT_EQ(document.members()->size(), 1);
    EXPECT_EQ(document.members()->first().key, u"caf\u00E9"_s);
    EXPECT_EQ(document.members()->first().value, number("2"));
}

TEST(OrderedJSON, SubscriptReadsAndWritesThroughSetMember)
{
    OrderedJSON document = parsed(R"({"b": 1, "a": 2, "b": 3})");
    EXPECT_EQ(std::as_const(document)[u"a"], number("2"));
    EXPECT_EQ(document[u"missing"_s].value(), std::nullopt);

    document[u"b"_s] = OrderedJSON::boolean(true);
    document[u"a"_s] = std::nullopt;
    EXPECT_EQ(document, parsed(R"({"b": true, "b": 3})"));

    document[u"hooks"_s].modify([](std::optional<OrderedJSON> &hooks) {
        if (!hooks)
            hooks = OrderedJSON::object({});
        (*hooks)[u"Stop"_s] = OrderedJSON::array({});
    });
    EXPECT_EQ(document, parsed(R"({"b": true, "b": 3, "hooks": {"Stop": []}})"));

    document[u"hooks"_s].modify([](std::optional<OrderedJSON> &hooks) { hooks.reset(); });
    EXPECT_EQ(document, parsed(R"({"b": true, "b": 3})"));
}
