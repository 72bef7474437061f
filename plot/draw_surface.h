// SPDX-License-Identifier: MIT
// An off-screen drawing surface over a QImage with the semantics the plots are laid out for:
// lines that leave out their end point, rectangles with exclusive right and bottom edges,
// 1-pixel solid pens without antialiasing, and text placed on its baseline.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

// The fixed-pitch face of the plots ("Courier New", found through fontconfig, normally as
// Liberation Mono), scaled so that its cell is exactly cellHeight pixels high and its
// characters exactly cellWidth pixels apart.
class CPlotFont
{
public:
    // Returns false when no face of the right cell height can be found.
    bool Create(int cellHeight, int cellWidth);
    bool IsValid() const { return valid; }
    const QFont& Font() const { return font; }
    int CellHeight() const { return cellHeight; }
    int CellWidth() const { return cellWidth; }

private:
    QFont font;
    int cellHeight = 0;
    int cellWidth = 0;
    bool valid = false;
};

enum class TextAlign
{
    CenterBaseline, // horizontally centred on the point, baseline at its y
    RightBaseline, // right edge at the point
    LeftBaseline // left edge at the point
};

// One text drawn on a surface, as recorded for inspection.
struct TextRecord
{
    int x;
    int y;
    TextAlign align;
    QRgb colour;
    int cellHeight;
    std::string text;
};

class CDrawSurface
{
public:
    CDrawSurface() = default;
    CDrawSurface(const CDrawSurface&) = delete;
    CDrawSurface& operator=(const CDrawSurface&) = delete;

    // Allocates the image once; later calls keep the first size and return false.
    bool Create(int width, int height);
    bool IsValid() const { return !image.isNull(); }
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }

    // The finished picture. Ends any text painting first, so a copy taken now is complete.
    const QImage& Image();
    QRgb Pixel(int x, int y) const;

    // Selection of the drawing objects; each returns the previous one.
    QRgb SelectPen(QRgb colour);
    QRgb SelectBrush(QRgb colour);
    const CPlotFont* SelectFont(const CPlotFont* font);
    QRgb SetTextColor(QRgb colour);
    TextAlign SetTextAlign(TextAlign align);

    // Moves the current position without drawing.
    void MoveTo(int x, int y);
    // Draws from the current position up to, but not including, (x, y), which becomes the
    // current position.
    void LineTo(int x, int y);
    // Outlines with the pen and fills the inside with the brush; right and bottom exclusive.
    void Rectangle(int left, int top, int right, int bottom);
    // Mixes colour half and half into every pixel of the rectangle (right and bottom exclusive):
    // a shade that leaves the grid lines beneath it visible.
    void Shade(int left, int top, int right, int bottom, QRgb colour);
    // Draws text with the selected font and text colour over a transparent background; the
    // characters sit on a grid of the font's cell width.
    void TextOut(int x, int y, std::string_view text);

    // Ends the painter used for text; drawing may resume later.
    void End();

    // Every later TextOut is also appended to log (null stops the recording).
    void SetTextLog(std::vector<TextRecord>* log) { textLog = log; }

private:
    void Begin();
    void PlotSpan(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    void Put(int64_t x, int64_t y, QRgb colour)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[y * stride + x] = colour;
    }
    void FillSpan(int y, int x0, int x1, QRgb colour);

    QImage image;
    QPainter painter;
    QRgb* bits = nullptr;
    int64_t stride = 0;
    int width = 0;
    int height = 0;
    int curX = 0;
    int curY = 0;
    QRgb pen = qRgb(0, 0, 0);
    QRgb brush = qRgb(255, 255, 255);
    QRgb textColour = qRgb(0, 0, 0);
    TextAlign align = TextAlign::LeftBaseline;
    const CPlotFont* font = nullptr;
    bool painterFontDirty = true;
    std::vector<TextRecord>* textLog = nullptr;
};
