/*
 * Keeps pictures by key within a byte budget, emptying the whole store when a new one would exceed
 * it, and lends out one reusable drawing image outside that budget.
 */
#include "platform/picture_store.h"

#include <algorithm>
#include <functional>

size_t TPictureStore::KeyHash::operator()(const TPictureKey& k) const
{
    size_t h = 0;
    for (const std::int64_t part : k.Parts) h = h * 1000003u ^ std::hash<std::int64_t>()(part);
    return h;
}

const TKeptPicture* TPictureStore::Find(const TPictureKey& key) const
{
    const auto found = Pictures.find(key);
    return found == Pictures.end() ? nullptr : &found->second;
}

const TKeptPicture& TPictureStore::Keep(const TPictureKey& key, TKeptPicture picture)
{
    const qsizetype bytes = picture.Image.sizeInBytes();
    // A replaced picture's bytes come off first: with Limit 100, Used 90, old 30 and new 35, the
    // sum is 95 and nothing is dropped.
    if (const TKeptPicture* old = Find(key)) Used -= old->Image.sizeInBytes();
    if (Used + bytes > Limit) {
        Pictures.clear();
        Used = 0;
    }
    Used += bytes;
    return Pictures.insert_or_assign(key, std::move(picture)).first->second;
}

QImage& TPictureStore::Scratch(QSize atLeast)
{
    // Each side only grows: 100x20, then a request for 50x60, gives 100x60.
    if (ScratchImage.width() < atLeast.width() || ScratchImage.height() < atLeast.height())
        ScratchImage = QImage(std::max(ScratchImage.width(), atLeast.width()), std::max(ScratchImage.height(), atLeast.height()),
                              QImage::Format_ARGB32_Premultiplied);
    return ScratchImage;
}
