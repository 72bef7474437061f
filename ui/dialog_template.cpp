// SPDX-License-Identifier: MIT
// Reading dialog templates and building their widgets.
#include "ui/dialog_template.h"

#include "ui/picture_frame.h"
#include "ui/updown.h"

#include <QButtonGroup>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

// Turns a dialog described in a JSON resource into Qt widgets. LoadDialogTemplate finds the dialog
// by its id, DialogFont and DialogUnitsForFont give the font and its pixel scale, and BuildDialog
// makes and places the controls. The parent needs its font before BuildDialog runs, because group
// boxes measure it. The resource is read and parsed again at each lookup, and one that cannot be
// opened or parsed gives an empty object, in which lookups find nothing.
static QJsonObject ResourceRoot()
{
    QFile file(QStringLiteral(":/resources/dialogs.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The four numbers are x, y, width and height in dialog units; an array of another length gives an
// empty rectangle at 0, 0.
static QRect RectOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        return {};
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

static ControlTemplate ControlOf(const QJsonObject& o)
{
    ControlTemplate c;
    // A control without an id gets -1, which keeps it out of byId and leaves its object name empty
    // in BuildDialog.
    c.id = o.value(QStringLiteral("id")).toInt(-1);
    c.kind = o.value(QStringLiteral("kind")).toString();
    c.caption = o.value(QStringLiteral("caption")).toString();
    c.rect = RectOf(o.value(QStringLiteral("rect")));
    c.groupStart = o.value(QStringLiteral("group")).toBool();
    c.tabStop = o.value(QStringLiteral("tabstop")).toBool();
    c.readOnly = o.value(QStringLiteral("readonly")).toBool();
    c.rightAligned = o.value(QStringLiteral("right")).toBool();
    c.sunken = o.value(QStringLiteral("sunken")).toBool();
    c.border = o.value(QStringLiteral("border")).toBool();
    c.hscroll = o.value(QStringLiteral("hscroll")).toBool();
    c.arrowKeys = o.value(QStringLiteral("arrowkeys")).toBool();
    return c;
}

// The first dialog with the id decides the result. Without a match the caller's template stays
// untouched; after one it has been overwritten even when false is returned, for a size that is not
// two numbers or for an empty control list.
bool LoadDialogTemplate(int id, DialogTemplate& dialog)
{
    const QJsonArray dialogs = ResourceRoot().value(QStringLiteral("dialogs")).toArray();
    for (const QJsonValue& value : dialogs) {
        const QJsonObject o = value.toObject();
        if (o.value(QStringLiteral("id")).toInt() != id)
            continue;
        dialog = DialogTemplate();
        dialog.id = id;
        dialog.caption = o.value(QStringLiteral("caption")).toString();
        const QJsonObject font = o.value(QStringLiteral("font")).toObject();
        dialog.fontFace = font.value(QStringLiteral("face")).toString();
        dialog.fontPoints = font.value(QStringLiteral("points")).toInt(8);
        const QJsonArray size = o.value(QStringLiteral("size")).toArray();
        if (size.size() != 2)
            return false;
        dialog.size = QSize(size[0].toInt(), size[1].toInt());
        for (const QJsonValue& s : o.value(QStringLiteral("style")).toArray())
            dialog.style << s.toString();
        for (const QJsonValue& c : o.value(QStringLiteral("controls")).toArray())
            dialog.controls << ControlOf(c.toObject());
        return !dialog.controls.isEmpty();
    }
    return false;
}

// The strings are keyed by the id in decimal text, 100 as "100"; an id that is not there gives an
// empty string.
QString LoadStringResource(int id)
{
    return ResourceRoot()
        .value(QStringLiteral("strings"))
        .toObject()
        .value(QString::number(id))
        .toString();
}

QFont DialogFont(const DialogTemplate& dialog)
{
    QFont font;
    // The families are tried in this order, so the later ones serve only where the template's own
    // face is not available.
    font.setFamilies({ dialog.fontFace, QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif") });
    font.setPointSize(dialog.fontPoints);
    return font;
}

// MulDiv of the Windows API: a * b / c rounded to the nearest integer, halves away from zero.
static int MulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits, since two ints can overflow 32. Division truncates towards
    // zero, so the half is added with the product's sign: with c = 4, 42 gives 44 / 4 = 11 and -42
    // gives -11.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

int DialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, baseX, 4);
}

int DialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, baseY, 8);
}

QRect DialogUnits::ToPixels(const QRect& units) const
{
    // Width and height are rounded on their own, not from the far edge. With baseX 6, x = 1 and
    // width 1 become 2 and 2, ending at 4, while a control starting at unit 2 is placed at 3.
    return QRect(ToPixelsX(units.x()), ToPixelsY(units.y()), ToPixelsX(units.width()),
        ToPixelsY(units.height()));
}

DialogUnits DialogUnitsForFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    // The average width of the 52 letters, rounded: letters / 26 is twice the average, and adding
    // 1 before halving rounds it. 330 pixels give 12, then 13 / 2 = 6; 350 give 13, then 14 / 2 =
    // 7.
    units.baseX = (letters / 26 + 1) / 2;
    units.baseY = metrics.height();
    return units;
}

