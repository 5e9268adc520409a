/*
 * Static helpers read a message envelope: its data pointer, error id, error message and last flag.
 * A null envelope gives no record, code 999, empty text and not last. The record is withheld only
 * when the error id is negative, and the text is decoded from its GBK field.
 */
#include "gateway/EnvelopeReader.h"
#include "gateway/GbkText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace velmora;

namespace {

TEST(EnvelopeReader, NoEnvelope)
{
    EXPECT_EQ(EnvelopeReader::record(nullptr), nullptr);
    EXPECT_EQ(EnvelopeReader::errorCode(nullptr), 999);
    EXPECT_EQ(EnvelopeReader::errorText(nullptr), QString());
    EXPECT_FALSE(EnvelopeReader::isLast(nullptr));
}

TEST(EnvelopeReader, RecordIsHiddenOnlyByNegativeErrorId)
{
    int data = 7;
    struct Case
    {
        int errorId;
        bool recordVisible;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{-1, false}, Case{-9999, false}}) {
        MessageEnvelope envelope{};
        envelope.Data = &data;
        envelope.ErrorID = c.errorId;
        EXPECT_EQ(EnvelopeReader::record<int>(&envelope), c.recordVisible ? &data : nullptr)
            << c.errorId;
        EXPECT_EQ(EnvelopeReader::errorCode(&envelope), c.errorId);
    }
}

TEST(EnvelopeReader, ErrorTextAndLastFlag)
{
    MessageEnvelope envelope{};
    envelope.ErrorID = 31;
    GbkText::write(envelope.ErrorMsg, QStringLiteral("资金不足"));
    envelope.IsLast = 1;
    EXPECT_EQ(EnvelopeReader::errorText(&envelope), QStringLiteral("资金不足"));
    EXPECT_TRUE(EnvelopeReader::isLast(&envelope));

    // An error text filling the whole field is read within it.
    std::memset(envelope.ErrorMsg, 'x', sizeof envelope.ErrorMsg);
    // The field is filled with no terminator and is expected to read back as 81 characters, so
    // decoding stops at the field's end.
    EXPECT_EQ(EnvelopeReader::errorText(&envelope), QString(81, QLatin1Char('x')));
    envelope.IsLast = 0;
    EXPECT_FALSE(EnvelopeReader::isLast(&envelope));
}

} // namespace
