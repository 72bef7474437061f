// SPDX-License-Identifier: MIT
// The Minimum order dialog.
#include "ui/minimum_order_dlg.h"

#include "util/cformat.h"
#include "workflow/request.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>
#include <string>

namespace {

// Searches the smallest order per filter kind for the stop edges and attenuation typed in, and
// reports each kind in a row. The constructor builds the widgets, connects the fields and calls
// Update once; after that an edit reruns Update, which either stores requirement and search and
// fills the rows, or hands an unreadable field to ShowUnreadable. The Use handlers read those two
// members at the moment of the click and emit the resulting request instead of designing it.
// kKinds, rows and search.orders share one index, so their order and length must agree.
struct KindCaption
{
    FilterKind kind;
    const char* caption; // as the panel's Kind radios and the kind menu say it
};
// The rows in the order of OrderSearchKinds.
constexpr KindCaption kKinds[]
    = { { kButterworth, "Butterworth" }, { kChebyshev, "Chebyshev" }, { kCauer, "Cauer(Elliptic)" },
          { kChebyshev2, "Chebyshev II (fc: stop-band edge)" }, { kBessel, "Bessel, mag" } };
// Bounds the loops over rows, which the header fixes at five, so a new entry in kKinds needs a
// larger array there and the matching kind in OrderSearchKinds.
constexpr int kRows = static_cast<int>(std::size(kKinds));

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// The request the orders are for, in the panel's words and units.
QString RequestLine(const FilterSpec& request, bool band)
{
    std::string line = std::string(FilterTypeName(request.type)) + ", fs = " + HzText(request.fs)
        + ", fc1 = " + HzText(request.fc1);
    if (band)
        line += ", fc2 = " + HzText(request.fc2);
    line += ", Max Ripple " + DbText(request.ripple)
        + " (Chebyshev, Cauer; the loss allowed at fc for Chebyshev II)";
    return Latin1(line);
}

} // namespace

// A kind outside the table falls back to row 0, Butterworth, so the label and button accessors
// index rows within range.
int CMinimumOrderDlg::RowOf(FilterKind kind)
{
    for (int i = 0; i < kRows; ++i)
        if (kKinds[i].kind == kind)
            return i;
    return 0;
}

std::optional<double> CMinimumOrderDlg::ReadField(const QString& text, const QString& unit)
{
    QString number = text.trimmed();
    // The unit comes off first, then the blanks before it. "1.5 dB" becomes "1.5"; "2 kHz" loses
    // "Hz" and leaves "2 k", which fails the end test below.
    if (number.endsWith(unit, Qt::CaseInsensitive))
        number = number.chopped(unit.size()).trimmed();
    // Commas become points with no notion of digit grouping: "1,000" reads as 1, while "1,234.5"
    // turns into "1.234.5" and is refused.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    const QByteArray bytes = number.toLatin1();
    if (bytes.isEmpty())
        return std::nullopt;
    char* end = nullptr;
    const double value = StrtodC(bytes.constData(), &end);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

CMinimumOrderDlg::CMinimumOrderDlg(const FilterSpec& panelRequest, QWidget* owner)
    : QDialog(owner)
    , request(panelRequest)
    , band(IsBandType(panelRequest.type))
{
    setWindowTitle(tr("Minimum order"));
    auto* layout = new QVBoxLayout(this);

    auto* context = new QLabel(RequestLine(request, band), this);
    context->setWordWrap(true);
    layout->addWidget(context);

    const OrderPrefill prefill = PrefillOrderRequirement(request);
    auto* form = new QFormLayout;
    stop1Field = new QLineEdit(Latin1(HzText(prefill.stop1)), this);
    stop2Field = new QLineEdit(band ? Latin1(HzText(prefill.stop2)) : QString(), this);
    attenuationField = new QLineEdit(Latin1(DbText(prefill.attenuation)), this);
    form->addRow(tr("Stop Freq 1 (stop1)"), stop1Field);
    form->addRow(tr("Stop Freq 2 (stop2)"), stop2Field);
    form->addRow(tr("Attenuation"), attenuationField);
    form->setRowVisible(stop2Field, band);
    layout->addLayout(form);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Kind"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Order"), this), 0, 1);
    grid->addWidget(new QLabel(tr("At stop edge"), this), 0, 2);
    for (int i = 0; i < kRows; ++i) {
        Row& row = rows[i];
        row.kind = kKinds[i].kind;
        row.order = new QLabel(this);
        row.attenuation = new QLabel(this);
        row.use = new QPushButton(tr("Use"), this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Return typed in a field
        // could then press a Use button.
        row.use->setAutoDefault(false);
        grid->addWidget(new QLabel(QString::fromLatin1(kKinds[i].caption), this), i + 1, 0);
        grid->addWidget(row.order, i + 1, 1);
        grid->addWidget(row.attenuation, i + 1, 2);
        grid->addWidget(row.use, i + 1, 3);
        const FilterKind kind = row.kind;
        connect(row.use, &QPushButton::clicked, this, [this, i, kind] {
            const MinimumOrder& m = search.orders[i];
            if (m.outcome != OrderOutcome::kFound)
                return;
            const FilterSpec designed = RequestForOrder(request, requirement, kind, m.order);
            // A Chebyshev II design moves the panel's corners to the stop edges: said here,
            // where the user looks after Use.
            const std::string note = OrderRequestNote(designed);
            if (!note.empty())
                message->setText(Latin1(note));
            emit useRequested(designed);
        });
    }
    layout->addLayout(grid);

    message = new QLabel(this);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected once the rows and the message exist, since Update writes to them. The initial
    // texts were set before this, so the direct call below does the first search.
    for (QLineEdit* field : { stop1Field, stop2Field, attenuationField })
        connect(field, &QLineEdit::textChanged, this, &CMinimumOrderDlg::Update);
    Update();
}

