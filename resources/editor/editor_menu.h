// SPDX-License-Identifier: MIT
// Menu, accelerator, toolbar and prompt tables of the editor window (menu resource 201).
#pragma once

#include <array>

// Command numbers of the editor window.
enum EditorCommand : int
{
    kCmdNew = 57600,
    kCmdOpen = 57601,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdPrint = 57607,
    kCmdExit = 4000,
    kCmdExport = 4001,
    kCmdUndo = 57643,
    kCmdCut = 57635,
    kCmdCopy = 57634,
    kCmdPaste = 57637,
    kCmdToolbar = 59392,
    kCmdStatusBar = 59393,
    kCmdNextPane = 57680,
    kCmdPrevPane = 57681
};

inline constexpr int kEditorResourceId = 201;

// One menu item; command 0 is a separator. The text after the tab is only shown, it does not
// bind a key: the keys come from the accelerator table.
struct EditorMenuItem
{
    const char* menu;
    const char* text;
    int command;
};

inline constexpr std::array<EditorMenuItem, 16> kEditorMenu = { {
    { "&File", "&New\tCtrl+N", kCmdNew },
    { "&File", "&Open...\tCtrl+O", kCmdOpen },
    { "&File", "&Save\tCtrl+S", kCmdSave },
    { "&File", "Save &As...", kCmdSaveAs },
    { "&File", "&Export...", kCmdExport },
    { "&File", nullptr, 0 },
    { "&File", "&Print...\tCtrl+P", kCmdPrint },
    { "&File", nullptr, 0 },
    { "&File", "E&xit", kCmdExit },
    { "&Edit", "&Undo\tCtrl+Z", kCmdUndo },
    { "&Edit", nullptr, 0 },
    { "&Edit", "Cu&t\tCtrl+X", kCmdCut },
    { "&Edit", "&Copy\tCtrl+C", kCmdCopy },
    { "&Edit", "&Paste\tCtrl+V", kCmdPaste },
    { "&View", "&Toolbar", kCmdToolbar },
    { "&View", "&Status Bar", kCmdStatusBar },
} };

// Accelerators: Ctrl+S is bound to Save As, not to Save.
struct EditorAccelerator
{
    const char* keys;
    int command;
};

inline constexpr std::array<EditorAccelerator, 14> kEditorAccelerators = { {
    { "Ctrl+N", kCmdNew },
    { "Ctrl+O", kCmdOpen },
    { "Ctrl+S", kCmdSaveAs },
    { "Ctrl+P", kCmdPrint },
    { "Ctrl+Z", kCmdUndo },
    { "Alt+Backspace", kCmdUndo },
    { "Ctrl+X", kCmdCut },
    { "Shift+Del", kCmdCut },
    { "Ctrl+C", kCmdCopy },
    { "Ctrl+Ins", kCmdCopy },
    { "Ctrl+V", kCmdPaste },
    { "Shift+Ins", kCmdPaste },
    { "F6", kCmdNextPane },
    { "Shift+F6", kCmdPrevPane },
} };

// Status-bar prompt and, after the line break, the tooltip of each command.
struct EditorPrompt
{
    int command;
    const char* text;
};

inline constexpr std::array<EditorPrompt, 12> kEditorPrompts = { {
    { kCmdNew, "Create a new document\nNew" },
    { kCmdOpen, "Open an existing document\nOpen" },
    { kCmdSave, "Save the active document\nSave" },
    { kCmdSaveAs, "Save the active document with a new name\nSave As" },
    { kCmdExport, "Export the filter of the text for the code that runs it\nExport" },
    { kCmdPrint, "Print the active document\nPrint" },
    { kCmdUndo, "Undo the last action\nUndo" },
    { kCmdCut, "Cut the selection and put it on the Clipboard\nCut" },
    { kCmdCopy, "Copy the selection and put it on the Clipboard\nCopy" },
    { kCmdPaste, "Insert Clipboard contents\nPaste" },
    { kCmdToolbar, "Show or hide the toolbar\nToggle ToolBar" },
    { kCmdStatusBar, "Show or hide the status bar\nToggle StatusBar" },
} };

inline constexpr const char* kIdlePrompt = "Ready";

// Toolbar buttons in order; 0 is a separator. The save button issues Save As.
struct EditorToolButton
{
    int command;
    const char* icon;
};

inline constexpr std::array<EditorToolButton, 9> kEditorToolbar = { {
    { kCmdNew, ":/editor/new.png" },
    { kCmdOpen, ":/editor/open.png" },
    { kCmdSaveAs, ":/editor/save.png" },
    { 0, nullptr },
    { kCmdCut, ":/editor/cut.png" },
    { kCmdCopy, ":/editor/copy.png" },
    { kCmdPaste, ":/editor/paste.png" },
    { 0, nullptr },
    { kCmdPrint, ":/editor/print.png" },
} };

inline constexpr const char* kEditorIcon = ":/editor/editor.png";
