// SPDX-License-Identifier: MIT
// The --order and --scale options.
#include "cli/implementation_option.h"

// Must be called before the command line is parsed, and by every command that later calls
// ReadOrderScaleOptions. The lists of names come from the same functions as those in the error
// messages, so help and errors agree.
void AddOrderScaleOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        { QStringLiteral("order"),
            QStringLiteral("Order of the sections: %1 (default designed: the report's order; up: "
                           "the least resonant section first; down: the most resonant first).")
                .arg(QString::fromStdString(SectionOrderNames())),
            QStringLiteral("name") },
        { QStringLiteral("scale"),
            QStringLiteral("Scaling of the sections: %1 (default none). Each section's numerator "
                           "gets a factor so that the gain from the input to its output is 1 in "
                           "that norm: linf is safe for sines, l2 for noise, l1 for any input.")
                .arg(QString::fromStdString(ScaleNormNames())),
            QStringLiteral("name") },
    });
}

// order and norm are overwritten only by a valid name, so the caller sets the defaults beforehand.
// Because --order is read first, order may already be changed when a bad --scale makes the result
// false.
bool ReadOrderScaleOptions(
    CommandParser& command, SectionOrder& order, ScaleNorm& norm, bool& given, int& status)
{
    const QCommandLineParser& parser = command.Parser();
    given = false;
    if (parser.isSet(QStringLiteral("order"))) {
        // Set as soon as the option is present, even if it names the default: "--order designed"
        // counts as given.
        given = true;
        const QString name = parser.value(QStringLiteral("order"));
        const auto read = ParseSectionOrder(name.toStdString());
        if (!read) {
            status
                = command.UsageError(QStringLiteral("--order: '%1' is not one of %2")
                                         .arg(name, QString::fromStdString(SectionOrderNames())));
            return false;
        }
        order = *read;
    }
    if (parser.isSet(QStringLiteral("scale"))) {
        given = true;
        const QString name = parser.value(QStringLiteral("scale"));
        const auto read = ParseScaleNorm(name.toStdString());
        if (!read) {
            // The name and the list are filled in by one arg call, so a percent marker typed in
            // the name is not replaced.
            status = command.UsageError(QStringLiteral("--scale: '%1' is not one of %2")
                                            .arg(name, QString::fromStdString(ScaleNormNames())));
            return false;
        }
        norm = *read;
    }
    return true;
}
