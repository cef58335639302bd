// NMEA 4.10 tag blocks: a sentence may come behind a block of tags with a checksum
// of its own, as multiplexers and many network sources send it:
//   \s:GPS01,c:1700000002*7D\$GPRMC,...
// The block opens the line with "\", its tags are separated by ",", and "*" with
// two hex digits and a closing "\" end it. Its checksum is the XOR of the
// characters between the opening "\" and the "*", as a sentence's is.
#pragma once

#include <QStringView>

#include <optional>

// What stands behind the line's tag block: the line itself when it opens with none,
// nothing when the block is bad (no closing "\", no "*" with two hex digits right
// before it, or a checksum that does not match).
std::optional<QStringView> BehindTagBlock(QStringView line);
