#include "platform/media_player.h"

#include "platform/error_report.h"

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}
TMediaPlayer::~TMediaPlayer() = default;
void TMediaPlayer::Open() { throw EPlatformError(QStringLiteral("Cannot open %1").arg(File)); }
void TMediaPlayer::Play() {}
void TMediaPlayer::Close() {}
