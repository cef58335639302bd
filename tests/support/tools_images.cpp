/*
 * Measures how far two pictures differ, once over all pixels and once by 8 x 8 blocks, and judges
 * the result against JPEG tolerance. The mean catches a general shift, the blocks a small local
 * change that the mean would hide.
 */
#include "support/tools_images.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>

ImageDifference CompareImages(const QImage& first, const QImage& second)
{
    ImageDifference d;
    // Pictures that cannot be compared get the largest difference, so they fail the tolerance;
    // this also keeps a zero size out of the division below.
    if (first.size() != second.size() || first.isNull()) {
        d.Mean = d.MaxBlock = 255;
        return d;
    }
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    const int w = a.width(), h = a.height();
    double total = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
            total += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x]))
                + std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    d.Mean = total / (3.0 * w * h);
    for (int by = 0; by < h; by += 8) {
        for (int bx = 0; bx < w; bx += 8) {
            // Signed sums per channel: +10 and -10 on neighbouring pixels cancel here, though both
            // count in Mean. Compression noise thus weighs little, a changed colour fully.
            double sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
            int n = 0;
            // Blocks at the right and bottom edges may be smaller, so n counts their real pixels:
            // at width 20 the last block is 4 wide.
            for (int y = by; y < std::min(h, by + 8); ++y) {
                for (int x = bx; x < std::min(w, bx + 8); ++x, ++n) {
                    const QRgb ca = a.pixel(x, y), cb = b.pixel(x, y);
                    sa[0] += qRed(ca), sa[1] += qGreen(ca), sa[2] += qBlue(ca);
                    sb[0] += qRed(cb), sb[1] += qGreen(cb), sb[2] += qBlue(cb);
                }
            }
            for (int c = 0; c < 3; ++c) d.MaxBlock = std::max(d.MaxBlock, std::abs(sa[c] - sb[c]) / n);
        }
    }
    return d;
}

bool SamePictureWithinJpegTolerance(const QImage& a, const QImage& b)
{
    const ImageDifference d = CompareImages(a, b);
    // Both limits are needed: one block off by 30 in one channel of an 800 x 600 picture adds only
    // 64 * 30 / 1440000, about 0.001, to Mean, but gives MaxBlock 30.
    return d.Mean < 2.0 && d.MaxBlock < 24.0;
}

int BlackPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area & image.rect();
    // An area wholly outside the image leaves an empty rectangle, and the loops count 0. The mask
    // drops alpha, so only the colour decides.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) ++n;
    return n;
}