static QWidget* MakeControl(QWidget* parent, const ControlTemplate& c)
{
    if (c.kind == QLatin1String("group")) {
        // As on the dialogs the template comes from, the caption sits on the frame's top line
        // instead of above it, so the frame keeps the rectangle of the template.
        auto* box = new QGroupBox(c.caption, parent);
        box->setFocusPolicy(Qt::NoFocus);
        // Half a text line of margin lowers the frame's top line to the middle of the caption: a
        // font 16 pixels high gives 8.
        const int half = QFontMetrics(parent->font()).height() / 2;
        box->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); "
                                          "border-radius: 2px; margin-top: %1px; }"
                                          "QGroupBox::title { subcontrol-origin: margin; "
                                          "subcontrol-position: top left; left: 6px; "
                                          "padding: 0px 2px; background-color: palette(window); }")
                               .arg(half));
        return box;
    }
    if (c.kind == QLatin1String("frame"))
        return new CPictureFrame(parent);
    if (c.kind == QLatin1String("button") || c.kind == QLatin1String("defbutton")) {
        auto* button = new QPushButton(c.caption, parent);
        // In a QDialog push buttons are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus instead of the template's default button.
        button->setAutoDefault(false);
        button->setDefault(c.kind == QLatin1String("defbutton"));
        return button;
    }
    if (c.kind == QLatin1String("radio")) {
        auto* radio = new QRadioButton(c.caption, parent);
        // Exclusion comes from the QButtonGroup that BuildDialog puts the radio in, not from
        // sharing a parent with the other radios.
        radio->setAutoExclusive(false);
        radio->setStyleSheet(QStringLiteral("QRadioButton { spacing: 3px; }"));
        // A click gives the focus but Tab passes by; BuildDialog widens this for a radio marked as
        // a tab stop.
        radio->setFocusPolicy(Qt::ClickFocus);
        return radio;
    }
    if (c.kind == QLatin1String("label")) {
        auto* label = new QLabel(c.caption, parent);
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    if (c.kind == QLatin1String("edit")) {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(c.readOnly);
        edit->setFrame(c.border || c.sunken);
        edit->setAlignment(
            c.rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        edit->setTextMargins(0, 0, 0, 0);
        return edit;
    }
    if (c.kind == QLatin1String("spin"))
        return new CUpDown(parent);
    if (c.kind == QLatin1String("icon")) {
        auto* label = new QLabel(parent);
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    return nullptr;
}

// The widgets and button groups are children of the parent, which deletes them; the result only
// points to them.
BuiltDialog BuildDialog(QWidget* parent, const DialogTemplate& dialog, const DialogUnits& units)
{
    BuiltDialog built;
    QButtonGroup* radios = nullptr;
    QWidget* previousStop = nullptr;
    for (const ControlTemplate& c : dialog.controls) {
        // A control of unknown kind is skipped before the grouping below, so it does not end a run
        // of radios.
        QWidget* widget = MakeControl(parent, c);
        if (!widget)
            continue;
        QRect rect = units.ToPixels(c.rect);
        // A radio's caption needs a little more room beside this toolkit's indicator than the
        // template gives it: the radio grows to its caption, never shrinks.
        if (c.kind == QLatin1String("radio"))
            rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
        widget->setGeometry(rect);
        widget->setObjectName(c.id >= 0 ? QStringLiteral("ctl%1").arg(c.id) : QString());
        built.all << widget;
        if (c.id >= 0)
            built.byId.insert(c.id, widget);
        // A radio group is a run of neighbouring radios, ended by a group flag or by another kind
        // of control. Radios A and B, a label, then radio C give two groups, A with B and C alone.
        if (c.groupStart || c.kind != QLatin1String("radio"))
            radios = nullptr;
        if (c.kind == QLatin1String("radio")) {
            if (!radios) {
                radios = new QButtonGroup(parent);
                radios->setExclusive(true);
                built.radioGroups << radios;
            }
            radios->addButton(static_cast<QRadioButton*>(widget), c.id);
        }
        // Tab stops are chained in template order, each after the previous one; other controls
        // keep the focus policy they were made with.
        if (c.tabStop) {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previousStop)
                QWidget::setTabOrder(previousStop, widget);
            previousStop = widget;
        }
    }
    // Later controls are stacked above earlier ones; group boxes and frames go to the back so
    // that the controls inside them stay visible and clickable.
    for (QWidget* widget : built.all) {
        if (qobject_cast<QGroupBox*>(widget))
            widget->lower();
    }
    return built;
}
