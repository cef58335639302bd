// Comparing a saved JPEG with the frame it was taken from: JPEG at quality 100 still
// subsamples colour, so pictures are compared with a tolerance.
#pragma once

#include <QImage>

struct ImageDifference {
    double Mean = 0;   // mean absolute channel difference over all pixels, 0..255
    double MaxBlock = 0; // largest difference of the mean colour of any 8 x 8 block, 0..255
};

// Both images must have the same size.
ImageDifference CompareImages(const QImage& a, const QImage& b);

// Within JPEG tolerance: close on average and in every small block.
bool SamePictureWithinJpegTolerance(const QImage& a, const QImage& b);

// The number of pure black pixels inside the area (clipped to the image).
int BlackPixels(const QImage& image, const QRect& area);
