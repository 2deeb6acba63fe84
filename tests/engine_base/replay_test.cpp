// The replay file: what is written reads back the same, a recording cut short still reads, and every way a
// file can be wrong is refused with the line and the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/replay.h"

namespace {

using PG50::TEvent;
using PG50::TReplay;
using PG50::TReplayRecord;

// Builds the recording that the round-trip and cut-short tests below share. Its five records cover
// a mouse press, a key, a character, a check and a mark, and a result closes it. Written out, a
// replay is a version line, header lines, "inputs", one line for each record in time order and an
// "end" line with the result; the refusal table breaks these parts one at a time. Add wants times
// that never go back, so the order of the calls here matters, and the cut-short test counts on
// exactly five records.
TReplay Sample() {
    TReplay replay;
    replay.Set("version", "0.1.0");
    replay.Set("data", "0123456789abcdef");
    replay.Set("station", "3");
    replay.Set("charges", "1 0 2 0 0 0 0 1");
    TReplayRecord down;
    down.timeMs = 1200;
    down.event.type = TEvent::kMouseDown;
    down.event.position = PG50::TVec2(512, 384);
    replay.Add(down);
    TReplayRecord key;
    key.timeMs = 1200;   // the same time as the one before is fine
    key.event.type = TEvent::kKeyDown;
    key.event.param1 = TEvent::kEscape;
    key.event.param2 = TEvent::kFromPad;
    replay.Add(key);
    TReplayRecord ch;
    ch.timeMs = 1300;
    ch.event.type = TEvent::kChar;
    // Only the two UTF-8 bytes are copied, without a terminator, so the string comparison in the
    // round trip relies on the rest of the event's text buffer being zero already.
    std::memcpy(ch.event.text, "\xc3\xa9", 2);   // é
    replay.Add(ch);
    TReplayRecord check;
    check.timeMs = 2000;
    check.kind = TReplayRecord::kCheck;
    check.text = "9f86d081884c7d65";
    replay.Add(check);
    TReplayRecord mark;
    mark.timeMs = 2500;
    mark.kind = TReplayRecord::kMark;
    mark.text = "left";
    replay.Add(mark);
    replay.SetResult(R"({"completed":true,"gameTimeMs":2500})");
    return replay;
}

// Compares field by field first, so that a failure names the record and the field, and only then
// the whole text.
TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const TReplay sample = Sample();
    const std::string text = sample.Write();
    TReplay read;
    std::string error;
    ASSERT_TRUE(TReplay::Parse(text, read, error)) << error << "\n" << text;
    EXPECT_EQ(read.GetHeader(), sample.GetHeader());
    EXPECT_EQ(read.GetResult(), sample.GetResult());
    // Must stop the test when the counts differ, since the loop indexes both lists by the size of
    // the first.
    ASSERT_EQ(read.GetRecords().size(), sample.GetRecords().size());
    for (size_t i = 0; i < read.GetRecords().size(); ++i) {
        const TReplayRecord& a = read.GetRecords()[i];
        const TReplayRecord& b = sample.GetRecords()[i];
        EXPECT_EQ(a.timeMs, b.timeMs) << i;
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.text, b.text) << i;
        EXPECT_EQ(a.event.type, b.event.type) << i;
        EXPECT_EQ(a.event.param1, b.event.param1) << i;
        EXPECT_EQ(a.event.param2, b.event.param2) << i;
        EXPECT_EQ(a.event.position, b.event.position) << i;
        EXPECT_STREQ(a.event.text, b.event.text) << i;
    }
    // Written again, byte for byte the same file; and written a line at a time as a recording does it.
    EXPECT_EQ(read.Write(), text);
    // The head, each record and the end line, joined in that order, must give exactly what Write
    // gives in one go. A change to one of the two ways of writing has to be made in the other as
    // well.
    std::string appended = sample.WriteHead();
    for (const TReplayRecord& r : sample.GetRecords()) appended += TReplay::WriteRecord(r);
    EXPECT_EQ(appended + TReplay::WriteEnd(sample.GetResult()), text);
    EXPECT_LT(text.size(), 400u);
}

