// SPDX-License-Identifier: MIT
// The off-screen drawing surface: own line and rectangle rasterisation into the image's
// pixels, and QPainter for the glyphs.
#include "plot/draw_surface.h"

#include "util/large_memory.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Coordinates are limited to this magnitude before rasterising, so that the slope arithmetic
// stays inside 64 bits whatever the caller passes.
constexpr int64_t kCoordLimit = int64_t(1) << 24;

int64_t LimitCoord(int v)
{
    return std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit);
}

struct LargePicture
{
    void* bits;
    size_t bytes;
};

QFont PlotFace(int pixelSize, int stretch)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
    f.setFixedPitch(true);
    f.setWeight(QFont::Thin);
    f.setItalic(false);
    f.setUnderline(false);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setPixelSize(pixelSize);
    f.setStretch(stretch);
    return f;
}

// A picture of the window's size is 1.4 MiB, filled whole as soon as it is made: at least
// kLargeMemoryMinimum bytes are allocated as util/large_memory.h describes, and the image
// returns them when its last copy is gone.
void FreePicture(void* info)
{
    auto* memory = static_cast<LargePicture*>(info);
    FreeLargeMemory(memory->bits, memory->bytes);
    delete memory;
}

QImage NewPicture(int w, int h)
{
    const qsizetype bytesPerLine = static_cast<qsizetype>(w) * 4;
    const auto bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(h);
    if (bytes >= kLargeMemoryMinimum) {
        auto* memory = new (std::nothrow) LargePicture { AllocateLargeMemory(bytes), bytes };
        if (memory && memory->bits)
            return QImage(static_cast<uchar*>(memory->bits), w, h, bytesPerLine,
                QImage::Format_RGB32, FreePicture, memory);
        if (memory)
            FreePicture(memory);
    }
    return QImage(w, h, QImage::Format_RGB32);
}

} // namespace

bool CPlotFont::Create(int wantedHeight, int wantedWidth)
{
    valid = false;
    if (wantedHeight <= 0 || wantedWidth <= 0)
        return false;
    // The largest pixel size whose ascent plus descent is the wanted cell height.
    int pixelSize = 0;
    for (int p = wantedHeight; p > 0 && pixelSize == 0; --p) {
        if (QFontMetrics(PlotFace(p, 100)).height() == wantedHeight)
            pixelSize = p;
    }
    if (pixelSize == 0)
        return false;
    // Then squeeze or widen the face so that the advance is the wanted character width.
    const double advance
        = QFontMetricsF(PlotFace(pixelSize, 100)).horizontalAdvance(QLatin1Char('0'));
    if (!(advance > 0))
        return false;
    const int stretch
        = std::clamp(static_cast<int>(std::lround(100.0 * wantedWidth / advance)), 1, 4000);
    font = PlotFace(pixelSize, stretch);
    cellHeight = wantedHeight;
    cellWidth = wantedWidth;
    valid = true;
    return true;
}

bool CDrawSurface::Create(int w, int h)
{
    if (!image.isNull() || w <= 0 || h <= 0)
        return false;
    image = NewPicture(w, h);
    if (image.isNull())
        return false;
    image.fill(qRgb(255, 255, 255));
    width = w;
    height = h;
    return true;
}

const QImage& CDrawSurface::Image()
{
    End();
    return image;
}

QRgb CDrawSurface::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return image.pixel(x, y) | 0xff000000u;
}

void CDrawSurface::Begin()
{
    if (bits || image.isNull())
        return;
    // bits() detaches the image from any copy handed out since the last frame.
    bits = reinterpret_cast<QRgb*>(image.bits());
    stride = image.bytesPerLine() / static_cast<int64_t>(sizeof(QRgb));
}

void CDrawSurface::End()
{
    if (painter.isActive())
        painter.end();
    bits = nullptr;
    painterFontDirty = true;
}

QRgb CDrawSurface::SelectPen(QRgb colour)
{
    const QRgb old = pen;
    pen = colour | 0xff000000u;
    return old;
}

QRgb CDrawSurface::SelectBrush(QRgb colour)
{
    const QRgb old = brush;
    brush = colour | 0xff000000u;
    return old;
}

const CPlotFont* CDrawSurface::SelectFont(const CPlotFont* f)
{
    const CPlotFont* old = font;
    if (f != font)
        painterFontDirty = true;
    font = f;
    return old;
}

QRgb CDrawSurface::SetTextColor(QRgb colour)
{
    const QRgb old = textColour;
    textColour = colour | 0xff000000u;
    return old;
}

TextAlign CDrawSurface::SetTextAlign(TextAlign a)
{
    const TextAlign old = align;
    align = a;
    return old;
}

void CDrawSurface::MoveTo(int x, int y)
{
    curX = x;
    curY = y;
}

