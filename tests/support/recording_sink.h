// SPDX-License-Identifier: MIT
// A message sink for tests: it keeps every message, in order, for the test to read.
#pragma once

#include "formats/message_sink.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingSink : public MessageSink
{
public:
    void ShowMessage(const char* text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

} // namespace testsupport
