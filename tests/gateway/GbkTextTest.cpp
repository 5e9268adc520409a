/*
 * Checks GbkText's conversions between GBK byte fields and QString. Reads are bounded by the field
 * width or the first NUL, and invalid or cut-off sequences become U+FFFD. Encode and decode round
 * trip both as QString and as UTF-8, characters GBK lacks become '?', and writes truncate on a
 * character boundary and NUL-pad the rest of the field.
 */
#include "gateway/GbkText.h"

#include <gtest/gtest.h>

#include <cstring>

using velmora::GbkText;

namespace {

// "中文" in GBK.
const char kZhongWen[] = "\xD6\xD0\xCE\xC4";

TEST(GbkText, ReadStopsAtFieldWidthWithoutTerminator)
{
    // The next member sits right after the four-byte field, so a read that ignored the array width
    // would run into its bytes.
    struct
    {
        char field[4];
        char next[4];
    } record;
    std::memcpy(record.field, "abcd", 4);
    std::memcpy(record.next, "XYZ", 4);
    EXPECT_EQ(GbkText::read(record.field), QStringLiteral("abcd"));

    std::memcpy(record.field, kZhongWen, 4); // two characters, no NUL
    EXPECT_EQ(GbkText::read(record.field), QStringLiteral("中文"));
}

TEST(GbkText, ReadStopsAtFirstNul)
{
    char field[9] = "ab\0cdefg";
    EXPECT_EQ(GbkText::read(field), QStringLiteral("ab"));
    // A null pointer reads as a null QString, whether or not a width is given.
    EXPECT_EQ(GbkText::read(nullptr, 5), QString());
    EXPECT_EQ(GbkText::readText(nullptr), QString());
}

TEST(GbkText, InvalidBytesBecomeReplacementCharacters)
{
    struct Case
    {
        const char *bytes;
        std::size_t width;
        QString expected;
    };
    const QString bad(QChar(0xFFFD));
    // Literals are split where a hex escape is followed by a hex digit such as A or B, since the
    // escape would otherwise swallow that character.
    const Case cases[] = {
        {"\xFF"
         "A\xFF",
         3, bad + QStringLiteral("A") + bad},
        {"A\xD6", 2, QStringLiteral("A") + bad},         // lead byte cut off by the width
        {"\xD6\xD0\xD6", 3, QStringLiteral("中") + bad}, // the same at the end of a text
        {"\xD6\x7F"
         "B",
         3,
         bad + QStringLiteral("\x7F"
                              "B")}, // bad trail byte: resynchronise
    };
    for (const Case &c : cases)
        EXPECT_EQ(GbkText::read(c.bytes, c.width), c.expected) << c.bytes;
}

TEST(GbkText, EncodeAndDecodeRoundTrip)
{
    EXPECT_EQ(GbkText::encode(QStringLiteral("中文")), std::string(kZhongWen));
    const QString mixed = QStringLiteral("rb2410 螺纹钢 买   卖 操作失败, 网络已断开,请稍后再试.");
    EXPECT_EQ(GbkText::decode(GbkText::encode(mixed)), mixed);
    EXPECT_EQ(GbkText::gbkToUtf8(GbkText::utf8ToGbk("结算单确认中")), "结算单确认中");
}

TEST(GbkText, CharactersGbkCannotCarryBecomeQuestionMarks)
{
    EXPECT_EQ(GbkText::encode(QStringLiteral("a😀b")), "a?b"); // one '?' for the surrogate pair
    EXPECT_EQ(GbkText::encode(QString(QChar(0xD800)) + QStringLiteral("中")),
              std::string("?") + "\xD6\xD0");
}

TEST(GbkText, WriteTruncatesOnCharacterBoundaryAndTerminates)
{
    struct Case
    {
        QString text;
        std::size_t width;
        std::string expected; // bytes before the NUL padding
    };
    const Case cases[] = {
        {QStringLiteral("中文"), 5, kZhongWen},
        {QStringLiteral("中文"), 4, "\xD6\xD0"}, // "文" would leave no room for the NUL
        {QStringLiteral("a中"), 3, "a"},
        {QStringLiteral("abcdef"), 4, "abc"},
        {QString(), 4, ""},
    };
    for (const Case &c : cases) {
        char field[8];
        // Filled with 0x7F so the checks can tell written bytes from untouched ones, including the
        // byte just past the width.
        std::memset(field, 0x7F, sizeof field);
        GbkText::write(field, c.width, c.text);
        EXPECT_EQ(std::string(field, std::strlen(field)), c.expected) << c.text.toStdString();
        for (std::size_t i = c.expected.size(); i < c.width; ++i)
            EXPECT_EQ(field[i], '\0') << "byte " << i << " of " << c.text.toStdString();
        EXPECT_EQ(field[c.width], 0x7F) << "wrote past the field";
    }
}

} // namespace
