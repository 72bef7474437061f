// SPDX-License-Identifier: MIT
// Watches the memory a session holds over windows of steps and decides whether it keeps
// growing: the smallest heap in use within each window (robust to the peaks of single steps),
// compared between the first window after a warm-up and the last, and the least-squares slope
// through all of them.
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

class MemoryWatch
{
public:
    // windowSteps steps make one window; the first warmUpWindows are not judged (caches of the
    // toolkit and of the session fill there).
    MemoryWatch(int windowSteps, int warmUpWindows);

    // Samples after a step.
    void Sample();
    // Empty when the heap did not grow beyond noise over the judged windows, else what grew.
    QString Judge() const;
    // Least-squares slope of the judged window minima, bytes per step (0 before two windows).
    double Slope() const;
    // The window minima in KiB and the resident size, for the log.
    QString Summary() const;
    // The last window's minimum and the resident size, for progress lines.
    QString Latest() const;
    // False where the heap cannot be measured (under AddressSanitizer, whose quarantine holds
    // freed memory on purpose).
    static bool Measurable();

private:
    int windowSteps;
    int warmUpWindows;
    int stepsInWindow = 0;
    size_t windowMinimum = 0;
    std::vector<double> minima; // bytes, one per completed window
    long residentKiB = 0;
};