void CMinimumOrderDlg::ShowUnreadable(const QString& reason)
{
    // Drops the old orders, which no longer match the fields. The Use handlers index search.orders
    // by row, so their buttons have to be off while it is reset.
    search = OrderSearch {};
    for (Row& row : rows) {
        row.order->setText(QStringLiteral("-"));
        row.attenuation->clear();
        row.use->setEnabled(false);
        row.use->setToolTip(reason);
    }
    message->setText(reason);
}

void CMinimumOrderDlg::Update()
{
    const QString hz = QStringLiteral("Hz");
    const std::optional<double> stop1 = ReadField(stop1Field->text(), hz);
    // One-edge types get 0.0, an optional that holds a value, so the hidden field cannot fail the
    // test below.
    const std::optional<double> stop2 = band ? ReadField(stop2Field->text(), hz) : 0.0;
    const std::optional<double> attenuation
        = ReadField(attenuationField->text(), QStringLiteral("dB"));
    if (!stop1)
        return ShowUnreadable(tr("Stop Freq 1: '%1' is not a number").arg(stop1Field->text()));
    if (!stop2)
        return ShowUnreadable(tr("Stop Freq 2: '%1' is not a number").arg(stop2Field->text()));
    if (!attenuation)
        return ShowUnreadable(
            tr("Attenuation: '%1' is not a number").arg(attenuationField->text()));

    requirement = RequirementOfRequest(request, *stop1, *stop2, *attenuation);
    search = SearchMinimumOrders(requirement, OrderSearchKinds());

    QStringList reasons;
    for (int i = 0; i < kRows; ++i) {
        const MinimumOrder& m = search.orders[i];
        Row& row = rows[i];
        const bool found = m.outcome == OrderOutcome::kFound;
        // A found order shows as a number and an invalid requirement as "-"; the remaining case
        // shows "> " with the search limit.
        if (found)
            row.order->setText(QString::number(m.order));
        else if (m.outcome == OrderOutcome::kInvalid)
            row.order->setText(QStringLiteral("-"));
        else
            row.order->setText(QStringLiteral("> %1").arg(kMaxSearchOrder));
        row.attenuation->setText(
            found ? Latin1(FormatC("%.2f dB", m.attenuationAtStopDb)) : QString());
        row.use->setEnabled(found);
        QString reason = QString::fromStdString(m.message);
        // For a found order the tip is the note on the request that Use would emit; otherwise it
        // says why the button is off.
        if (found)
            reason
                = Latin1(OrderRequestNote(RequestForOrder(request, requirement, m.kind, m.order)));
        row.use->setToolTip(reason);
        if (!found)
            reasons << QStringLiteral("%1: %2").arg(QLatin1String(kKinds[i].caption), reason);
    }
    // A reason that every kind shares (an edge on the wrong side) is named once, without kinds.
    bool shared = reasons.size() == kRows;
    // Stays true when no kind was found and the messages are equal. Five equal messages give one
    // line; four failures out of five stay listed by kind.
    for (const MinimumOrder& m : search.orders)
        shared = shared && m.message == search.orders.front().message;
    // With no failures the joined list is empty, which also clears a note left by an earlier Use.
    message->setText(shared ? QString::fromStdString(search.orders.front().message)
                            : reasons.join(QLatin1Char('\n')));
}
