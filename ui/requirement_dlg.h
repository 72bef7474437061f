// SPDX-License-Identifier: MIT
// The requirement drawn on the magnitude picture: its dialog (the design's type, the pass-band
// edges, the stop-band edges, the ripple and the attenuation), behind a port that tests answer,
// and its entries in the frequency picture's menu.
#pragma once

#include "engine/min_order.h"

#include <QDialog>
#include <optional>

class COrvaneDlg;
class QLabel;
class QLineEdit;
class QMenu;

// Asks for a requirement; nullopt when the user cancels.
class RequirementPort
{
public:
    virtual ~RequirementPort() = default;
    virtual std::optional<OrderRequirement> AskRequirement(
        QWidget* owner, const OrderRequirement& prefill)
        = 0;
};

// The dialog itself: OK closes it only on a requirement whose edges and values hold at the
// prefill's sampling frequency, as orvane-cli check takes them; otherwise the reason is shown
// under the fields.
class CRequirementDlg : public QDialog
{
    Q_OBJECT

public:
    CRequirementDlg(const OrderRequirement& prefill, QWidget* owner);

    QLineEdit* Field(int index) const { return fields[index]; }
    QLabel* MessageLabel() const { return message; }
    // The fields read (edges in Hz, ripple and attenuation in dB) and checked; nullopt with the
    // reason shown when a field holds no number or the requirement does not hold.
    std::optional<OrderRequirement> Read();

    void accept() override;

    // Field indices.
    enum
    {
        kFc1,
        kFc2,
        kStop1,
        kStop2,
        kRipple,
        kAttenuation,
        kFieldCount
    };

private:
    OrderRequirement start;
    QLineEdit* fields[kFieldCount] {};
    QLabel* message = nullptr;
};

// The real dialog, run modally.
RequirementPort& DialogRequirementPort();

// "Requirement..." (while a filter is shown) and "Remove requirement" (while one is drawn).
void AddRequirementEntries(COrvaneDlg& dialog, QMenu& menu);
// "Requirement...": the dialog on RequirementPrefill, then the requirement drawn; a requirement
// that does not hold at the current sampling frequency is refused in the application's box.
void AskAndShowRequirement(COrvaneDlg& dialog);
