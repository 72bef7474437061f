// SPDX-License-Identifier: MIT
// Heap and resident size of the process over a soak session.
#include "tests/soak/memory_watch.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_SOAK_ASAN 1
#endif
#endif

namespace {

// Growth allowed between the first judged window and the last, and the slope (bytes per step)
// that counts as a leak when the growth is beyond it: a leaked report, editor window or design
// at every few dozen steps is far above it.
constexpr double kAllowedGrowth = 8.0 * 1024 * 1024;
constexpr double kLeakSlope = 64.0;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

} // namespace

MemoryWatch::MemoryWatch(int windowSteps, int warmUpWindows)
    : windowSteps(std::max(1, windowSteps))
    , warmUpWindows(warmUpWindows)
{ }

bool MemoryWatch::Measurable()
{
#ifdef ORVANE_SOAK_ASAN
    return false;
#else
    return true;
#endif
}

void MemoryWatch::Sample()
{
    const size_t heap = HeapInUse();
    windowMinimum = stepsInWindow == 0 ? heap : std::min(windowMinimum, heap);
    if (++stepsInWindow < windowSteps)
        return;
    minima.push_back(static_cast<double>(windowMinimum));
    residentKiB = ResidentKiB();
    stepsInWindow = 0;
}

double MemoryWatch::Slope() const
{
    const int judged = static_cast<int>(minima.size()) - warmUpWindows;
    if (judged < 2)
        return 0;
    // Least-squares slope of the judged minima against their step.
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (int i = warmUpWindows; i < static_cast<int>(minima.size()); ++i) {
        const double x = static_cast<double>(i) * windowSteps;
        sumX += x;
        sumY += minima[i];
        sumXX += x * x;
        sumXY += x * minima[i];
    }
    const double n = judged;
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

QString MemoryWatch::Judge() const
{
    const int judged = static_cast<int>(minima.size()) - warmUpWindows;
    if (judged < 2)
        return {};
    const double first = minima[warmUpWindows];
    const double last = minima.back();
    const double slope = Slope();
    if (last - first > kAllowedGrowth && slope > kLeakSlope)
        return QStringLiteral("the heap grew from %1 KiB to %2 KiB (%3 bytes per step)")
            .arg(first / 1024, 0, 'f', 0)
            .arg(last / 1024, 0, 'f', 0)
            .arg(slope, 0, 'f', 1);
    return {};
}

QString MemoryWatch::Summary() const
{
    QStringList kib;
    for (double m : minima)
        kib << QString::number(m / 1024, 'f', 0);
    return QStringLiteral("heap minima per %1 steps (KiB): %2; resident %3 KiB; %4 bytes per "
                          "step after the warm-up")
        .arg(windowSteps)
        .arg(kib.join(QLatin1Char(' ')))
        .arg(residentKiB)
        .arg(Slope(), 0, 'f', 1);
}

QString MemoryWatch::Latest() const
{
    if (minima.empty())
        return {};
    return QStringLiteral("heap %1 KiB, resident %2 KiB")
        .arg(minima.back() / 1024, 0, 'f', 0)
        .arg(residentKiB);
}
