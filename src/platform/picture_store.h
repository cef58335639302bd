// Pictures kept of drawings made again and again (the glyphs of a stroke font), so that
// a drawing can be put on as a picture instead of drawn anew. The drawer makes the key
// of what decides a picture. The store is bounded in bytes: a picture that would pass
// the bound empties it first.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>
#include <unordered_map>

struct TPictureKey {
    std::array<std::int64_t, 3> Parts{};
    bool operator==(const TPictureKey&) const = default;
};

// A picture, where its corner lies from the drawing's origin, and where the pen stands
// after the drawing, from the same origin.
struct TKeptPicture {
    QImage Image;
    QPoint Offset;
    QPoint End;
};

class TPictureStore {
public:
    static constexpr qsizetype DefaultBytesLimit = 8 * 1024 * 1024;
    explicit TPictureStore(qsizetype bytesLimit = DefaultBytesLimit) : Limit(bytesLimit) {}

    // The picture kept under the key; none when there is none.
    const TKeptPicture* Find(const TPictureKey& key) const;
    // Keeps the picture under the key and gives it back where it is kept.
    const TKeptPicture& Keep(const TPictureKey& key, TKeptPicture picture);
    // One image to colour pictures in, at least of the size asked for (grown to the
    // largest asked for, so that colouring a picture allocates nothing).
    QImage& Scratch(QSize atLeast);
    qsizetype Bytes() const { return Used; }

private:
    struct KeyHash {
        size_t operator()(const TPictureKey& k) const;
    };
    std::unordered_map<TPictureKey, TKeptPicture, KeyHash> Pictures;
    qsizetype Limit;
    qsizetype Used = 0;
    QImage ScratchImage;
};
