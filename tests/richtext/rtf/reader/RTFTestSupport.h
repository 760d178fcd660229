#pragma once

#include "platform/base/Stream.h"
#include "richtext/rtf/reader/RTFReader.h"
#include "tests/tools/rtfdump/RTFEventLog.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What one read gave: the result code, the event lines and the plain text (RTFEventLog's formats).
struct TRTFReadOutcome {
    int32_t Code = -1;
    std::vector<std::string> Events;
    std::string Text;
};

struct TRTFReadOptions {
    bool Unicode = true;
    bool Pictures = true;
    // Runs before reading, after the log's handlers are attached.
    std::function<void(TDVRTFReader&)> Setup;
};

inline TRTFReadOutcome ReadRTF(std::string_view Rtf, const TRTFReadOptions& Options = {})
{
    TDVRTFReader reader(nullptr);
    TRTFEventLog log(reader, Options.Unicode, Options.Pictures);
    if (Options.Setup)
        Options.Setup(reader);
    TMemoryStream stream{std::string(Rtf)};
    TRTFReadOutcome outcome;
    outcome.Code = reader.ReadStream(stream);
    outcome.Events = std::move(log.Lines);
    outcome.Text = log.Text();
    return outcome;
}

inline std::string JoinLines(const std::vector<std::string>& Lines)
{
    std::string result;
    for (const std::string& line : Lines)
        result += line + "\n";
    return result;
}