void CDrawSurface::LineTo(int x, int y)
{
    Begin();
    if (bits)
        PlotSpan(LimitCoord(curX), LimitCoord(curY), LimitCoord(x), LimitCoord(y));
    curX = x;
    curY = y;
}

// Pixels of the line from (x0, y0) towards (x1, y1), the end point left out: one pixel per
// step along the major axis; the minor coordinate is rounded to nearest, halves toward the
// start. Only the steps that can fall inside the image are visited.
void CDrawSurface::PlotSpan(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t sx = dx < 0 ? -1 : 1;
    const int64_t sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const int64_t steps = xMajor ? adx : ady;
    if (steps == 0)
        return;
    const int64_t major = xMajor ? adx : ady;
    const int64_t minor = xMajor ? ady : adx;
    const int64_t start = xMajor ? x0 : y0;
    const int64_t dir = xMajor ? sx : sy;
    const int64_t extent = xMajor ? width : height;
    // Steps k for which start + dir * k lies within 0 .. extent - 1.
    int64_t kMin = 0;
    int64_t kMax = steps - 1;
    if (dir > 0) {
        kMin = std::max(kMin, -start);
        kMax = std::min(kMax, extent - 1 - start);
    } else {
        kMin = std::max(kMin, start - (extent - 1));
        kMax = std::min(kMax, start);
    }
    for (int64_t k = kMin; k <= kMax; ++k) {
        const int64_t offset = (2 * k * minor + major - 1) / (2 * major);
        if (xMajor)
            Put(x0 + sx * k, y0 + sy * offset, pen);
        else
            Put(x0 + sx * offset, y0 + sy * k, pen);
    }
}

void CDrawSurface::FillSpan(int y, int x0, int x1, QRgb colour)
{
    if (y < 0 || y >= height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width - 1);
    QRgb* row = bits + y * stride;
    for (int x = x0; x <= x1; ++x)
        row[x] = colour;
}

void CDrawSurface::Rectangle(int left, int top, int right, int bottom)
{
    Begin();
    if (!bits)
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const int64_t r = static_cast<int64_t>(right) - 1;
    const int64_t b = static_cast<int64_t>(bottom) - 1;
    if (r < left || b < top)
        return;
    const int x0 = std::max(left, 0);
    const int x1 = static_cast<int>(std::min<int64_t>(r, width - 1));
    const int y0 = std::max(top, 0);
    const int y1 = static_cast<int>(std::min<int64_t>(b, height - 1));
    for (int y = y0; y <= y1; ++y) {
        const bool edgeRow = y == top || y == b;
        if (edgeRow) {
            FillSpan(y, x0, x1, pen);
            continue;
        }
        FillSpan(y, x0, x1, brush);
        Put(left, y, pen);
        Put(r, y, pen);
    }
}

void CDrawSurface::Shade(int left, int top, int right, int bottom, QRgb colour)
{
    Begin();
    if (!bits)
        return;
    const int x0 = std::max(std::min(left, right), 0);
    const int x1 = std::min(std::max(left, right), width);
    const int y0 = std::max(std::min(top, bottom), 0);
    const int y1 = std::min(std::max(top, bottom), height);
    for (int y = y0; y < y1; ++y) {
        QRgb* row = bits + y * stride;
        for (int x = x0; x < x1; ++x)
            row[x] = 0xff000000u | (((row[x] & 0xfefefeu) >> 1) + ((colour & 0xfefefeu) >> 1));
    }
}

void CDrawSurface::TextOut(int x, int y, std::string_view text)
{
    if (!font || !font->IsValid() || text.empty() || image.isNull())
        return;
    if (textLog)
        textLog->push_back({ x, y, align, textColour, font->CellHeight(), std::string(text) });
    Begin();
    if (!painter.isActive()) {
        if (!painter.begin(&image))
            return;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setBackgroundMode(Qt::TransparentMode);
        painterFontDirty = true;
    }
    if (painterFontDirty) {
        painter.setFont(font->Font());
        painterFontDirty = false;
    }
    painter.setPen(QColor::fromRgb(textColour));
    const int64_t cell = font->CellWidth();
    const int64_t textWidth = cell * static_cast<int64_t>(text.size());
    int64_t left = x;
    if (align == TextAlign::CenterBaseline)
        left = x - textWidth / 2;
    else if (align == TextAlign::RightBaseline)
        left = x - textWidth;
    if (left > width || left + textWidth < 0 || y < -64 || y > height + 64)
        return;
    for (size_t i = 0; i < text.size(); ++i) {
        const int64_t cx = left + cell * static_cast<int64_t>(i);
        if (cx + cell < 0 || cx > width || text[i] == ' ')
            continue;
        painter.drawText(QPoint(static_cast<int>(cx), y), QString(QLatin1Char(text[i])));
    }
}
