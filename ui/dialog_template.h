// SPDX-License-Identifier: MIT
// Dialog templates in dialog units, read from the resource file resources/dialogs.json, their
// conversion to pixels from the dialog font's metrics, and the widgets built from them.
#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QButtonGroup;
class QWidget;

// One control of a template. kind is one of: group (group box), frame (black picture frame),
// button, defbutton (default push button), radio (auto radio), label, edit, spin (up-down),
// icon. Ids of -1 mark controls without a number.
struct ControlTemplate
{
    int id = -1;
    QString kind;
    QString caption;
    QRect rect; // dialog units
    bool groupStart = false;
    bool tabStop = false;
    bool readOnly = false;
    bool rightAligned = false;
    bool sunken = false;
    bool border = false;
    bool hscroll = false;
    bool arrowKeys = false;
};

struct DialogTemplate
{
    int id = 0;
    QString caption;
    QString fontFace;
    int fontPoints = 8;
    QSize size; // dialog units
    QStringList style;
    QVector<ControlTemplate> controls; // in tab order
};

// Reads dialog id from the resource file; false when it is missing or malformed.
bool LoadDialogTemplate(int id, DialogTemplate& dialog);
// A string resource, empty when there is none.
QString LoadStringResource(int id);

// The dialog font: the template's face (with the usual sans-serif faces of the desktop as
// stand-ins for "MS Shell Dlg") at its point size.
QFont DialogFont(const DialogTemplate& dialog);

// Dialog base units as Windows derives them from a font: the average width of the 52 Latin
// letters, rounded, and the character height. A dialog unit is a quarter of the first and an
// eighth of the second.
struct DialogUnits
{
    int baseX = 0;
    int baseY = 0;
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(const QRect& units) const;
};
DialogUnits DialogUnitsForFont(const QFont& font);

// The widgets of a dialog built from its template, by control id (unnumbered ones are kept
// in order but not in the map), with the exclusive radio groups of the template.
struct BuiltDialog
{
    QHash<int, QWidget*> byId;
    QVector<QWidget*> all;
    QVector<QButtonGroup*> radioGroups;
};

// Creates every control as a child of parent at its pixel rectangle, sets the tab order of the
// tab stops and makes the radios of each group mutually exclusive. Frames become CPictureFrame,
// spins CUpDown.
BuiltDialog BuildDialog(QWidget* parent, const DialogTemplate& dialog, const DialogUnits& units);
