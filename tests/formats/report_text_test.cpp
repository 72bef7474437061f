// SPDX-License-Identifier: MIT
// The report buffer's append: CR LF line ends, the 16380-character piece, and the size limit
// with its 80-byte reserve that the added CRs must not eat.
#include "formats/report_text.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class AppendReportTextTest : public ::testing::Test
{
protected:
    void SetUp() override { memset(report.get(), 0, sizeof(ReportBuffer)); }
    // Pretends the buffer already holds length bytes.
    void FillTo(int length)
    {
        memset(report->reportText, 'x', static_cast<size_t>(length));
        report->reportLength = length;
    }
    std::string Text() const { return std::string(report->reportText, report->reportLength); }

    std::unique_ptr<ReportBuffer> report = std::make_unique<ReportBuffer>();
};

TEST_F(AppendReportTextTest, PutsACrBeforeEveryLf)
{
    EXPECT_EQ(AppendReportText(*report, "Poles\n-----\n"), 1);
    EXPECT_EQ(AppendReportText(*report, "\n\nend"), 1);
    EXPECT_EQ(Text(), "Poles\r\n-----\r\n\r\n\r\nend");
}

TEST_F(AppendReportTextTest, FormatsNumbersInTheFileFormat)
{
    EXPECT_EQ(AppendReportText(*report, "%g|% 17.16e|%2d", 1e6, 1.0, 7), 1);
    EXPECT_EQ(Text(), "1e+006| 1.0000000000000000e+000| 7");
}

TEST_F(AppendReportTextTest, EmptyPieceIsAcceptedAndAddsNothing)
{
    EXPECT_EQ(AppendReportText(*report, "%s", ""), 1);
    EXPECT_EQ(report->reportLength, 0);
}

TEST_F(AppendReportTextTest, PieceIsCutToItsScratchSize)
{
    const std::string longPiece(20000, 'p');
    EXPECT_EQ(AppendReportText(*report, "%s", longPiece.c_str()), 1);
    EXPECT_EQ(report->reportLength, kReportPieceMax);
}

TEST_F(AppendReportTextTest, ResetEmptiesTheBufferAndClearsTheRefusal)
{
    AppendReportText(*report, "text\n");
    report->reportOverflow = 1;
    ResetReport(*report);
    EXPECT_EQ(report->reportLength, 0);
    EXPECT_EQ(report->reportOverflow, 0);
    EXPECT_EQ(AppendReportText(*report, "again"), 1);
}

// Where a piece lands against the end of the buffer: its bytes, its CRs and the reserve of 80
// must stay below 65536.
struct LimitCase
{
    const char* name;
    int filled; // bytes in the buffer before the piece
    const char* piece;
    bool accepted;
};

class AppendAtTheLimit : public AppendReportTextTest,
                         public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(AppendAtTheLimit, AcceptsOnlyWhatLeavesTheReserveFree)
{
    const LimitCase& c = GetParam();
    FillTo(c.filled);
    EXPECT_EQ(AppendReportText(*report, "%s", c.piece), c.accepted ? 1 : 0);
    EXPECT_EQ(report->reportOverflow, c.accepted ? 0 : 1);
    if (!c.accepted) {
        EXPECT_EQ(report->reportLength, c.filled) << "a refused piece is dropped whole";
    }
    EXPECT_LE(report->reportLength + kReportReserve, kReportCapacity - 1);
}

constexpr int kLast = kReportCapacity - kReportReserve - 1; // largest length that is allowed

const LimitCase kLimitCases[] = {
    { "ten_bytes_fill_the_last_ten", kLast - 10, "0123456789", true },
    { "eleven_bytes_do_not", kLast - 10, "0123456789A", false },
    { "line_end_counts_its_cr", kLast - 10, "012345678\n", false },
    { "line_end_with_room_for_its_cr", kLast - 11, "012345678\n", true },
    { "full_buffer_refuses_one_byte", kLast, "x", false },
};

INSTANTIATE_TEST_SUITE_P(Limit, AppendAtTheLimit, ::testing::ValuesIn(kLimitCases),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(AppendReportTextTest, PieceOfLineEndsNeverRunsPastTheBuffer)
{
    // 16380 LFs become 32760 bytes: counted without their CRs they would fit the reserve check
    // and then overrun the buffer by more than 16 KiB.
    const int filled = kReportCapacity - kReportReserve - kReportPieceMax - 1;
    FillTo(filled);
    const std::string lineEnds(kReportPieceMax, '\n');
    EXPECT_EQ(AppendReportText(*report, "%s", lineEnds.c_str()), 0);
    EXPECT_EQ(report->reportLength, filled);
}

TEST_F(AppendReportTextTest, AfterARefusalEveryLaterPieceIsRefused)
{
    FillTo(kLast - 5);
    EXPECT_EQ(AppendReportText(*report, "%s", "too long for the rest"), 0);
    EXPECT_EQ(AppendReportText(*report, "ab"), 0) << "would fit, but the report is already cut";
    EXPECT_EQ(AppendReportText(*report, "%s", ""), 0);
    EXPECT_EQ(report->reportLength, kLast - 5);
}

} // namespace
