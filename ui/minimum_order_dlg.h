// SPDX-License-Identifier: MIT
// The Minimum order dialog: stop-band edges and attenuation in, the smallest order of each kind
// out (Butterworth, Chebyshev, Cauer, Chebyshev II, Bessel), kept up to date as the fields change,
// with a Use button per kind.
#pragma once

#include "engine/filter_types.h"
#include "workflow/minimum_order.h"

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class CMinimumOrderDlg : public QDialog
{
    Q_OBJECT

public:
    // request: the design request as the panel reads it, whose type, fs, corners and ripple the
    // requirement keeps; the fields start from PrefillOrderRequirement of it.
    CMinimumOrderDlg(const FilterSpec& request, QWidget* owner);

    // The fields: stop1, stop2 (hidden for the one-edge types) and the attenuation.
    QLineEdit* Stop1Field() const { return stop1Field; }
    QLineEdit* Stop2Field() const { return stop2Field; }
    QLineEdit* AttenuationField() const { return attenuationField; }
    // The row of a kind: its order, the attenuation at the stop edge, its Use button.
    QLabel* OrderLabel(FilterKind kind) const { return rows[RowOf(kind)].order; }
    QLabel* AttenuationLabel(FilterKind kind) const { return rows[RowOf(kind)].attenuation; }
    QPushButton* UseButton(FilterKind kind) const { return rows[RowOf(kind)].use; }
    // Why a Use button is disabled; empty when all are enabled. After Chebyshev II's Use, that
    // its corners were placed at the stop edges.
    QLabel* MessageLabel() const { return message; }
    // The requirement and its search, of the fields as they read now (the search is empty
    // while a field does not hold a number).
    const OrderRequirement& Requirement() const { return requirement; }
    const OrderSearch& Search() const { return search; }

    // A number typed into a field: blanks around it, a point or a comma as the decimal
    // separator, and the field's unit after it ("Hz" or "dB", in any case) or nothing. "inf" and
    // "nan" read as what they are, for the requirement check to name. Nothing for any other
    // text.
    static std::optional<double> ReadField(const QString& text, const QString& unit);

signals:
    // A Use button: the request that designs the kind's order (RequestForOrder).
    void useRequested(const FilterSpec& request);

private:
    struct Row
    {
        FilterKind kind;
        QLabel* order = nullptr;
        QLabel* attenuation = nullptr;
        QPushButton* use = nullptr;
    };

    static int RowOf(FilterKind kind);
    // Reads the fields, searches every kind and shows the result.
    void Update();
    void ShowUnreadable(const QString& reason);

    FilterSpec request;
    bool band;
    QLineEdit* stop1Field = nullptr;
    QLineEdit* stop2Field = nullptr;
    QLineEdit* attenuationField = nullptr;
    std::array<Row, 5> rows {};
    QLabel* message = nullptr;
    OrderRequirement requirement {};
    OrderSearch search {};
};