TEST(ReplayFile, ARecordingCutShortReadsWithoutAResult) {
    const std::string text = Sample().Write();
    // Cuts at the first "end " in the text, which drops the whole last line and keeps all five
    // records. A header value or mark in the sample that contained "end " would move the cut and
    // break the count below.
    const std::string cut = text.substr(0, text.find("end "));
    TReplay read;
    std::string error;
    ASSERT_TRUE(TReplay::Parse(cut, read, error)) << error;
    EXPECT_EQ(read.GetRecords().size(), 5u);
    EXPECT_TRUE(read.GetResult().empty());
}

TEST(ReplayFile, BrokenFilesAreRefusedWithTheLineAndTheReason) {
    const std::string head = "veltrana-replay 1\nseed 42\ninputs\n";
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Each error is a piece of the expected message, with the line number where there is one. In
    // the text cases, 6161616161616161 is 16 hex digits and so eight bytes, one case too long for
    // an event, while 6100 is the letter a and a zero byte. The largest case adds kMaxBytes
    // newlines to the head, so it passes the limit by the length of the head.
    const std::vector<Case> cases = {
        {"empty", "", "ends before its inputs"},
        {"another file", "PNG\x89\n", "line 1: not a replay file"},
        {"a later version", "veltrana-replay 2\ninputs\n", "line 1: a replay of version 2"},
        {"no inputs line", "veltrana-replay 1\nseed 42\n", "ends before its inputs"},
        {"a bad header name", "veltrana-replay 1\nSeed 42\ninputs\n", "line 2: a header line"},
        {"a header twice", "veltrana-replay 1\nseed 1\nseed 2\ninputs\n", "line 3: the header names \"seed\" twice"},
        {"a record without kind", head + "100\n", "line 4: a record is"},
        {"a negative time", head + "-5 e 1 0 0 10 10\n", "line 4: a record is"},
        {"time out of order", head + "200 e 1 0 0 10 10\n100 e 2 0 0 10 10\n", "line 5: a record earlier"},
        {"an unknown kind", head + "100 x 1 0 0 10 10\n", "line 4: a record with bad fields"},
        {"too few event fields", head + "100 e 1 0 0 10\n", "line 4: a record with bad fields"},
        {"a number too big", head + "100 e 1 99999999999 0 10 10\n", "line 4: a record with bad fields"},
        {"a position far off", head + "100 e 1 0 0 10 900000\n", "line 4: a record with bad fields"},
        {"a double space", head + "100 e 1  0 10 10\n", "line 4: a record with bad fields"},
        {"text that is not hex", head + "100 e 6 0 0 10 10 zz\n", "line 4: a record with bad fields"},
        {"text too long", head + "100 e 6 0 0 10 10 6161616161616161\n", "line 4: a record with bad fields"},
        {"a NUL in the text", head + "100 e 6 0 0 10 10 6100\n", "line 4: a record with bad fields"},
        {"a bad digest", head + "100 c XYZ\n", "line 4: a record with bad fields"},
        {"a bad mark", head + "100 m Left!\n", "line 4: a record with bad fields"},
        {"an empty result", head + "end\n", "line 4: the end line holds no result"},
        {"text after the end", head + "end {}\n100 m left\n", "line 5: text after the end"},
        {"a line too long", head + std::string(5000, '1') + "\n", "line 4: too long"},
        {"a file too large", head + std::string(TReplay::kMaxBytes, '\n'), "larger than a replay can be"},
    };
    for (const Case& c : cases) {
        TReplay read;
        // Declared anew for each case, so a message left from the case before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(TReplay::Parse(c.text, read, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayFile, RecordsOutOfOrderAreNotAdded) {
    TReplay replay;
    TReplayRecord record;
    record.timeMs = 500;
    EXPECT_TRUE(replay.Add(record));
    // One millisecond earlier than the last record is enough to be refused, while an equal time is
    // accepted, as the sample shows. The refused record must leave the list as it was.
    record.timeMs = 499;
    EXPECT_FALSE(replay.Add(record));
    EXPECT_EQ(replay.GetRecords().size(), 1u);
}

}  // namespace
