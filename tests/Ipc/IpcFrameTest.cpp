#include "Ipc/IpcFrame.h"
#include "Ipc/IpcFrameReader.h"

#include "Support/QtPrinters.h"

#include <QJsonArray>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray prefix(quint32 headerSize, quint32 payloadSize)
{
    QByteArray bytes(IpcFrame::prefixSize, Qt::Uninitialized);
    qToBigEndian(headerSize, bytes.data());
    qToBigEndian(payloadSize, bytes.data() + 4);
    return bytes;
}

const IpcFrame sample{QJsonObject{{u"method"_s, u"installProtection"_s}, {u"record"_s, true}},
                      QByteArray("PBPX\0\x01\x02", 7)};

} // namespace

TEST(IpcFrame, EncodesLengthsBigEndianThenHeaderThenPayload)
{
    const IpcFrame frame{QJsonObject{{u"a"_s, 1}}, QByteArray("xyz")};
    EXPECT_EQ(frame.encoded(), QByteArray(prefix(7, 3) + R"({"a":1})" + "xyz"));
}

TEST(IpcFrameReader, ReadsAFrameThatArrivesOneByteAtATime)
{
    const QByteArray bytes = *sample.encoded();
    IpcFrameReader reader(IpcFrameLimits{});
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(reader.status(), IpcFrameReader::Status::NeedMore) << i;
        EXPECT_EQ(reader.wanted(),
                  i < IpcFrame::prefixSize ? IpcFrame::prefixSize - i : bytes.size() - i);
        EXPECT_EQ(reader.feed(bytes.sliced(i, 1)), 1);
    }
    ASSERT_EQ(reader.status(), IpcFrameReader::Status::Complete);
    EXPECT_EQ(reader.frame(), sample);
    EXPECT_EQ(reader.wanted(), 0);
}

TEST(IpcFrameReader, NeverTakesBytesBeyondItsFrame)
{
    const IpcFrame empty{QJsonObject{}, {}};
    const QByteArray first = *empty.encoded();
    IpcFrameReader reader(IpcFrameLimits{});
    EXPECT_EQ(reader.feed(QByteArray(first + *sample.encoded())), first.size());
    ASSERT_EQ(reader.status(), IpcFrameReader::Status::Complete);
    EXPECT_EQ(reader.frame(), empty);
    EXPECT_EQ(reader.feed("more"), 0);
}

TEST(IpcFrameReader, JudgesSizesOnThePrefixAlone)
{
    const IpcFrameLimits limits{100, 1000};
    using Failure = IpcFrameReader::Failure;
    const struct
    {
        const char *name;
        quint32 header;
        quint32 payload;
        std::optional<Failure> failure;
    } rows[] = {
        {"both at their limits", 100, 1000, std::nullopt},
        {"header one over", 101, 0, Failure::HeaderTooLarge},
        {"payload one over", 2, 1001, Failure::PayloadTooLarge},
        {"largest lengths", 0xffffffff, 0xffffffff, Failure::HeaderTooLarge},
        {"no header", 0, 10, Failure::EmptyHeader},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        IpcFrameReader reader(limits);
        // The prefix comes with more bytes behind it; a refused frame takes none of them.
        EXPECT_EQ(reader.feed(QByteArray(prefix(row.header, row.payload) + "{}")),
                  row.failure ? 8 : 10);
        EXPECT_EQ(reader.failure(), row.failure);
        EXPECT_EQ(reader.status(),
                  row.failure ? IpcFrameReader::Status::Failed : IpcFrameReader::Status::NeedMore);
        if (row.failure) {
            EXPECT_EQ(reader.wanted(), 0);
        }
    }
}

TEST(IpcFrameReader, JudgesThePayloadByItsHeaderBeforeTakingAnyOfIt)
{
    const auto limitOf = [](const QJsonObject &header) {
        return header[u"method"_s] == u"small"_s ? 3u : 0u;
    };
    const QByteArray header = R"({"method":"small"})";
    const auto frameWith = [&](const QByteArray &payload) {
        return QByteArray(prefix(quint32(header.size()), quint32(payload.size())) + header
                          + payload);
    };

    IpcFrameReader within(IpcFrameLimits{}, limitOf);
    EXPECT_EQ(within.feed(frameWith("abc")), 8 + header.size() + 3);
    ASSERT_EQ(within.status(), IpcFrameReader::Status::Complete);
    EXPECT_EQ(within.frame().payload, "abc");

    IpcFrameReader over(IpcFrameLimits{}, limitOf);
    EXPECT_EQ(over.feed(frameWith("abcd")), 8 + header.size());
    EXPECT_EQ(over.failure(), IpcFrameReader::Failure::PayloadRefused);
    EXPECT_EQ(over.wanted(), 0);
    EXPECT_EQ(over.frame().header[u"method"_s], u"small"_s);
    EXPECT_TRUE(over.frame().payload.isEmpty());

    // A frame without a payload is never refused by it.
    IpcFrameReader other(IpcFrameLimits{}, limitOf);
    const QByteArray otherHeader = R"({"method":"other"})";
    other.feed(QByteArray(prefix(quint32(otherHeader.size()), 0) + otherHeader));
    EXPECT_EQ(other.status(), IpcFrameReader::Status::Complete);
}

TEST(IpcFrameReader, RefusesAHeaderThatIsNotAJsonObject)
{
    const QByteArray headers[] = {"[1,2]", "{\"a\":", "\"text\"", "nul", "{}{}"};
    for (const QByteArray &header : headers) {
        SCOPED_TRACE(header.toStdString());
        IpcFrameReader reader(IpcFrameLimits{});
        reader.feed(QByteArray(prefix(quint32(header.size()), 0) + header));
        EXPECT_EQ(reader.failure(), IpcFrameReader::Failure::MalformedHeader);
    }
}
