// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own connection to the X server, where it runs on one.

#include <xcb/xcb.h>

#include <QGuiApplication>

namespace vokt {

// Qt's connection to the X server; null on any other display.
inline xcb_connection_t* applicationConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace vokt
