// SPDX-License-Identifier: MIT
// Where the system's code sends the messages it shows the user ("No filter designed!", ...): the
// main window answers with message boxes, the command-line tool and the tests their own way.
#pragma once

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // The application's message ("Orvane" box in the window).
    virtual void ShowMessage(const char* text) = 0;
    // A failed design ("Error" box in the window); elsewhere the same as ShowMessage.
    virtual void ShowError(const char* text) { ShowMessage(text); }
};

// Shows nothing: where a workflow's messages go before its front end gives its own sink.
class UnshownMessages : public MessageSink
{
public:
    void ShowMessage(const char*) override { }
};
