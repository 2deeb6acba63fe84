// TReplay: one level as a file. A header of named values (what the game needs to start the same level again:
// its version, a hash of the level's data, the station, the level, the charges, the seed), then the inputs in
// order, each with its game time in milliseconds, board checks between them (the time and a digest of the
// board then) and marks (a level left, resumed, restarted), and the result at the end. It is text, one record
// a line, so that a problem report can be read by eye; engine/README.md gives the format.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "event.h"

namespace PG50 {

struct TReplayRecord {
    enum Kind : uint8_t {
        kInput = 0,   // an event as the play window got it
        kCheck = 1,   // `text` is a digest of the board at that time
        kMark = 2,    // `text` is a word: what happened to the level then ("left", "resumed", ...)
    };
    uint64_t timeMs = 0;
    Kind kind = kInput;
    TEvent event;
    std::string text;
};

class TReplay {
public:
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxBytes = 8u << 20;    // a longer file is refused unread
    static constexpr size_t kMaxLine = 4096;
    static constexpr size_t kMaxHeaderValues = 64;

    // The header's values in the order they were set; names are lower-case letters, values one line.
    void Set(const std::string& name, const std::string& value);
    const std::string* Find(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& GetHeader() const { return header_; }

    // Records must come in time order; false (and nothing added) for one earlier than the last.
    bool Add(const TReplayRecord& record);
    const std::vector<TReplayRecord>& GetRecords() const { return records_; }

    // The result the level ended with (one line of text, a JSON object in the game); empty while it runs.
    void SetResult(const std::string& result) { result_ = result; }
    const std::string& GetResult() const { return result_; }

    // The file's text. Header, records and result each as their own lines.
    std::string Write() const;
    // The header line and header values, then the "inputs" line: what a recording writes when it starts.
    std::string WriteHead() const;
    // One record's line (with its line break), as a recording appends it.
    static std::string WriteRecord(const TReplayRecord& record);
    // The end line.
    static std::string WriteEnd(const std::string& result);

    // Reads a file's text. False with `error` saying what and on which line for anything that is not a replay
    // of this version: a wrong first line, a bad header value, a record out of time order or with bad
    // numbers, text after the end line, a file or line over the limits. A file cut short (no end line) reads,
    // with an empty result, as a recording that stopped does.
    static bool Parse(const std::string& text, TReplay& out, std::string& error);

private:
    std::vector<std::pair<std::string, std::string>> header_;
    std::vector<TReplayRecord> records_;
    std::string result_;
};

}  // namespace PG50
