// SPDX-License-Identifier: MIT
// Where the report code sends the messages it shows the user ("No filter designed!", ...): the
// main window answers with message boxes, the command-line tool and the tests their own way.
#pragma once

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const char* text) = 0;
};
