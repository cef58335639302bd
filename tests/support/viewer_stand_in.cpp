/*
 * Registers itself as the handler of file addresses for its lifetime, so QDesktopServices::openUrl
 * calls the open slot instead of a desktop program.
 */
#include "support/viewer_stand_in.h"

#include <QDesktopServices>

ViewerStandIn::ViewerStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }

ViewerStandIn::~ViewerStandIn() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

#include "moc_viewer_stand_in.cpp"
